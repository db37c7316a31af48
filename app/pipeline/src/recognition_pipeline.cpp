#include "pipeline/recognition_pipeline.h"

#include "pipeline/defaults_gesture_overlay_style_provider.h"
#include "pipeline/gesture_overlay_coordinator.h"
#include "pipeline/matched_gesture_dispatch.h"
#include "pipeline/pipeline_policy.h"
#include "pipeline/press_scaled_gesture_preferences.h"
#include "pipeline/stored_gesture_runner.h"
#include "pipeline/window_change_watching.h"
#include "pipeline/window_list_cache.h"
#include "pipeline/workspace_bundle_identifier_provider.h"

#include "foundation/notification_center.h"
#include "grantel/permission_checking.h"
#include "grantel/system_permission_coordinator.h"
#include "pellum/gesture_recognizer_box.h"
#include "runtime/application_event_stream.h"
#include "runtime/application_querying.h"
#include "runtime/running_application_center.h"
#include "sorvel/core/notification_names.h"
#include "sorvel/infrastructure/gesture_action_executor.h"
#include "sorvel/infrastructure/gesture_matching_tree_builder.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "tavlo/window_hit_test.h"
#include "x11support/desktop_scales.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace sorvel {

namespace {

void assertGuiThread() {
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

std::uint8_t rawStatus(const grantel::PermissionStatusResult &result) {
    return result.value() ? static_cast<std::uint8_t>(*result.value()) : RecognitionPipeline::statusNotDetermined;
}

} // namespace

double RecognitionPipeline::pointerScaleOfLiveScreens(const pellum::GesturePoint &point) {
    // Qt's screens alone: no request to the server while the press waits.
    return x11support::DesktopScales::qtScreens().ratioAtDevice(QPointF(point.x, point.y));
}

bool RecognitionPipeline::recognitionSwitchedOff(const QProcessEnvironment &environment) {
    return environment.value(QStringLiteral("DISABLE_GESTURE_RECOGNIZER")) == QLatin1String("1") ||
           environment.contains(QStringLiteral("XCTestConfigurationFilePath"));
}

RecognitionPipeline::RecognitionPipeline(Services services)
    : m_services(std::move(services)), m_switchedOff(recognitionSwitchedOff(m_services.environment)),
      m_accessibilityStatus(std::make_shared<AccessibilityStatusBox>()),
      m_storeChangeReset(m_services.scheduler, storeChangeDebounce, [this] {
          // Only a stroke whose tree was built before the change is out of date. One begun meanwhile walks a tree
          // of the new data, and a press not yet drawn gets one when it is: cancelling those would throw away the
          // user's stroke or click for nothing.
          if (m_recognizer && m_recognizer->isRecording() &&
              m_storeChangeCount->seenByTree != m_storeChangeCount->changes) {
              m_recognizer->resetActiveSession();
          }
      }) {
    assertGuiThread();
    // The thresholds the recogniser reads are those of the screen under the latest press.
    const auto scaledPreferences =
        std::make_shared<PressScaledGesturePreferences>(m_services.preferences, m_services.pointerScaleAt);
    m_services.preferences = scaledPreferences;
    askAccessibilityStatus();

    m_applicationQuery = std::make_shared<runtime::WorkspaceApplicationQuery>(m_services.workspace);
    m_frontmostQuery = std::make_shared<runtime::WorkspaceFrontmostApplicationQuery>(m_services.workspace);
    // The list is read at the first press after the desktop changed, never for the change itself: other programs'
    // windows come, go and are raised all day, and cost nothing until the user presses. The watcher is asked at
    // each reading whether anything changed since the last one, changes announced but not yet read included: the
    // user pressed over what the screen shows now.
    constexpr tavlo::WindowListOptions hitTestOptions =
        tavlo::WindowListOption::onScreenOnly | tavlo::WindowListOption::excludeDesktopElements;
    std::function<void()> catchUp;
    if (m_services.windowChanges) {
        catchUp = [watcher = m_services.windowChanges] { watcher->catchUp(); };
    }
    m_windowList = std::make_shared<WindowListCache>(m_services.windowListProvider, std::move(catchUp));
    const std::weak_ptr<WindowListCache> windowList = m_windowList;
    const bool windowsWatched =
        m_services.windowChanges && m_services.windowChanges->start([windowList](bool watching) {
            if (const auto cache = windowList.lock()) {
                watching ? cache->windowsChanged() : cache->stopTrusting();
            }
        });
    if (windowsWatched) {
        m_windowList->startTrusting();
    }
    // On-screen windows without desktop elements, frontmost first, whatever their layer: the topmost one under the
    // press, unless that is a panel; the owner named by its running application.
    m_hitTestProvider = std::make_shared<tavlo::WindowListHitTestProvider>(
        hitTestOptions, PipelinePolicy::pressableLayers(), m_windowList, [](tavlo::Point point) { return point; },
        PipelinePolicy::windowUnderPress,
        std::make_shared<WorkspaceBundleIdentifierProvider>(
            WorkspaceProcessBundleIdentifierResolver(*m_applicationQuery)),
        tavlo::WindowQueryFilter{});

    // A change of either store cancels the stroke in progress; trees are built per stroke, so that is all.
    m_gesturesChange = m_services.gesturesStore->observeWillChange([this] { storeWillChange(); });
    m_registeredAppsChange = m_services.registeredAppsStore->observeWillChange([this] { storeWillChange(); });

    // The application a stroke belongs to is settled at each press, so activations are not observed: the focus
    // moving between other programs then costs the program nothing.

    m_tapManager = std::make_shared<GestureEventTapManager>(m_services.eventSource);
    m_tapManager->setCaptureLostHandler([this] { onCaptureLost(); });
    m_tapManager->setPressObserver(
        [scaledPreferences](const pellum::GesturePoint &point) { scaledPreferences->pressedAt(point); });
    m_tapManager->setReleaseModifiersObserver(m_services.releaseModifiers);

    std::shared_ptr<UnderCursorActivator> activator;
    std::function<std::optional<quint32>()> activeWindow;
    if (const auto desktop = m_services.windowActivation) {
        // The watcher answers from the window manager's announcements, reading the active window only when it was
        // written since; whenever it cannot tell, the desktop is asked.
        activeWindow = [desktop, watcher = m_services.windowChanges]() -> std::optional<quint32> {
            if (watcher) {
                if (const auto known = watcher->activeWindow()) {
                    return known;
                }
            }
            return desktop->activeWindow();
        };
        activator = std::make_shared<UnderCursorActivator>(
            [preferences = m_services.preferences] { return preferences->activateAppUnderCursorOnRightClick(); },
            [query = m_frontmostQuery] { return PipelinePolicy::frontmostBundleIdentifier(*query); }, m_hitTestProvider,
            std::make_shared<WorkspaceRunningApplicationActivator>(m_applicationQuery, desktop), activeWindow,
            [desktop](quint32 window) { return desktop->takesFocus(window); });
    }
    m_matchedDispatch = std::make_shared<MatchedGestureDispatch>(
        m_services.scheduler, std::move(activator), std::move(activeWindow),
        std::make_shared<StoredGestureRunner>(*m_services.gesturesStore, m_services.actionExecutor));
    m_treeBuilder =
        std::make_shared<GestureMatchingTreeBuilder>(m_services.gesturesStore, m_services.registeredAppsStore);
    pellum::GestureTreeProvider<QUuid> treeProvider =
        [builder = m_treeBuilder, counts = m_storeChangeCount](const pellum::BundleIdentifier &id) {
            assertGuiThread();
            counts->seenByTree = counts->changes;
            // A window that names no application has the global gestures.
            return std::make_shared<const GestureMatchingTree>(
                builder->buildTree(PipelinePolicy::registeredIdentifier(id)));
        };

    m_recognizer = std::make_shared<pellum::GestureRecognizer<QUuid>>(m_services.scheduler, m_tapManager,
                                                                      std::move(treeProvider), makeConfiguration());
    const std::weak_ptr<pellum::GestureRecognizer<QUuid>> recognizerRef = m_recognizer;
    m_tapManager->setClickSlopProvider([preferences = m_services.preferences, recognizerRef] {
        const double minimum = preferences->minMovementThreshold();
        const auto recognizer = recognizerRef.lock();
        return recognizer && recognizer->isRegistrationMode()
                   ? minimum
                   : std::max(minimum, preferences->directionChangeThreshold());
    });
    // The executor's toggle action reaches the recogniser through this.
    m_services.actionExecutor.configure([recognizer = m_recognizer] { return recognizer.get(); },
                                        m_services.permissionChecker);
    m_recognizerBox = std::make_unique<pellum::GestureRecognizerBox>(m_recognizer);

    if (m_accessibilityStatus->answered) {
        firstAccessibilityStatusArrived();
    }
}

void RecognitionPipeline::storeWillChange() {
    ++m_storeChangeCount->changes;
    m_storeChangeReset.trigger();
}

RecognitionPipeline::~RecognitionPipeline() {
    // The action executor may keep the recogniser (and with it the tap manager) after the pipeline has gone.
    m_tapManager->setCaptureLostHandler({});
    m_pendingStart.cancel();
    m_captureLostTask.cancel();
    m_storeChangeReset.cancel();
    m_recognizerBox.reset();
    if (m_recognizer) {
        m_recognizer->stop();
    }
}

pellum::GestureRecognizerConfiguration<QUuid> RecognitionPipeline::makeConfiguration() {
    auto overlay = m_services.overlayCoordinator;
    if (!overlay) {
        overlay = std::make_shared<GestureOverlayCoordinator>(pellum::GestureOverlayDependencies(
            m_services.scheduler, 1.0 / 60,
            std::make_shared<DefaultsGestureOverlayStyleProvider>(m_services.defaults)));
    }

    const std::weak_ptr<AccessibilityStatusBox> status = m_accessibilityStatus;
    auto isGranted = [status] {
        assertGuiThread();
        const auto box = status.lock();
        return box && box->value == 0;
    };
    auto requestIfNeeded = [isGranted, this] {
        assertGuiThread();
        if (m_services.permissionCoordinator) {
            m_services.permissionCoordinator->ensureAccessibilityPermission(m_services.permissionChecker, true,
                                                                            [](bool) {});
        }
        return isGranted();
    };
    pellum::GestureRecognizerConfiguration<QUuid> configuration(std::move(isGranted), std::move(requestIfNeeded),
                                                                std::move(overlay));

    configuration.environment.frontmostBundleIdentifierProvider = [query = m_frontmostQuery.get()] {
        return PipelinePolicy::frontmostBundleIdentifier(*query);
    };
    configuration.environment.bundleIdentifierForGestureStart =
        [hitTest = m_hitTestProvider, dispatch = m_matchedDispatch,
         &workspace = m_services.workspace](const pellum::GesturePoint &point) {
            // The stroke belongs to the window under this point: it comes forward before the gesture runs.
            auto window = hitTest->hitTest(tavlo::Point{point.x, point.y});
            // Some clients name their application only after the window is mapped, or rename it, and nothing
            // announces that short of following every window's properties (titles too). The one window pressed on is
            // asked instead, in one round trip; the list is walked again only when what names it changed.
            const auto pressed = window.snapshot() ? window.snapshot()->id : std::nullopt;
            if (pressed && workspace.refreshApplicationOfWindow(*pressed)) {
                window = hitTest->hitTest(tavlo::Point{point.x, point.y});
            }
            auto application = PipelinePolicy::applicationOf(window);
            dispatch->pressedOver(std::move(window));
            return application;
        };

    configuration.policy.isGestureEnabledForActiveApp =
        [apps = m_services.registeredAppsStore](const pellum::BundleIdentifier &bundleIdentifier) {
            return PipelinePolicy::isGestureEnabledForApp(*apps, bundleIdentifier);
        };
    configuration.policy.modifierKeysSatisfied =
        [apps = m_services.registeredAppsStore, &defaults = m_services.defaults](
            pellum::GestureModifierFlags held, const pellum::BundleIdentifier &bundleIdentifier) {
            assertGuiThread();
            return PipelinePolicy::modifierKeysSatisfied(*apps, defaults, held, bundleIdentifier);
        };

    configuration.callbacks.onGestureMatched = [dispatch = m_matchedDispatch](const QUuid &id) {
        dispatch->matched(id);
    };
    // The synthetic events are posted on a later turn, once the event that asked for them has been answered.
    const std::weak_ptr<GestureEventTapManager> tap = m_tapManager;
    configuration.callbacks.onContextMenuRequested =
        [tap, &scheduler = m_services.scheduler](const pellum::GesturePoint &point) {
            scheduler
                .post([tap, point] {
                    if (const auto manager = tap.lock()) {
                        manager->replayRightClick(point);
                    }
                })
                .detach();
        };
    configuration.callbacks.onRightMouseReleaseRequested =
        [tap, &scheduler = m_services.scheduler](const pellum::GesturePoint &point) {
            const auto manager = tap.lock();
            if (!manager) {
                return;
            }
            // Escape, the time-out or a cancel may have ended the stroke before its release: the release to come is
            // no click, and the source keeps it from the windows.
            manager->endKeptPress();
            if (!manager->postsRightMouseRelease()) {
                return;
            }
            scheduler
                .post([tap, point] {
                    if (const auto manager = tap.lock()) {
                        manager->postRightMouseRelease(point);
                    }
                })
                .detach();
        };
    configuration.callbacks.onOnboardingGesturePerformed = [&center = m_services.notificationCenter] {
        center.post(NotificationNames::refreshOnboardingStatus);
    };

    configuration.preferences = m_services.preferences;
    // The pipeline starts the recogniser itself once the first accessibility status is known: started earlier, it
    // would find the permission "not determined", stay off and store recognition as switched off.
    configuration.autoStartEnabled = false;
    return configuration;
}

void RecognitionPipeline::askAccessibilityStatus() {
    // Asked now and whenever capture is lost, never on a timer: what it stands for on this desktop (the input
    // extensions of the display) cannot change while the display runs, and an idle program must not wake up.
    const std::weak_ptr<AccessibilityStatusBox> status = m_accessibilityStatus;
    const std::weak_ptr<char> alive = m_alive;
    m_services.permissionChecker->status(grantel::PermissionType::accessibility(),
                                         [status, alive, this](const auto &result) {
                                             const auto box = status.lock();
                                             if (!box) {
                                                 return;
                                             }
                                             box->value = rawStatus(result);
                                             const bool first = !box->answered;
                                             box->answered = true;
                                             // The answer may come before the recogniser exists; the constructor
                                             // then finishes the job.
                                             if (first && !alive.expired() && m_recognizer) {
                                                 firstAccessibilityStatusArrived();
                                             }
                                         });
}

void RecognitionPipeline::firstAccessibilityStatusArrived() {
    if (m_switchedOff || !m_services.preferences->gestureEnabled()) {
        return;
    }
    // Queued, as the recogniser's own automatic start would be.
    m_pendingStart = m_services.scheduler.post([this] { m_recognizer->start(); });
}

void RecognitionPipeline::startIfWaiting() {
    if (m_pendingStart.isPending()) {
        m_pendingStart.cancel();
        m_recognizer->start();
    }
}

void RecognitionPipeline::onCaptureLost() {
    // Stop, then start again: the grab is taken anew when the display is still there, and otherwise the
    // recogniser reports capture as unavailable and keeps retrying.
    m_captureLostTask = m_services.scheduler.post([this] {
        askAccessibilityStatus();
        m_recognizer->stop();
        m_recognizer->start();
    });
}

} // namespace sorvel
