/*
 * Compares and trims text for matching by first bringing both sides to a common Unicode form.
 * Plain equality and containment keep diacritics, while the prefix, suffix and loose equality
 * tests pass both strings through one folding routine, so neither side can be folded differently.
 * Trimming is a separate path: one template scans in from both ends with a predicate built from
 * the character classes.
 */
#include "text_matching.h"

namespace tavlo::text {

bool canonicallyEqual(const QString &a, const QString &b) {
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

bool canonicallyEqual(const std::optional<QString> &a, const std::optional<QString> &b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    // Presence is already known to match here, so an empty a means both are empty, which counts as
    // equal.
    return !a || canonicallyEqual(*a, *b);
}

QString foldedIgnoringCaseAndDiacritics(const QString &text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    // Decomposition has split each accent from its letter, so "É" arrives as "E" plus U+0301 and
    // only "E" is kept. Spacing combining marks are not dropped.
    for (const QChar character : decomposed) {
        const auto category = character.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) {
            continue;
        }
        result.append(character);
    }
    // Recomposing joins what the decomposition split apart without being a mark, such as Hangul
    // syllables. Without it "하" would count as a prefix of "한".
    return result.toCaseFolded().normalized(QString::NormalizationForm_C);
}

// Both sides are composed and no marks are dropped, so "E" matches "e" but not "é".
bool containsIgnoringCase(const QString &haystack, const QString &needle) {
    return !needle.isEmpty() && haystack.normalized(QString::NormalizationForm_C)
                                    .contains(needle.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive);
}

bool beginsWithIgnoringCaseAndDiacritics(const QString &haystack, const QString &needle) {
    return !needle.isEmpty() &&
           foldedIgnoringCaseAndDiacritics(haystack).startsWith(foldedIgnoringCaseAndDiacritics(needle));
}

bool endsWithIgnoringCaseAndDiacritics(const QString &haystack, const QString &needle) {
    return !needle.isEmpty() &&
           foldedIgnoringCaseAndDiacritics(haystack).endsWith(foldedIgnoringCaseAndDiacritics(needle));
}

bool equalIgnoringCaseAndDiacritics(const QString &a, const QString &b) {
    return foldedIgnoringCaseAndDiacritics(a) == foldedIgnoringCaseAndDiacritics(b);
}

bool isWhiteSpace(QChar character) {
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

bool isLineBreak(QChar character) {
    const char16_t code = character.unicode();
    return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
}

namespace {
// Narrows a half-open range [begin, end). The begin < end guards stop both scans on empty text or
// text that is dropped entirely, and the result is then empty.
template <class Predicate> QString trimmed(const QString &text, Predicate drop) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text.at(begin))) {
        ++begin;
    }
    while (end > begin && drop(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}
} // namespace

QString trimmedWhiteSpace(const QString &text) {
    return trimmed(text, isWhiteSpace);
}

QString trimmedWhiteSpaceAndLineBreaks(const QString &text) {
    return trimmed(text, [](QChar c) { return isWhiteSpace(c) || isLineBreak(c); });
}

} // namespace tavlo::text
