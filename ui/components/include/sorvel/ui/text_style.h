#pragma once

#include <QFont>

namespace sorvel::ui {

// The text styles the screens are written in, scaled from the application's font so that they follow the
// desktop's font size: body is the application font itself, the others are larger or smaller in the proportions
// the design uses (title 3: 15/13, headline: 13/13 semibold, subheadline: 11/13, caption and footnote: 10/13).
enum class TextStyle { title3, headline, body, subheadline, footnote, caption };

QFont textStyleFont(TextStyle style, const QFont &base);
QFont textStyleFont(TextStyle style, const QFont &base, QFont::Weight weight);

} // namespace sorvel::ui
