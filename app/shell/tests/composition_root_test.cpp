/*
 * Builds the program's object graph over a platform of test doubles and checks what the graph then
 * does: what it logs, seeds and saves, when recognition starts and stops, and when freed heap is
 * asked back. Apart from the guidance texts, the tests make the doubles first, then a root from
 * them and an environment. They move time with the doubles' scheduler, so delayed work runs where
 * the test wants it. The environment shapes the graph: test mode has no pipeline and leaves the
 * settings empty, while the live and the empty process environment build one. Results are read
 * through the bootstrap, the pipeline's recogniser and the doubles.
 */
#include "shell/composition_root.h"
#include "shell/testing/shell_test_platform.h"

#include "pipeline/recognition_pipeline.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/infrastructure/gesture_action_executor.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sorvel::shell {
namespace {

using testing::ShellTestPlatform;

// The category and text of each line written through Qt's logging while it lives.
class CapturedLogLines {
public:
    // The lambda captures nothing, because only such a lambda converts to the function pointer Qt
    // takes. The static pointer is set before the handler goes in, so a message logged right after
    // that already has a list to go to.
    CapturedLogLines() {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
            s_lines->append({QString::fromLatin1(context.category), message});
        });
    }
    ~CapturedLogLines() {
        // The earlier handler goes back first. With the two steps swapped, a message logged
        // between them would reach the lambda while its pointer is null.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // This is the live list, not a snapshot: lines logged later show up in it. A loop over it must
    // not log through Qt, since the append would change the list under the loop.
    const QList<std::pair<QString, QString>> &lines() const { return m_lines; }

private:
    // Qt's handler is a plain function: it reaches the lines of the one capture that is alive.
    static inline QList<std::pair<QString, QString>> *s_lines = nullptr;
    QList<std::pair<QString, QString>> m_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST(CompositionRootTest, TheGestureActionExecutorLogsOnTheOverlayChannel) {
    // Declared before the root, so that it is destroyed after it: locals go in reverse order. The
    // other tests keep the same order.
    ShellTestPlatform doubles;
    auto root = CompositionRoot::make(doubles.platform(), ShellTestPlatform::testModeEnvironment());
    // The capture starts once the root is built, so lines logged while building it do not count.
    CapturedLogLines captured;
    root->bootstrap().gestureActionExecutor->execute(GestureAction::custom(QStringLiteral("launchRockets")));
    // With no lines at all the loop below would pass without checking anything.
    ASSERT_FALSE(captured.lines().isEmpty());
    for (const auto &[category, message] : captured.lines()) {
        EXPECT_EQ(category, QStringLiteral("sorvel.overlay")) << message.toStdString();
    }
}

// A store change of many gestures or applications (an import, a reset) asks for the freed heap back once, on a
// later turn; small changes and an idle program ask for nothing.
TEST(CompositionRootTest, LargeStoreChangesHandTheFreedMemoryBack) {
    ShellTestPlatform doubles;
    auto root = CompositionRoot::make(doubles.platform(), ShellTestPlatform::testModeEnvironment());
    const Bootstrap &bootstrap = root->bootstrap();
    const auto &freedMemory = *bootstrap.freedMemory;
    // Work queued while the root was built runs first. A request found pending further down then
    // comes from the store changes made there.
    doubles.scheduler.runPending();
    EXPECT_FALSE(freedMemory.isPending()) << "an idle program is left alone";

    // The start index keeps batches apart: (3, 0) makes app0 to app2 and (300, 3) makes app3 to
    // app302, so no bundle identifier comes twice and the second batch really adds 300
    // applications.
    const auto manyApps = [](int count, int from) {
        QList<AppInfo> apps;
        for (int index = from; index < from + count; ++index) {
            AppInfo app;
            app.bundleIdentifier = QStringLiteral("org.example.app%1").arg(index);
            app.displayName = app.bundleIdentifier;
            apps.append(app);
        }
        return apps;
    };
    // The gestures share one pattern and differ by name and scope: number 7 belongs to
    // org.example.app7. This way none of them repeats the pattern of another within the same
    // application.
    const auto manyGestures = [](int count) {
        QList<GestureInfo> gestures;
        for (int index = 0; index < count; ++index) {
            const auto scope = GestureScope::app(QStringLiteral("org.example.app%1").arg(index));
            gestures.append(GestureInfo::make(QStringLiteral("Gesture %1").arg(index),
                                              {pellum::GestureDirection::up, pellum::GestureDirection::left}, {},
                                              scope));
        }
        return gestures;
    };

    bootstrap.registeredAppsStoreBase->addAll(manyApps(3, 0));
    bootstrap.gesturesStoreBase->addAll(manyGestures(3));
    EXPECT_FALSE(freedMemory.isPending()) << "a small change";

    // Three is below the size that counts as large and 300 is above it. The test does not pin the
    // exact limit, so the limit can move between the two without breaking it.
    bootstrap.registeredAppsStoreBase->addAll(manyApps(300, 3));
    EXPECT_TRUE(freedMemory.isPending()) << "many applications added";
    // Running the scheduler carries out the request, after which the flag drops until another
    // large change comes.
    doubles.scheduler.runPending();
    EXPECT_FALSE(freedMemory.isPending());

    // The size of a single change counts, not the sum of several. Emptying the store also prepares
    // the next step, whose first three gestures have the same names, patterns and scopes as the
    // three added above.
    for (const auto &gesture : bootstrap.gesturesStoreBase->allGestures()) {
        bootstrap.gesturesStoreBase->remove(gesture);
    }
    EXPECT_FALSE(freedMemory.isPending()) << "removed one by one: each change is small";
    bootstrap.gesturesStoreBase->addAll(manyGestures(400));
    EXPECT_TRUE(freedMemory.isPending()) << "many gestures added";
    doubles.scheduler.runPending();
    EXPECT_FALSE(freedMemory.isPending());
}

// A start that loads many stored gestures gives back what parsing them took; one that loads a few asks nothing.
TEST(CompositionRootTest, AStartWithManyStoredGesturesHandsTheFreedMemoryBack) {
    // Both sizes get their own platform and root, so neither stored gestures nor a pending request
    // carry over from the first pass to the second.
    for (const auto &[stored, handsBack] : {std::pair{3, false}, std::pair{400, true}}) {
        ShellTestPlatform doubles;
        QList<GestureInfo> gestures;
        for (int index = 0; index < stored; ++index) {
            gestures.append(GestureInfo::make(QStringLiteral("Gesture %1").arg(index),
                                              {pellum::GestureDirection::up, pellum::GestureDirection::left}, {},
                                              GestureScope::app(QStringLiteral("org.example.app%1").arg(index))));
        }
        // The gestures are stored as one JSON array of their own toJson() objects, so the test
        // follows the stored format without spelling it out.
        QJsonArray array;
        for (const auto &gesture : gestures) {
            array.append(gesture.toJson());
        }
        // The settings must hold the gestures before the root is made, since the store is read
        // right after that with no scheduler step between. The value is an optional because a key
        // with nothing saved reads as empty.
        doubles.defaults.set(DefaultsKeys::Stores::registeredGestures,
                             std::optional(QJsonDocument(array).toJson(QJsonDocument::Compact)));
        auto root = CompositionRoot::make(doubles.platform(), ShellTestPlatform::liveEnvironment());
        // A lower bound, because the live start may add its default gestures to the stored ones:
        // 400 stored can give more than 400 in the store.
        ASSERT_GE(root->bootstrap().gesturesStoreBase->allGestures().size(), stored) << "with the seeded defaults";
        // The scheduler is left alone before this check. Running it would carry out the request
        // and clear the flag, and the 400 case would then look like the 3 case.
        EXPECT_EQ(root->bootstrap().freedMemory->isPending(), handsBack) << stored;
    }
}

TEST(CompositionRootTest, TestModeBuildsEverythingInMemoryWithoutAPipeline) {
    ShellTestPlatform doubles;
    auto root = CompositionRoot::make(doubles.platform(), ShellTestPlatform::testModeEnvironment());
    const Bootstrap &bootstrap = root->bootstrap();

    EXPECT_TRUE(root->isTestMode());
    EXPECT_EQ(root->pipeline(), nullptr);
    EXPECT_TRUE(bootstrap.registeredAppsStore->apps().isEmpty()) << "no default applications are seeded";
    EXPECT_EQ(bootstrap.gesturesStore->allGestures().size(), 3) << "the default global gestures, in memory";
    ASSERT_NE(bootstrap.gestureRecognizer, nullptr);
    // Five seconds leave room for a delayed start to show itself. The pipeline's recogniser, where
    // it starts by itself, is on after three.
    doubles.scheduler.advance(std::chrono::seconds(5));
    EXPECT_FALSE(bootstrap.gestureRecognizer->isEnabled()) << "the stand-alone recogniser never starts by itself";
    EXPECT_FALSE(doubles.inputSource->isRunning());

    // The toggle can be called even though there is nothing behind it to start, so callers need
    // not ask for the mode first.
    bootstrap.toggleGestureRecognition();
    doubles.scheduler.advance(std::chrono::seconds(1));
    EXPECT_FALSE(bootstrap.gestureRecognizer->isEnabled()) << "the toggle does nothing without a pipeline";

    AppInfo app{QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), true, {}};
    EXPECT_TRUE(bootstrap.registeredAppsStore->add(app));
    // The live stores are saved within one second of a change, so five seconds would bring out a
    // save that test mode had let through.
    doubles.scheduler.advance(std::chrono::seconds(5));
    EXPECT_TRUE(doubles.defaults.values().isEmpty()) << "test mode writes nothing to the user's settings";
}

