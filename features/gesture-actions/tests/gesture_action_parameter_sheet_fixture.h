/*
 * Supplies what a gesture action parameter sheet or its model depends on, so that a test can set
 * the surroundings by hand and read back what the host was told. A test fills the stores, the
 * workspace or the listing, builds a model from them, drives it, and then compares the recorded
 * calls with the expected ones. The host callbacks write into the fixture itself, so it has to
 * outlive whatever was built from it.
 */
#pragma once

#include "features/gesture_actions/gesture_action_parameter_sheet_model.h"
#include "features/gesture_actions/testing/scripted_shortcuts_listing.h"

#include "features/services/testing/in_memory_stores.h"
#include "runtime/testing/fake_workspace.h"
#include "sorvel/core/testing/recording_log_sink.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace sorvel::features {

// The stores, workspace and listing a parameter sheet reads, and the calls it makes to its host.
struct ParameterSheetFixture : ::testing::Test {
    KeyStringLookup strings;
    testing::InMemoryRegisteredAppsStore registeredApps;
    testing::InMemoryRunningAppsStore runningApps;
    testing::ScriptedShortcutsListing shortcuts;
    runtime::testing::FakeWorkspace workspace;
    // Built from workspace, so it has to stay declared after it: members are initialised in
    // declaration order.
    runtime::WorkspaceApplicationQuery applicationQuery{workspace};
    std::shared_ptr<sorvel::testing::RecordingLogSink> log = std::make_shared<sorvel::testing::RecordingLogSink>();
    QStringList calls;
    QTemporaryDir folder;

    GestureActionParameterSheetServices services() {
        return GestureActionParameterSheetServices{runningApps, registeredApps,
                                                   shortcuts,   applicationQuery,
                                                   strings,     LogChannel(QStringLiteral("overlay"), log)};
    }

    // Each callback appends one line to calls, so a test can check order and number as well as
    // content. Confirming Make Tea appends "confirm Make Tea"; the other three append a fixed
    // text.
    GestureActionParameterSheetCallbacks callbacks() {
        GestureActionParameterSheetCallbacks result;
        result.onCancel = [this] { calls.append(QStringLiteral("cancel")); };
        result.onConfirm = [this](const QString &value) { calls.append(QStringLiteral("confirm ") + value); };
        result.onPickApplication = [this] { calls.append(QStringLiteral("pick application")); };
        result.onPickFolder = [this] { calls.append(QStringLiteral("pick folder")); };
        return result;
    }

    std::unique_ptr<GestureActionParameterSheetModel>
    makeModel(GesturePendingAction::Kind kind, const QString &value = {},
              GesturePendingAction::Mode mode = GesturePendingAction::Mode::add()) {
        return std::make_unique<GestureActionParameterSheetModel>(services(), GesturePendingAction(kind, mode), value,
                                                                  callbacks());
    }

    static AppInfo app(const QString &id, const QString &name) {
        AppInfo info;
        info.bundleIdentifier = id;
        info.displayName = name;
        return info;
    }

    // An installed application: its desktop entry is a file with this name.
    void install(const QString &id, const QString &name) {
        // The id becomes the file name: org.gnome.Nautilus gives org.gnome.Nautilus.desktop in the
        // temporary folder.
        const QString path = folder.filePath(id + QStringLiteral(".desktop"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n").arg(name).toUtf8());
        // The workspace gets only the location. The text may stay in the buffer of file until that
        // object is destroyed on return, so the entry is complete on disk only after this method
        // ends.
        workspace.setApplicationURL(id, QUrl::fromLocalFile(path));
    }
};

} // namespace sorvel::features
