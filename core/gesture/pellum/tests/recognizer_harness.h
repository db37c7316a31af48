/*
 * Wires a gesture recogniser to test doubles so that a test can drive it by hand and read back
 * what it did. A test sets the fields, calls build() or buildStarted(), then feeds events through
 * the source and time through the scheduler. Callbacks append to one list, so their order relative
 * to each other can be compared. The configured lambdas hold the harness's address, so permission,
 * rules and application answers can change after building, but the harness must not be moved.
 */
#pragma once

#include "foundation/manual_scheduler.h"

#include "pellum/gesture_recognizer.h"
#include "pellum/testing/in_memory_gesture_preferences.h"
#include "pellum/testing/in_memory_gesture_tree_builder.h"
#include "pellum/testing/recording_overlay_manager.h"
#include "pellum/testing/scripted_event_source.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <memory>
#include <ostream>

// Readable failure messages for the callback log.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace pellum {
// Kept in the namespace of the enum, where GoogleTest finds it by argument-dependent lookup.
inline void PrintTo(GestureDirection direction, std::ostream *out) {
    *out << rawValue(direction).toStdString();
}
} // namespace pellum

namespace pellum::testing {

inline foundation::Duration seconds(double value) {
    return std::chrono::duration_cast<foundation::Duration>(std::chrono::duration<double>(value));
}

// A recogniser over the scripted event source, in-memory preferences and trees and a manual clock, with every
// callback written down as text ("menu@(0,0)", "release@(60,40)", "matched:A", "onboarding") in call order.
struct RecognizerHarness {
    foundation::ManualScheduler scheduler;
    // Holds the address of this harness's scheduler, so start attempts are stamped with the manual
    // time.
    std::shared_ptr<ScriptedEventSource> source = std::make_shared<ScriptedEventSource>(&scheduler);
    std::shared_ptr<InMemoryGesturePreferences> preferences = std::make_shared<InMemoryGesturePreferences>();
    std::shared_ptr<RecordingOverlayManager> overlay = std::make_shared<RecordingOverlayManager>();
    InMemoryGestureTreeBuilder<QUuid> trees;
    // Read, like autoStart, when configuration() runs, so set both before building.
    GestureRecognitionTuning tuning;
    bool autoStart = false;

    bool permissionGranted = true;
    int permissionRequests = 0;
    BundleIdentifier frontmost = QStringLiteral("org.example.Frontmost");
    BundleIdentifier underPointer;
    // How often the application under the pointer was looked up: a hit test over the window list each time.
    int underPointerLookups = 0;
    std::function<bool(const BundleIdentifier &)> enabledRule = [](const BundleIdentifier &) { return true; };
    std::function<bool(GestureModifierFlags, const BundleIdentifier &)> modifierRule =
        [](GestureModifierFlags, const BundleIdentifier &) { return true; };
    // The function the recogniser calls when a match ends a stroke, after it is written down.
    std::function<void()> onMatched = [] {};

    QStringList calls;
    // Declared after trees so that it is destroyed first: its tree provider points into that
    // builder.
    std::unique_ptr<GestureRecognizer<QUuid>> recognizer;

    // A stable identifier per name, and back.
    QUuid id(const QString &name) {
        // A version 5 UUID is computed from the name, so id("A") in an expectation equals the one
        // registered earlier.
        const auto uuid = QUuid::createUuidV5(QUuid(), name);
        m_names.insert(uuid, name);
        return uuid;
    }
    void addGlobal(QList<GestureDirection> pattern, const QString &name) { trees.addGlobal(pattern, id(name)); }

    GestureRecognizerConfiguration<QUuid> configuration() {
        GestureRecognizerConfiguration<QUuid> configuration([this] { return permissionGranted; },
                                                            [this] {
                                                                // Asking grants nothing: the request is counted and
                                                                // answered with the same flag as the plain check.
                                                                ++permissionRequests;
                                                                return permissionGranted;
                                                            },
                                                            overlay);
        configuration.environment.frontmostBundleIdentifierProvider = [this] { return frontmost; };
        configuration.environment.bundleIdentifierForGestureStart = [this](const GesturePoint &) {
            // The point is ignored, so the answer is the same everywhere; only the count shows
            // repeated lookups.
            ++underPointerLookups;
            return underPointer;
        };
        configuration.policy.isGestureEnabledForActiveApp = [this](const BundleIdentifier &b) {
            // Goes through the field on each call, so a rule replaced after building takes effect.
            return enabledRule(b);
        };
        configuration.policy.modifierKeysSatisfied = [this](GestureModifierFlags m, const BundleIdentifier &b) {
            return modifierRule(m, b);
        };
        configuration.callbacks.onContextMenuRequested = [this](const GesturePoint &p) {
            calls << QStringLiteral("menu@") + text(p);
        };
        configuration.callbacks.onRightMouseReleaseRequested = [this](const GesturePoint &p) {
            calls << QStringLiteral("release@") + text(p);
        };
        configuration.callbacks.onGestureMatched = [this](const QUuid &uuid) {
            // An identifier that did not come from id() has no name and is logged as its UUID
            // text.
            calls << QStringLiteral("matched:") + m_names.value(uuid, uuid.toString());
            onMatched();
        };
        configuration.callbacks.onOnboardingGesturePerformed = [this] { calls << QStringLiteral("onboarding"); };
        configuration.tuning = tuning;
        configuration.preferences = preferences;
        configuration.autoStartEnabled = autoStart;
        return configuration;
    }

    // A second call constructs the new recogniser before destroying the old one, so references
    // returned earlier dangle. The call log and counters carry over.
    GestureRecognizer<QUuid> &build() {
        recognizer = std::make_unique<GestureRecognizer<QUuid>>(scheduler, source, trees.provider(), configuration());
        return *recognizer;
    }

    // Built and capturing.
    GestureRecognizer<QUuid> &buildStarted() {
        build();
        recognizer->start();
        return *recognizer;
    }

    // Whole coordinates print without decimals: 60 and 40 give "(60,40)", the form expected
    // strings must use.
    static QString text(const GesturePoint &p) { return QStringLiteral("(%1,%2)").arg(p.x).arg(p.y); }

private:
    QHash<QUuid, QString> m_names;
};

} // namespace pellum::testing