TEST(CompositionRootTest, LiveModeSeedsTheStoresBeforeThePipelineAndPersistsThem) {
    ShellTestPlatform doubles;
    auto root = CompositionRoot::make(doubles.platform(), ShellTestPlatform::liveEnvironment());
    const Bootstrap &bootstrap = root->bootstrap();

    // The next line goes through this pointer, so the test has to stop here when it is null.
    ASSERT_NE(root->pipeline(), nullptr);
    // Addresses are compared: the bootstrap must hand out the pipeline's own box. A second box
    // would let the window show and toggle a recogniser that is not the one at work.
    EXPECT_EQ(bootstrap.gestureRecognizer, &root->pipeline()->recognizerBox());
    EXPECT_EQ(bootstrap.registeredAppsStore->apps().size(), 2);
    EXPECT_TRUE(bootstrap.registeredAppsStore->contains(AppConfiguration::Applications::finderBundleIdentifier));
    // The seeded mark is there before time moves, whereas the lists of gestures and applications
    // are looked for after the delay below.
    EXPECT_TRUE(doubles.defaults.get(DefaultsKeys::Stores::didSeedDefaultApps));

    doubles.scheduler.advance(std::chrono::seconds(1));
    EXPECT_TRUE(doubles.defaults.get(DefaultsKeys::Stores::registeredGestures).has_value())
        << "the seeded gestures are saved after the debounce";
    EXPECT_TRUE(doubles.defaults.get(DefaultsKeys::Stores::registeredApps).has_value());
}

