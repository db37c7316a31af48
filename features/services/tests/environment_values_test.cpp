/*
 * Checks what a newly constructed EnvironmentValues hands out when nothing has been put into it:
 * services that answer at once, with a failure or with nothing to do. Answers come through
 * callbacks that write to test locals, so each is kept in an optional that stays empty if the
 * callback never ran. The last test builds alert messages with a lookup that gives each key back
 * as its text, so a title can be compared with its key.
 */
#include "features/services/environment_values.h"
#include "features/services/import_export_alert_message.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;

TEST(EnvironmentValuesTest, DefaultServiceFailsExportsWithImportExportErrorAndImportsNothing) {
    EnvironmentValues environment;
    auto &service = environment.importExportService();
    // Compared by address: the accessor returns the same object on each call, not a new one.
    EXPECT_EQ(&service, &environment.importExportService());

    std::optional<AsyncResult<void>> exported;
    service.exportAllGestures(QUrl(QStringLiteral("file:///tmp/x.sorvel")),
                              [&](AsyncResult<void> result) { exported = std::move(result); });
    // No event loop runs here, so the callback must have been called before exportAllGestures()
    // returned.
    ASSERT_TRUE(exported.has_value());
    ASSERT_FALSE(exported->isSuccess());
    try {
        // value() on a failed result throws its error; FAIL() is reached only if nothing was
        // thrown.
        exported->value();
        FAIL();
    } catch (const SystemError &error) {
        EXPECT_EQ(error.domain(), QStringLiteral("ImportExport"));
        EXPECT_EQ(error.code(), -1);
    }

    std::optional<AsyncResult<GestureImportPreview>> preview;
    service.preparePreviewFromClipboard([&](AsyncResult<GestureImportPreview> result) { preview = std::move(result); });
    ASSERT_TRUE(preview && preview->isSuccess());
    EXPECT_FALSE(preview->value().containsContent());

    const auto report = service.applyPreview(GestureImportPreview::empty());
    EXPECT_FALSE(report.hasIssues());
    EXPECT_EQ(service.issueSummary(report), std::nullopt);
}

TEST(EnvironmentValuesTest, DefaultShortcutsListingFailsWithCliUnavailable) {
    EnvironmentValues environment;
    std::optional<ordane::ShortcutsListResult> result;
    environment.shortcutsListing().listShortcuts([&](const ordane::ShortcutsListResult &r) { result = r; });
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(std::holds_alternative<ordane::ShortcutsListError>(*result));
    EXPECT_EQ(std::get<ordane::ShortcutsListError>(*result), ordane::ShortcutsListError::cliUnavailable);
}

TEST(EnvironmentValuesTest, AlertMessagesAreDistinctAndTitledFromTheirTables) {
    KeyStringLookup strings;
    const auto first = ImportExportAlertMessage::importSuccess(strings, QStringLiteral("Done"));
    const auto second = ImportExportAlertMessage::importSuccess(strings, QStringLiteral("Done"));
    // The arguments were identical, so the id marks the single message and not its content.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.title, QStringLiteral("import.success.title"));
    EXPECT_EQ(ImportExportAlertMessage::exportError(strings, QString()).title,
              QStringLiteral("settings.data.export.error.title"));
    EXPECT_FALSE(first.isFailure);
    EXPECT_TRUE(ImportExportAlertMessage::exportError(strings, QString()).isFailure);
    EXPECT_TRUE(ImportExportAlertMessage::importError(strings, QString()).isFailure);
}
