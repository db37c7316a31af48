#pragma once

#include "pipeline/gesture_event_tap_manager.h"

#include "foundation/debouncer.h"
#include "foundation/observation.h"
#include "pellum/gesture_overlay_managing.h"
#include "pellum/gesture_preferences.h"
#include "pellum/gesture_recognizer.h"

#include <QProcessEnvironment>
#include <QUuid>

#include <cstdint>
#include <memory>

namespace foundation {
class NotificationCenter;
}
namespace grantel {
class PermissionChecking;
class SystemPermissionCoordinator;
} // namespace grantel
namespace pellum {
class GestureRecognizerBox;
}
namespace tavlo {
class WindowHitTestProvider;
class WindowListProvider;
} // namespace tavlo

namespace sorvel {

class GestureActionExecutor;
class MatchedGestureDispatch;
class WindowActivating;
class GestureActionExecutorAdapter;
class GestureMatchingTreeBuilder;
class GesturesStore;
class RegisteredAppsStore;
class UserDefaults;
class WindowChangeWatching;
class WindowListCache;

namespace runtime {
class ApplicationEventStream;
class ApplicationQuerying;
class FrontmostApplicationQuerying;
class Workspace;
} // namespace runtime

// The recogniser put to work on the desktop: its event source (the tap manager over the input source), the
// overlay on every screen, the rules for the application of each press, the callbacks that run a matched gesture
// or give a click back, an accessibility status the recogniser consults before it captures, a reset of the stroke
// in progress whenever the stores change, and the observable box the menus and screens bind to.
//
// Built once by the composition root, on the GUI thread, and kept for the life of the process.
class RecognitionPipeline {
public:
    // What the composition root hands over. Every reference must outlive the pipeline.
    struct Services {
        foundation::Scheduler &scheduler;
        foundation::NotificationCenter &notificationCenter;
        UserDefaults &defaults;
        std::shared_ptr<GesturesStore> gesturesStore;
        std::shared_ptr<RegisteredAppsStore> registeredAppsStore;
        // Runs each action of a matched gesture; the pipeline hands it the recogniser for the toggle action.
        GestureActionExecutor &actionExecutor;
        // Running applications, the frontmost one, activations.
        runtime::Workspace &workspace;
        // Live: an X11InputEventSource.
        std::shared_ptr<InputEventSource> eventSource;
        // Live: tavlo's SystemWindowListProvider.
        std::shared_ptr<const tavlo::WindowListProvider> windowListProvider;
        // Live: grantel's PermissionChecker.
        std::shared_ptr<grantel::PermissionChecking> permissionChecker;
        // Shows guidance when the user asks to retry capture without the permission; may be null.
        std::shared_ptr<grantel::SystemPermissionCoordinator> permissionCoordinator;
        // Live: the recognition settings in the user defaults.
        std::shared_ptr<pellum::GesturePreferences> preferences;
        // Null: the live overlay (a window per screen, styled from the appearance settings).
        std::shared_ptr<pellum::GestureOverlayManaging> overlayCoordinator;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Brings the window under the pointer forward before a gesture drawn over it runs (live:
        // makeX11WindowActivation()). Null: nothing is brought forward and gestures run where the focus is.
        std::shared_ptr<WindowActivating> windowActivation = nullptr;
        // Live: an X11WindowChangeWatcher. Null: the window list is read at every press.
        std::shared_ptr<WindowChangeWatching> windowChanges;
        // The device pixels per point of the screen under a point of the desktop, by which the movement thresholds
        // (set in points) are scaled for a stroke pressed there (live: pointerScaleOfLiveScreens). Empty: 1.
        std::function<double(const pellum::GesturePoint &)> pointerScaleAt;
        // Where the modifier keys held at each right-button release are written, for the key poster to read
        // instead of asking the desktop. Null: nowhere.
        std::shared_ptr<foundation::ObservedModifierKeys> releaseModifiers = nullptr;
    };

    // The ratio of Qt's screen under a point in root coordinates; 1 without screens.
    static double pointerScaleOfLiveScreens(const pellum::GesturePoint &point);

    // The value of the accessibility status before the first answer, and after a failed one.
    static constexpr std::uint8_t statusNotDetermined = 4;
    static constexpr std::chrono::milliseconds storeChangeDebounce{50};

    explicit RecognitionPipeline(Services services);
    ~RecognitionPipeline();
    RecognitionPipeline(const RecognitionPipeline &) = delete;
    RecognitionPipeline &operator=(const RecognitionPipeline &) = delete;

    // Recognition stays off by itself when DISABLE_GESTURE_RECOGNIZER is exactly "1" or the process runs under a
    // test host (XCTestConfigurationFilePath set to anything).
    static bool recognitionSwitchedOff(const QProcessEnvironment &environment);

    // Starts the recogniser now when the start it asked for once the accessibility status was known still waits for
    // its turn of the event loop: for a caller that has set everything else up and wants the right button taken
    // before the loop's first turn, which may first wait for services the grab does not need.
    void startIfWaiting();

    const std::shared_ptr<pellum::GestureRecognizer<QUuid>> &recognizer() const { return m_recognizer; }
    pellum::GestureRecognizerBox &recognizerBox() const { return *m_recognizerBox; }
    GestureEventTapManager &tapManager() const { return *m_tapManager; }
    // The raw accessibility status (0 granted).
    std::uint8_t accessibilityStatus() const { return m_accessibilityStatus->value; }
    // True while a change of the stores waits to cancel the stroke in progress; a press made meanwhile is dropped
    // with it (and given back as a click).
    bool isStoreChangeResetPending() const { return m_storeChangeReset.isPending(); }

private:
    struct AccessibilityStatusBox {
        std::uint8_t value = statusNotDetermined;
        bool answered = false;
    };

    pellum::GestureRecognizerConfiguration<QUuid> makeConfiguration();
    void askAccessibilityStatus();
    void firstAccessibilityStatusArrived();
    bool isAccessibilityGranted() const;
    void onCaptureLost();
    // Counts the change and asks for the delayed reset of an out-of-date stroke.
    void storeWillChange();

    Services m_services;
    const bool m_switchedOff;
    std::shared_ptr<AccessibilityStatusBox> m_accessibilityStatus;
    std::shared_ptr<runtime::ApplicationQuerying> m_applicationQuery;
    std::shared_ptr<runtime::FrontmostApplicationQuerying> m_frontmostQuery;
    std::shared_ptr<WindowListCache> m_windowList;
    std::shared_ptr<tavlo::WindowHitTestProvider> m_hitTestProvider;
    std::shared_ptr<GestureEventTapManager> m_tapManager;
    std::shared_ptr<GestureMatchingTreeBuilder> m_treeBuilder;
    std::shared_ptr<MatchedGestureDispatch> m_matchedDispatch;
    std::shared_ptr<pellum::GestureRecognizer<QUuid>> m_recognizer;
    std::unique_ptr<pellum::GestureRecognizerBox> m_recognizerBox;
    // Store changes so far, and how many of them the tree of the last stroke was built after.
    struct StoreChangeCount {
        std::uint64_t changes = 0;
        std::uint64_t seenByTree = 0;
    };
    std::shared_ptr<StoreChangeCount> m_storeChangeCount = std::make_shared<StoreChangeCount>();
    foundation::Debouncer m_storeChangeReset;
    foundation::ObservationToken m_gesturesChange;
    foundation::ObservationToken m_registeredAppsChange;
    foundation::ScheduledTask m_pendingStart;
    foundation::ScheduledTask m_captureLostTask;
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

} // namespace sorvel
