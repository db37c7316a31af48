/*
 * Pastes gesture documents through the import service and the real desktop clipboard, once with
 * this program as the clipboard's owner and once with a separate X11 owner. The fixture supplies
 * in-memory stores and builds a service around whichever executor a test picks; its paste helper
 * turns the asynchronous preview into a return value by running a local event loop. The tests then
 * check the imported gesture's name, or the error together with the number of bytes the owner
 * handed over.
 */
#include "sorvel/infrastructure/system_pasteboard.h"

#include "foundation/manual_scheduler.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/infrastructure/gestures_import_export_service.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"
#include "testing/x11_clipboard_owner.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sorvel;
using testing_support::clipboardContentOf;
using testing_support::X11ClipboardOwner;

namespace {

// A paste through the program's own service and the desktop's clipboard, as the user does it.
struct LivePaste : ::testing::Test {
    // Members are initialised in declaration order and the later ones use the earlier: both stores
    // take the scheduler and strings, and the apps store also takes the gestures store and
    // defaults. Moving a store above what it uses would pass it an object that is not yet
    // constructed.
    foundation::ManualScheduler scheduler;
    InMemoryUserDefaults defaults;
    std::shared_ptr<sorvel::testing::TableStringLookup> strings =
        std::make_shared<sorvel::testing::TableStringLookup>();
    std::shared_ptr<GesturesStore> gestures =
        std::make_shared<GesturesStore>(std::make_shared<sorvel::testing::InMemoryGesturePersistence>(), scheduler,
                                        foundation::Duration::zero(), LogChannel::disabled(), strings);
    std::shared_ptr<RegisteredAppsStore> apps = std::make_shared<RegisteredAppsStore>(
        std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(), gestures, defaults, scheduler,
        foundation::Duration::zero(), LogChannel::disabled(), strings);

    // The service gets a callback that makes a new pasteboard on each call, and a plain pointer to
    // the fixture's defaults, so a service must not outlive the fixture. The tests keep theirs as
    // locals.
    GesturesImportExportService service(std::shared_ptr<BackgroundExecutor> executor) {
        return GesturesImportExportService{GesturesImportExportService::Dependencies{
            gestures,
            apps,
            [] { return std::shared_ptr<PasteboardProviding>(std::make_shared<SystemPasteboard>()); },
            &defaults,
            strings,
            std::move(executor),
            nullptr,
            {}}};
    }

    // Runs the GUI thread's events until the preview arrives: the program's own clipboard is answered there.
    static std::optional<AsyncResult<GestureImportPreview>> paste(GesturesImportExportService &service) {
        // Stays empty if the ten seconds run out first, which lets callers tell a paste that never
        // finished from one that failed.
        std::optional<AsyncResult<GestureImportPreview>> preview;
        QEventLoop loop;
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        service.preparePreviewFromClipboard([&](AsyncResult<GestureImportPreview> result) {
            preview = std::move(result);
            loop.quit();
        });
        // An inline executor may deliver the preview before the call above returns. Quitting a
        // loop that has not started has no effect, so entering it then would wait for the timer
        // even though the result is already there.
        if (!preview) {
            loop.exec();
        }
        return preview;
    }

    // Builds an export with one global gesture carrying the given name. The name is what the tests
    // look for after the paste, and the fixed export time keeps the bytes the same from run to
    // run.
    static QByteArray document(const char *name) {
        GestureExport exported;
        exported.gestures = {GestureInfo::make(QString::fromUtf8(name), {pellum::GestureDirection::up},
                                               {GestureAction::core(ordane::Action::copy())}, GestureScope::global())};
        exported.exportedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        return GesturesImportExportService::encodeDocument(exported.toJson());
    }
};

// First in the suite: the toolkit takes the clipboard with the newest server time it has seen, and after another
// program's later claim (the test below) that time may still be older, so the server would refuse the claim. A user's
// own Copy comes with the key press or click that asked for it, which is always newer.
TEST_F(LivePaste, TheProgramsOwnCopyPastesOnAWorkerAndInline) {
    // The writer stays in scope through both passes, so one copy serves the worker paste and the
    // inline paste.
    SystemPasteboard writer;
    writer.declareTypes({AppConfiguration::Import::sorvelUTTypeIdentifier}, nullptr);
    writer.setString(QString::fromUtf8(document("copied here")), AppConfiguration::Import::sorvelUTTypeIdentifier);
    for (const std::shared_ptr<BackgroundExecutor> &executor :
         {std::shared_ptr<BackgroundExecutor>(std::make_shared<ThreadPoolBackgroundExecutor>()),
          std::shared_ptr<BackgroundExecutor>(std::make_shared<InlineBackgroundExecutor>())}) {
        auto pasting = service(executor);
        const auto preview = paste(pasting);
        // The value may be read only from a successful result, so this has to stop the test. The
        // message copes with both failures: the error text if the import was refused, an empty
        // string if nothing arrived.
        ASSERT_TRUE(preview && preview->isSuccess())
            << (preview ? preview->errorDescription().toStdString() : std::string());
        EXPECT_EQ(preview->value().entries.at(0).gestures.at(0).displayName, QStringLiteral("copied here"));
    }
}

TEST_F(LivePaste, AnotherProgramsDocumentPastesAndAnOversizedOneIsRefused) {
    auto pasting = service(std::make_shared<ThreadPoolBackgroundExecutor>());
    {
        // The inner scope ends this owner before the oversized one below claims the same
        // clipboard.
        X11ClipboardOwner owner("UTF8_STRING", document("from an editor"), X11ClipboardOwner::Offer::incremental, -1,
                                100);
        ASSERT_TRUE(owner.owns());
        const auto preview = paste(pasting);
        ASSERT_TRUE(preview && preview->isSuccess())
            << (preview ? preview->errorDescription().toStdString() : std::string());
        EXPECT_EQ(preview->value().entries.at(0).gestures.at(0).displayName, QStringLiteral("from an editor"));
    }
    X11ClipboardOwner owner("UTF8_STRING", clipboardContentOf(3 * GesturesImportExportService::maximumImportSizeBytes),
                            X11ClipboardOwner::Offer::incremental);
    ASSERT_TRUE(owner.owns());
    const auto preview = paste(pasting);
    ASSERT_TRUE(preview && !preview->isSuccess());
    // The expected text is a lookup key, not wording, so the check does not depend on a
    // translation.
    EXPECT_EQ(preview->errorDescription(), QStringLiteral("Gestures:gestures.import.error.clipboard.too.large"));
    // The error alone would also fit a document that was transferred and then rejected; a count of
    // zero shows that the content was never handed over.
    EXPECT_EQ(owner.sentBytes(), 0);
}

} // namespace
