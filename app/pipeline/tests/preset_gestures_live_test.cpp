#include "pipeline/recognition_pipeline.h"

#include "live_pipeline_services.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "testing/held_input.h"
#include "x11_event_recorder.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <unistd.h>

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using pellum::GestureDirection;
using testing::pumpUntil;
using testing::xdotool;

constexpr unsigned int modifierMasks = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

QString number(int value) {
    return QString::number(value);
}

// The seeded gestures on the live desktop: two clients whose windows the desktop entries name as the seeded file
// manager and browser, the whole pipeline, and the live action executor.
class PresetGesturesLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.showAndWaitUntilManaged());
        ASSERT_TRUE(browser.showAndWaitUntilManaged());
        ASSERT_TRUE(live.workspace);
        ASSERT_TRUE(pumpUntil(filesRecorder, [&] {
            int known = 0;
            for (const auto &application : live.workspace->runningApplications()) {
                known += application.bundleIdentifier == AppConfiguration::Applications::finderBundleIdentifier ||
                         application.bundleIdentifier == AppConfiguration::Applications::safariBundleIdentifier;
            }
            return known == 2;
        }));
        live.apps->ensureDefaultApps();
        pipeline = std::make_unique<RecognitionPipeline>(live.pipelineServices(nullptr, nullptr));
        // Capture starts on a later turn of the event loop; a press made before the grab is in place would go
        // straight to the window.
        ASSERT_TRUE(pumpUntil(filesRecorder, [&] { return pipeline->recognizer()->isEnabled(); }));
    }

    // Whatever a failed step left pressed is let go, so no later test starts with a held key or button.
    void TearDown() override {
        pipeline.reset();
        testing_support::releaseHeldInput(files.display());
    }

    // Focuses the client and draws the pattern over it with the right button: 4 moves of 30 pixels per direction.
    bool draw(testing_support::X11TestWindow &window, testing::X11EventRecorder &recorder,
              const QList<GestureDirection> &pattern) {
        if (!xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), number(int(window.id()))})) {
            return false;
        }
        int x = recorder.rootX() + 300;
        int y = recorder.rootY() + 200;
        // Until the program has answered the press, the server holds the moves back and merges them into one.
        if (!xdotool({QStringLiteral("mousemove"), number(x), number(y)}) ||
            !xdotool({QStringLiteral("mousedown"), QStringLiteral("3")}) ||
            !pumpUntil(recorder, [&] { return live.eventSource->isEscapeGrabbed(); })) {
            return false;
        }
        for (const auto direction : pattern) {
            for (int step = 0; step < 4; ++step) {
                x += direction == GestureDirection::left ? -30 : direction == GestureDirection::right ? 30 : 0;
                y += direction == GestureDirection::up ? -30 : direction == GestureDirection::down ? 30 : 0;
                if (!xdotool({QStringLiteral("mousemove"), number(x), number(y)})) {
                    return false;
                }
            }
        }
        return xdotool({QStringLiteral("mouseup"), QStringLiteral("3")});
    }

    static QString describe(const testing::X11EventRecorder &recorder) {
        QStringList events;
        for (const auto &record : recorder.events) {
            events.append(QStringLiteral("%1/%2/%3").arg(record.type).arg(record.detail).arg(record.state));
        }
        return events.join(u' ');
    }

    struct Posted {
        KeySym key;
        unsigned int modifiers;
    };

    // Draws the pattern and waits for the key it posts: that key, with exactly the expected modifiers, and no key
    // still held once it is released.
    void expectGesturePosts(testing_support::X11TestWindow &window, testing::X11EventRecorder &recorder,
                            const QList<GestureDirection> &pattern, Posted expected) {
        const unsigned int keycode = XKeysymToKeycode(window.display(), expected.key);
        recorder.events.clear();
        ASSERT_TRUE(draw(window, recorder, pattern));
        ASSERT_TRUE(pumpUntil(recorder, [&] { return recorder.count(KeyRelease, keycode) > 0; }))
            << "the client saw: " << describe(recorder).toStdString();
        int presses = 0;
        for (const auto &record : recorder.events) {
            if (record.type == KeyPress && record.detail == keycode) {
                ++presses;
                EXPECT_EQ(record.state & modifierMasks, expected.modifiers);
            }
        }
        EXPECT_EQ(presses, 1);
        // The modifiers come up after the key; once they have, nothing is held.
        ASSERT_TRUE(pumpUntil(recorder, [&] {
            char keys[32] = {};
            XQueryKeymap(window.display(), keys);
            for (const char byte : keys) {
                if (byte != 0) {
                    return false;
                }
            }
            return true;
        }));
    }

    // Side by side on the primary monitor. The windows belong to one test process, and a process is one
    // application: the browser's window names a process of its own, so its class decides which one it is.
    static constexpr int browserPid = 999997;
    testing_support::X11TestWindow files{QRect(40, 100, 600, 400), "sorvel-files-client", "SorvelFilesClient",
                                         QStringLiteral("Files client"), getpid()};
    testing_support::X11TestWindow browser{QRect(660, 100, 600, 400), "sorvel-browser-client", "SorvelBrowserClient",
                                           QStringLiteral("Browser client"), browserPid};
    testing::X11EventRecorder filesRecorder{files};
    testing::X11EventRecorder browserRecorder{browser};

    testing::LivePipelineServices live{
        {{AppConfiguration::Applications::finderBundleIdentifier,
          AppConfiguration::Applications::finderBundleIdentifier, "SorvelFilesClient"},
         {AppConfiguration::Applications::safariBundleIdentifier,
          AppConfiguration::Applications::safariBundleIdentifier, "SorvelBrowserClient"}}};
    std::unique_ptr<RecognitionPipeline> pipeline;
};

