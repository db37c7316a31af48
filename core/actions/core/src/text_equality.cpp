/*
 * Compares texts by canonical Unicode equivalence, normalizing to NFC only when the plain
 * comparison fails.
 */
#include "ordane/text_equality.h"

namespace ordane {

QString canonicalText(const QString &text) {
    return text.normalized(QString::NormalizationForm_C);
}

bool canonicallyEqual(const QString &left, const QString &right) {
    return left == right || canonicalText(left) == canonicalText(right);
}

} // namespace ordane
