#pragma once

#include "sorvel/core/import_report.h"
#include "sorvel/core/localized_error.h"
#include "sorvel/core/string_lookup.h"

#include <QString>

#include <exception>

namespace sorvel {

// The string table of every text of the gesture import and export.
inline const QString gesturesStringTable = QStringLiteral("Gestures");

// Failures of exporting gestures. Equal and hashed by case alone; the description is the text of the case's key
// in the "Gestures" table, resolved when the error is made.
class ExportError : public LocalizedError {
public:
    enum class Case { emptySelection, unreadableData };

    ExportError(Case value, const StringLookup &strings);

    Case value() const { return m_case; }
    static QString localizationKey(Case value);

    friend bool operator==(const ExportError &a, const ExportError &b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

// Failures of a document or file. errorCode() is the case index plus 1001.
class ImportDataError : public LocalizedError {
public:
    // tooManyItems: more gestures, application blocks or actions of one gesture than the document bounds allow.
    enum class Case { invalidFormat, unsupportedVersion, contentTooLarge, tooManyItems };

    ImportDataError(Case value, const StringLookup &strings);

    Case value() const { return m_case; }
    int errorCode() const { return static_cast<int>(m_case) + 1001; }
    static QString localizationKey(Case value);

    friend bool operator==(const ImportDataError &a, const ImportDataError &b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

// Failures of a clipboard import.
class ImportPreparationError : public LocalizedError {
public:
    enum class Case { clipboardEmpty, invalidFormat, unsupportedVersion, contentTooLarge, tooManyItems };

    ImportPreparationError(Case value, const StringLookup &strings);
    // The clipboard variant of a document error.
    ImportPreparationError(const ImportDataError &data, const StringLookup &strings);

    Case value() const { return m_case; }
    static QString localizationKey(Case value);

    friend bool operator==(const ImportPreparationError &a, const ImportPreparationError &b) {
        return a.m_case == b.m_case;
    }

private:
    Case m_case;
};

size_t qHash(const ExportError &error, size_t seed = 0) noexcept;
size_t qHash(const ImportDataError &error, size_t seed = 0) noexcept;
size_t qHash(const ImportPreparationError &error, size_t seed = 0) noexcept;

// An import that ran but left issues behind; the message is ready to show.
class ImportFailure : public LocalizedError {
public:
    explicit ImportFailure(QString message) : LocalizedError(std::move(message)) {}
    const QString &message() const { return errorDescription(); }
};

// The sentence that reports a finished import (texts of the "Gestures" table; the summary format takes the number
// of applications as %1 and of gestures as %2).
QString importSuccessMessage(int appsAdded, int gesturesAdded, bool settingsChanged, const StringLookup &strings);

// One line per issue: the issue's text with the item name in its placeholder.
QString importIssueMessage(const ImportIssue &issue, const StringLookup &strings);

// The issue lines of a report (application issues first), joined by line feeds; empty without issues.
QString importIssueLines(const ImportReport &report, const StringLookup &strings);

// The message of a direct file import that left issues: the success sentence (when anything changed), a blank
// line and the issue lines, in the "gestures.import.error.message.format" text.
QString importFailureMessage(const ImportReport &report, const StringLookup &strings);

// The error of the domain "ImportError" that file imports report: the document error's code, else -1; the
// description of a decoding error is its debug description.
SystemError makeImportError(const std::exception &error);
SystemError makeImportError(const std::exception_ptr &error);

} // namespace sorvel