using D = GestureDirection;

TEST_F(PresetGesturesLiveTest, TheFileManagersPresetsPostItsLinuxKeys) {
    const struct {
        QList<D> pattern;
        Posted posted;
    } presets[] = {
        {{D::left}, {XK_Left, Mod1Mask}},
        {{D::right}, {XK_Right, Mod1Mask}},
        {{D::up}, {XK_t, ControlMask}},
        {{D::down}, {XK_w, ControlMask}},
        {{D::up, D::right}, {XK_Next, ControlMask}},
        {{D::up, D::left}, {XK_Prior, ControlMask}},
    };
    for (const auto &preset : presets) {
        SCOPED_TRACE(XKeysymToString(preset.posted.key));
        ASSERT_NO_FATAL_FAILURE(expectGesturePosts(files, filesRecorder, preset.pattern, preset.posted));
    }
}

TEST_F(PresetGesturesLiveTest, TheBrowsersPresetsPostItsLinuxKeys) {
    const struct {
        QList<D> pattern;
        Posted posted;
    } presets[] = {
        {{D::left}, {XK_Left, Mod1Mask}},
        {{D::right}, {XK_Right, Mod1Mask}},
        {{D::up}, {XK_t, ControlMask}},
        {{D::down, D::right}, {XK_w, ControlMask}},
        {{D::left, D::up}, {XK_t, ControlMask | ShiftMask}},
        {{D::up, D::right}, {XK_Next, ControlMask}},
        {{D::up, D::left}, {XK_Prior, ControlMask}},
        {{D::up, D::down}, {XK_r, ControlMask}},
    };
    for (const auto &preset : presets) {
        SCOPED_TRACE(XKeysymToString(preset.posted.key));
        ASSERT_NO_FATAL_FAILURE(expectGesturePosts(browser, browserRecorder, preset.pattern, preset.posted));
    }
}

// The recorder writes a Super combination as "Super+L"; drawn, it arrives as Super+L, not as Control+L.
TEST_F(PresetGesturesLiveTest, ARecordedSuperShortcutIsPostedWithSuper) {
    ASSERT_TRUE(live.gestures->add(GestureInfo::make(
        QStringLiteral("Lock"), {D::down, D::left},
        {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("Super+L")))}, GestureScope::global())));
    ASSERT_NO_FATAL_FAILURE(expectGesturePosts(files, filesRecorder, {D::down, D::left}, {XK_l, Mod4Mask}));
}

} // namespace
} // namespace sorvel
