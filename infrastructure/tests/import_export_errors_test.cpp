/*
 * Checks the texts and codes that import and export failures carry, and the messages built for a
 * finished import. Errors take their text from a string lookup, and a key absent from the test's
 * table comes back as "Gestures:" plus the key. Comparing that text shows which key was asked for.
 * Errors are also followed through their conversions, into the clipboard variant and into the
 * general import error with domain and code.
 */
#include "sorvel/infrastructure/import_export_errors.h"

#include "sorvel/core/decoding_error.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <gtest/gtest.h>

using namespace sorvel;

namespace {
// Holds just the entries with placeholders, because their filled-in results are compared.
sorvel::testing::TableStringLookup strings() {
    return sorvel::testing::TableStringLookup({
        {QStringLiteral("gestures.import.success.summary"), QStringLiteral("apps %1, gestures %2")},
        {QStringLiteral("gestures.import.issue.duplicate"), QStringLiteral("duplicate: %1")},
        {QStringLiteral("gestures.import.error.message.format"), QStringLiteral("Import failed:\n%1")},
    });
}
} // namespace

TEST(ImportExportErrors, EveryCaseHasItsKeyAndDocumentErrorsTheirCodes) {
    const auto lookup = strings();
    using Data = ImportDataError::Case;
    using Preparation = ImportPreparationError::Case;
    EXPECT_EQ(ExportError(ExportError::Case::emptySelection, lookup).errorDescription(),
              QStringLiteral("Gestures:gestures.export.error.empty"));
    EXPECT_EQ(ExportError(ExportError::Case::unreadableData, lookup).errorDescription(),
              QStringLiteral("Gestures:gestures.export.error.unreadable"));

    // Each row ties a document error to its code and key, and to the clipboard error it turns
    // into, which has a key of its own.
    const struct {
        Data value;
        int code;
        const char *key;
        Preparation clipboard;
        const char *clipboardKey;
    } cases[] = {
        {Data::invalidFormat, 1001, "gestures.import.error.invalid.format", Preparation::invalidFormat,
         "gestures.import.error.clipboard.invalid.format"},
        {Data::unsupportedVersion, 1002, "gestures.import.error.unsupported.version", Preparation::unsupportedVersion,
         "gestures.import.error.clipboard.unsupported.version"},
        {Data::contentTooLarge, 1003, "gestures.import.error.too.large", Preparation::contentTooLarge,
         "gestures.import.error.clipboard.too.large"},
    };
    for (const auto &item : cases) {
        const ImportDataError error(item.value, lookup);
        EXPECT_EQ(error.errorCode(), item.code);
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Gestures:") + QString::fromUtf8(item.key));
        // Built from the document error rather than from a case, so the mapping between the two
        // enumerations is what gets tested.
        const ImportPreparationError clipboard(error, lookup);
        EXPECT_EQ(clipboard.value(), item.clipboard);
        EXPECT_EQ(clipboard.errorDescription(), QStringLiteral("Gestures:") + QString::fromUtf8(item.clipboardKey));

        // The conversion keeps code and description and adds the domain.
        const auto system = makeImportError(error);
        EXPECT_EQ(system.domain(), QStringLiteral("ImportError"));
        EXPECT_EQ(system.code(), item.code);
        EXPECT_EQ(system.errorDescription(), error.errorDescription());
    }
    EXPECT_EQ(ImportPreparationError(Preparation::clipboardEmpty, lookup).errorDescription(),
              QStringLiteral("Gestures:gestures.import.error.clipboard.empty"));

    // Equality and hashing see the case only.
    EXPECT_EQ(ImportDataError(Data::invalidFormat, lookup), ImportDataError(Data::invalidFormat, KeyStringLookup()));
    // The two values differ only in their lookup. As they compare equal, their hashes must be
    // equal too, or hashed containers would treat them as different.
    EXPECT_EQ(qHash(ImportDataError(Data::invalidFormat, lookup)),
              qHash(ImportDataError(Data::invalidFormat, KeyStringLookup())));
}

// Errors without a document code share -1 and keep their own text, whether passed directly or
// inside an exception pointer.
TEST(ImportExportErrors, OtherErrorsBecomeCodeMinusOneWithTheirDescription) {
    const auto corrupted =
        makeImportError(DecodingError::dataCorrupted({}, QStringLiteral("Unsupported export version 2.")));
    EXPECT_EQ(corrupted.code(), -1);
    EXPECT_EQ(corrupted.errorDescription(), QStringLiteral("Unsupported export version 2."));
    const auto other = makeImportError(std::make_exception_ptr(LocalizedError(QStringLiteral("No such file"))));
    EXPECT_EQ(other.code(), -1);
    EXPECT_EQ(other.errorDescription(), QStringLiteral("No such file"));
}

TEST(ImportExportErrors, SuccessAndFailureMessagesFollowTheReport) {
    const auto lookup = strings();
    // With both counts at zero the flag decides between "no changes" and "settings". One imported
    // app is enough for the summary with counts.
    EXPECT_EQ(importSuccessMessage(0, 0, false, lookup), QStringLiteral("Gestures:gestures.import.no.changes"));
    EXPECT_EQ(importSuccessMessage(0, 0, true, lookup), QStringLiteral("Gestures:gestures.import.success.settings"));
    EXPECT_EQ(importSuccessMessage(1, 0, false, lookup), QStringLiteral("apps 1, gestures 0"));

    // A partial import: something was added, so the summary comes first, then a blank line, then
    // the issues.
    ImportReport added;
    added.gesturesAdded = 3;
    added.addGestureIssue(ImportIssue::duplicate(QStringLiteral("Back")));
    EXPECT_EQ(importFailureMessage(added, lookup),
              QStringLiteral("Import failed:\napps 0, gestures 3\n\nduplicate: Back"));

    // Nothing was added, so the summary is left out. App issues are listed before gesture issues,
    // although the gesture issue was recorded first here.
    ImportReport nothing;
    nothing.addGestureIssue(ImportIssue::duplicate(QStringLiteral("A")));
    nothing.addAppIssue(ImportIssue::duplicate(QStringLiteral("App")));
    EXPECT_EQ(importFailureMessage(nothing, lookup), QStringLiteral("Import failed:\nduplicate: App\nduplicate: A"));
}