TEST(CompositionRootTest, TheToggleStartsAndStopsTheLiveRecogniser) {
    ShellTestPlatform doubles;
    // The permission is set before the root is made, so the first check the pipeline makes already
    // finds it granted.
    doubles.checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
    auto root = CompositionRoot::make(doubles.platform(), ShellTestPlatform::liveEnvironment());
    doubles.scheduler.advance(std::chrono::seconds(3));
    const auto &recognizer = root->pipeline()->recognizer();
    // In the live environment recognition stays off until it is asked for, even with the
    // permission granted. The toggle below is therefore what starts it.
    ASSERT_FALSE(recognizer->isEnabled());

    root->bootstrap().toggleGestureRecognition();
    // Time has to move before the result is read, as the toggle is not expected to take effect
    // within the call.
    doubles.scheduler.advance(std::chrono::seconds(1));
    EXPECT_TRUE(recognizer->isEnabled());
    // The recogniser's flag and the input source are checked together, since one could change
    // without the other.
    EXPECT_TRUE(doubles.inputSource->isRunning());

    root->bootstrap().toggleGestureRecognition();
    doubles.scheduler.advance(std::chrono::seconds(1));
    EXPECT_FALSE(recognizer->isEnabled());
    EXPECT_FALSE(doubles.inputSource->isRunning());
}

