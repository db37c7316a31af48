#pragma once

#include "features/gesture_detail/gesture_detail_services.h"
#include "features/gesture_detail/gesture_editor_services.h"
#include "features/gesture_detail/testing/recording_gesture_action_executor.h"
#include "features/services/localizer.h"
#include "features/services/testing/in_memory_stores.h"
#include "features/services/testing/recording_panel_providers.h"
#include "features/sidebar/testing/sidebar_doubles.h"

#include "foundation/manual_scheduler.h"
#include "pellum/gesture_recognizer_box.h"
#include "pellum/testing/stub_gesture_recognizer.h"
#include "sorvel/core/user_defaults.h"
#include "sorvel/ui/focus_return.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <memory>

namespace sorvel::features::testing {

// The stores, texts, defaults and a stub recogniser behind the boxes the screens of this folder read.
struct GestureDetailFixture {
    std::shared_ptr<InMemoryGesturesStore> gestures = std::make_shared<InMemoryGesturesStore>();
    std::shared_ptr<InMemoryRegisteredAppsStore> apps = std::make_shared<InMemoryRegisteredAppsStore>();
    std::shared_ptr<InMemoryRunningAppsStore> running = std::make_shared<InMemoryRunningAppsStore>();
    std::shared_ptr<pellum::testing::StubGestureRecognizer> recognizer =
        std::make_shared<pellum::testing::StubGestureRecognizer>();
    GesturesStoreBox gesturesBox{gestures};
    RegisteredAppsStoreBox appsBox{apps};
    pellum::GestureRecognizerBox recognizerBox{recognizer};
    InMemoryUserDefaults defaults;
    LocalizedStringLookup strings{std::make_shared<StringTables>(StringTables::load()),
                                  [] { return QStringList{QStringLiteral("en")}; }};

    RunningAppsStoreBox runningBox{running};
    RecordingGestureActionExecutor executor;
    EnvironmentValues environment;
    FakeApplicationQuery applicationQuery;
    RecordingOpenPanelProvider openPanel;
    InMemoryActionPasteboard pasteboard;
    foundation::ManualScheduler scheduler;
    // As the program has one: the keyboard goes back where it was when a dialog closes.
    ui::FocusReturn focusReturn;

    GestureEditorServices editorServices() { return {gesturesBox, appsBox, recognizerBox, defaults, strings}; }
    GestureDetailServices detailServices() {
        return {gesturesBox, appsBox,    runningBox, executor, environment, applicationQuery,
                openPanel,   pasteboard, defaults,   strings,  scheduler,   nullptr};
    }

    GestureInfo addGesture(const QString &name, GesturePattern pattern, QList<GestureAction> actions = {},
                           GestureScope scope = GestureScope::global()) {
        auto gesture = GestureInfo::make(name, std::move(pattern), std::move(actions), std::move(scope));
        gestures->add(gesture);
        return gesture;
    }

    // A stroke as the recogniser publishes it: recording, then the directions before recording ends.
    void drawStroke(const QList<pellum::GestureDirection> &directions) {
        auto control = recognizer->state.control;
        control.isRecording = true;
        control.lastRecordedDirections.clear();
        recognizer->publish(control);
        control.lastRecordedDirections = directions;
        recognizer->publish(control);
        control.isRecording = false;
        recognizer->publish(control);
    }
    void setRecognizerEnabled(bool enabled) {
        auto control = recognizer->state.control;
        control.isEnabled = enabled;
        recognizer->publish(control);
    }
};

// Renders a widget offscreen into the screenshot folder of the build tree.
inline void saveScreenshot(QWidget &widget, const QString &name) {
    QDir().mkpath(QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR));
    // Layouts of widgets added while on screen are settled by posted events.
    QCoreApplication::sendPostedEvents();
    widget.grab().save(QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR "/") + name + QStringLiteral(".png"));
}

} // namespace sorvel::features::testing
