#pragma once

#include <QString>

namespace ordane {

// Texts of actions compare by canonical equivalence: "é" typed as one code point equals "e" with a combining
// accent. Hashing uses the same normal form so that it agrees with equality.
QString canonicalText(const QString &text);
bool canonicallyEqual(const QString &left, const QString &right);

} // namespace ordane