TEST(CompositionRootTest, ShuttingDownDoesNotRecordRecognitionAsSwitchedOff) {
    ShellTestPlatform doubles;
    doubles.checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
    // With an empty process environment recognition starts by itself, which the live environment
    // of the tests above does not do. The shutdown thus meets a running recogniser.
    auto root = CompositionRoot::make(doubles.platform(), QProcessEnvironment());
    doubles.scheduler.advance(std::chrono::seconds(3));
    ASSERT_TRUE(root->pipeline()->recognizer()->isEnabled()) << "it starts by itself";
    ASSERT_TRUE(doubles.defaults.get(DefaultsKeys::GestureRecognition::gestureEnabled));

    // The root is told of the shutdown before it is destroyed, so that the end of recognition is
    // not taken for the user's own stop. Keep this order wherever a root is taken down.
    root->prepareForShutdown();
    root.reset();
    // The settings belong to the doubles, which outlive the root, so they can still be read here.
    EXPECT_TRUE(doubles.defaults.get(DefaultsKeys::GestureRecognition::gestureEnabled))
        << "the next start begins with recognition on, as the user left it";
}

TEST(CompositionRootTest, RecognitionWaitingForTheRightButtonStaysRecordedAsOn) {
    ShellTestPlatform doubles;
    doubles.checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
    // Another program holds the right button: capture cannot start and the recogniser keeps trying.
    doubles.inputSource->startSucceeds = false;
    auto root = CompositionRoot::make(doubles.platform(), QProcessEnvironment());
    doubles.scheduler.advance(std::chrono::seconds(3));
    const auto &recognizer = root->pipeline()->recognizer();
    // This is a state between on and off: capture is not running, yet the recogniser has not given
    // up. The saved setting follows what the user wants, not whether capture works at the moment.
    ASSERT_TRUE(recognizer->captureUnavailable());
    EXPECT_TRUE(doubles.defaults.get(DefaultsKeys::GestureRecognition::gestureEnabled))
        << "the user still wants recognition, whoever holds the button for now";

    root->prepareForShutdown();
    root.reset();
    EXPECT_TRUE(doubles.defaults.get(DefaultsKeys::GestureRecognition::gestureEnabled))
        << "quitting while waiting leaves recognition on for the next start";
}

TEST(CompositionRootTest, ARefusedAccessibilityCheckAtStartKeepsRecognitionRecordedAsOn) {
    ShellTestPlatform doubles;
    doubles.checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::denied);
    auto root = CompositionRoot::make(doubles.platform(), QProcessEnvironment());
    doubles.scheduler.advance(std::chrono::seconds(3));
    // The refusal keeps the recogniser off, but it is not a stop by the user, so the saved setting
    // must not follow isEnabled() here.
    ASSERT_FALSE(root->pipeline()->recognizer()->isEnabled());
    EXPECT_TRUE(doubles.defaults.get(DefaultsKeys::GestureRecognition::gestureEnabled))
        << "the next start, with the permission granted, starts recognition again";
    root->prepareForShutdown();
    root.reset();
    EXPECT_TRUE(doubles.defaults.get(DefaultsKeys::GestureRecognition::gestureEnabled));
}

TEST(CompositionRootTest, StoppingWhileWaitingForTheRightButtonIsRecordedAsOff) {
    ShellTestPlatform doubles;
    doubles.checker->setStatus(grantel::PermissionType::accessibility(), grantel::PermissionStatus::granted);
    doubles.inputSource->startSucceeds = false;
    auto root = CompositionRoot::make(doubles.platform(), QProcessEnvironment());
    doubles.scheduler.advance(std::chrono::seconds(3));
    ASSERT_TRUE(root->pipeline()->recognizer()->captureUnavailable());

    // Stopping gives up waiting, and that is recorded as recognition off.
    root->pipeline()->recognizer()->stop();
    // Ten seconds pass so that a retry still scheduled after the stop would run and show up in the
    // checks below.
    doubles.scheduler.advance(std::chrono::seconds(10));
    EXPECT_FALSE(root->pipeline()->recognizer()->captureUnavailable());
    // The same waiting state ends differently from the shutdown test above: stop() is called
    // without prepareForShutdown(), so it counts as a decision and is saved.
    EXPECT_FALSE(doubles.defaults.get(DefaultsKeys::GestureRecognition::gestureEnabled));
}

