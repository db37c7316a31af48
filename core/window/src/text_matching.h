#pragma once

#include <QString>

#include <optional>

namespace tavlo::text {

// Unicode canonical equivalence: "é" precomposed equals "e" with a combining accent.
bool canonicallyEqual(const QString &a, const QString &b);
bool canonicallyEqual(const std::optional<QString> &a, const std::optional<QString> &b);

// The form used for case- and diacritic-insensitive comparison: decomposed, combining marks dropped, case folded.
QString foldedIgnoringCaseAndDiacritics(const QString &text);

// Searches as a user expects from a filter box. An empty needle is found nowhere.
bool containsIgnoringCase(const QString &haystack, const QString &needle);
bool beginsWithIgnoringCaseAndDiacritics(const QString &haystack, const QString &needle);
bool endsWithIgnoringCaseAndDiacritics(const QString &haystack, const QString &needle);
bool equalIgnoringCaseAndDiacritics(const QString &a, const QString &b);

// Character classes of trimming: white space is the space separators and tab; line breaks are LF, VT, FF, CR,
// NEL and the line and paragraph separators.
bool isWhiteSpace(QChar character);
bool isLineBreak(QChar character);
QString trimmedWhiteSpace(const QString &text);
QString trimmedWhiteSpaceAndLineBreaks(const QString &text);

} // namespace tavlo::text
