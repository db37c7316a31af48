/*
 * Turns failures and reports of imports and exports into localized text, and an exception caught
 * during an import into a SystemError. Each error class maps its case to a key of the gestures
 * string table and looks the text up once, while it is constructed. The message functions build on
 * one another: single issues become lines, and the lines become the failure message, which starts
 * with the success summary when part of the import went through.
 */
#include "sorvel/infrastructure/import_export_errors.h"

#include "sorvel/core/decoding_error.h"

#include <QLocale>

namespace sorvel {

namespace {
QString text(const StringLookup &strings, const QString &key) {
    return strings.string(key, gesturesStringTable);
}
} // namespace

ExportError::ExportError(Case value, const StringLookup &strings)
    : LocalizedError(text(strings, localizationKey(value))), m_case(value) {}

QString ExportError::localizationKey(Case value) {
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // out a case added without a key.
    switch (value) {
    case Case::emptySelection:
        return QStringLiteral("gestures.export.error.empty");
    case Case::unreadableData:
        return QStringLiteral("gestures.export.error.unreadable");
    }
    return {};
}

ImportDataError::ImportDataError(Case value, const StringLookup &strings)
    : LocalizedError(text(strings, localizationKey(value))), m_case(value) {}

QString ImportDataError::localizationKey(Case value) {
    switch (value) {
    case Case::invalidFormat:
        return QStringLiteral("gestures.import.error.invalid.format");
    case Case::unsupportedVersion:
        return QStringLiteral("gestures.import.error.unsupported.version");
    case Case::contentTooLarge:
        return QStringLiteral("gestures.import.error.too.large");
    case Case::tooManyItems:
        return QStringLiteral("gestures.import.error.too.many");
    }
    return {};
}

ImportPreparationError::ImportPreparationError(Case value, const StringLookup &strings)
    : LocalizedError(text(strings, localizationKey(value))), m_case(value) {}

// The cast holds only while this enum lists the cases of ImportDataError in the same order, one
// place later, because clipboardEmpty has no counterpart there. A case with the value 0 there
// becomes 1 here. Inserting or moving a case in one enum alone would silently pick the wrong
// message.
ImportPreparationError::ImportPreparationError(const ImportDataError &data, const StringLookup &strings)
    : ImportPreparationError(static_cast<Case>(static_cast<int>(data.value()) + 1), strings) {}

QString ImportPreparationError::localizationKey(Case value) {
    switch (value) {
    case Case::clipboardEmpty:
        return QStringLiteral("gestures.import.error.clipboard.empty");
    case Case::invalidFormat:
        return QStringLiteral("gestures.import.error.clipboard.invalid.format");
    case Case::unsupportedVersion:
        return QStringLiteral("gestures.import.error.clipboard.unsupported.version");
    case Case::contentTooLarge:
        return QStringLiteral("gestures.import.error.clipboard.too.large");
    case Case::tooManyItems:
        return QStringLiteral("gestures.import.error.clipboard.too.many");
    }
    return {};
}

// Only the case is hashed, not the text, so equal cases built from different string lookups hash
// alike.
size_t qHash(const ExportError &error, size_t seed) noexcept {
    return ::qHash(static_cast<int>(error.value()), seed);
}
size_t qHash(const ImportDataError &error, size_t seed) noexcept {
    return ::qHash(static_cast<int>(error.value()), seed);
}
size_t qHash(const ImportPreparationError &error, size_t seed) noexcept {
    return ::qHash(static_cast<int>(error.value()), seed);
}

QString importSuccessMessage(int appsAdded, int gesturesAdded, bool settingsChanged, const StringLookup &strings) {
    // The settings flag counts only when nothing was added: (0, 0, true) gives the settings text,
    // while (2, 0, true) gives the summary with 2 and 0.
    if (appsAdded < 1 && gesturesAdded < 1) {
        return text(strings, settingsChanged ? QStringLiteral("gestures.import.success.settings")
                                             : QStringLiteral("gestures.import.no.changes"));
    }
    const QLocale locale;
    // Both numbers go in through one arg() call, which replaces the markers in a single pass; the
    // first value is not searched for the second marker.
    return text(strings, QStringLiteral("gestures.import.success.summary"))
        .arg(locale.toString(appsAdded), locale.toString(gesturesAdded));
}

QString importIssueMessage(const ImportIssue &issue, const StringLookup &strings) {
    return text(strings, issue.localizationKey()).arg(issue.itemName);
}

// Application issues come before gesture issues, without a trailing line break. A report without
// issues gives an empty string.
QString importIssueLines(const ImportReport &report, const StringLookup &strings) {
    QStringList lines;
    for (const auto &issue : report.appIssues()) {
        lines.append(importIssueMessage(issue, strings));
    }
    for (const auto &issue : report.gestureIssues()) {
        lines.append(importIssueMessage(issue, strings));
    }
    return lines.join(QLatin1Char('\n'));
}

QString importFailureMessage(const ImportReport &report, const StringLookup &strings) {
    auto body = importIssueLines(report, strings);
    // After a partial import the reader first sees what went in, then a blank line, then the
    // issues.
    if (report.appsAdded > 0 || report.gesturesAdded > 0 || report.settingsChanged) {
        body = importSuccessMessage(report.appsAdded, report.gesturesAdded, report.settingsChanged, strings) +
               QStringLiteral("\n\n") + body;
    }
    return text(strings, QStringLiteral("gestures.import.error.message.format")).arg(body);
}

SystemError makeImportError(const std::exception &error) {
    const auto domain = QStringLiteral("ImportError");
    if (const auto *dataError = dynamic_cast<const ImportDataError *>(&error)) {
        return SystemError(domain, dataError->errorCode(), dataError->errorDescription());
    }
    // Only corrupted data shows its debug description, which carries details such as the parser's
    // offset; other decoding errors fall through to the general description below.
    if (const auto *decoding = dynamic_cast<const DecodingError *>(&error);
        decoding && decoding->kind() == DecodingError::Kind::dataCorrupted) {
        return SystemError(domain, -1, decoding->debugDescription());
    }
    return SystemError(domain, -1, describeError(error));
}

// An exception_ptr reveals its type only when rethrown. It must not be null, since rethrowing a
// null pointer is undefined.
SystemError makeImportError(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return makeImportError(caught);
    } catch (...) {
        return SystemError(QStringLiteral("ImportError"), -1, describeError(error));
    }
}

} // namespace sorvel