TEST(CompositionRootTest, AnImportThroughTheServiceReachesTheBoxesAtOnce) {
    ShellTestPlatform doubles;
    auto root = CompositionRoot::make(doubles.platform(), ShellTestPlatform::testModeEnvironment());
    const Bootstrap &bootstrap = root->bootstrap();
    int boxChanges = 0;
    QObject::connect(bootstrap.gesturesStore.get(), &features::GesturesStoreBox::changed, [&] { ++boxChanges; });

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gestures.sorvel"));
    GestureInfo gesture =
        GestureInfo::make(QStringLiteral("Imported"), {pellum::GestureDirection::up, pellum::GestureDirection::left},
                          {}, GestureScope::global());
    // The file is made by the service itself from a gesture that is not in the store, so finding
    // it there later proves the import.
    const QByteArray data = bootstrap.importExportService->makeExportData({gesture}, std::nullopt, false);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    // Closing writes out buffered bytes, so the service reads the whole file.
    file.close();

    std::optional<QList<GestureExport>> exports;
    // A failed ASSERT inside the lambda leaves the lambda, not the test. The result is therefore
    // kept in an optional, and the check after the call stops the test both on an error and when
    // the callback has not run by then.
    bootstrap.importExportService->loadExports(QUrl::fromLocalFile(path), [&](AsyncResult<QList<GestureExport>> r) {
        ASSERT_TRUE(r.isSuccess()) << r.errorDescription().toStdString();
        exports = r.value();
    });
    ASSERT_TRUE(exports);
    // Loading and previewing come before the change: the preview is worked out from the loaded
    // exports, and applying it is what the checks below look at.
    const auto preview = bootstrap.importExportService->preparePreview(*exports, std::nullopt);
    ASSERT_TRUE(preview.containsContent());
    bootstrap.importExportService->applyPreview(preview);

    // No scheduler step lies between applying and this check, so a signal put off to a later turn
    // would fail it. The exact number of signals is left open.
    EXPECT_GT(boxChanges, 0);
    bool found = false;
    // The store also holds the default global gestures, so the imported one is looked up by its
    // name, not by position or count.
    for (const auto &each : bootstrap.gesturesStore->allGestures()) {
        found = found || each.name == u"Imported";
    }
    EXPECT_TRUE(found);
}

TEST(CompositionRootTest, GuidanceTextsComeFromTheSharedTableInOrder) {
    // This lookup answers with the table and the key instead of a text. A field filled from the
    // wrong key, such as a title and a message swapped, therefore shows up as a different string.
    sorvel::testing::TableStringLookup strings;
    const auto guidance = CompositionRoot::guidanceStrings(strings);
    EXPECT_EQ(guidance.accessibilityTitle, u"Shared:shared.permissions.accessibility.guidance.title");
    EXPECT_EQ(guidance.accessibilityMessage, u"Shared:shared.permissions.accessibility.guidance.message");
    EXPECT_EQ(guidance.automationTitle, u"Shared:shared.permissions.automation.guidance.title");
    EXPECT_EQ(guidance.automationMessage, u"Shared:shared.permissions.automation.guidance.message");
    EXPECT_EQ(guidance.screenRecordingTitle, u"Shared:shared.permissions.screenrecording.guidance.title");
    EXPECT_EQ(guidance.screenRecordingMessage, u"Shared:shared.permissions.screenrecording.guidance.message");
    EXPECT_EQ(guidance.openSettings, u"Shared:shared.permissions.open.settings");
    EXPECT_EQ(guidance.cancel, u"Shared:shared.permissions.cancel");
}

} // namespace
} // namespace sorvel::shell
