/*
 * Assembles the import and export service with real stores over in-memory persistence, so tests
 * can run complete operations and then inspect stores, clipboard and settings. Zero debounces and
 * an inline executor let work finish within the call that starts it. The static helpers build
 * sample gestures and apps, and turn completions and thrown errors into plain values to compare.
 */
#pragma once

#include "foundation/manual_scheduler.h"
#include "foundation/wall_clock.h"
#include "sorvel/core/defaults_keys.h"
#include "sorvel/infrastructure/gestures_import_export_service.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_pasteboard.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"
#include "sorvel/infrastructure/testing/table_string_lookup.h"

#include <QSet>

#include <gtest/gtest.h>

namespace sorvel::testing {

// Real stores over memory, an in-memory clipboard, files written and read inline, a fixed clock.
struct ImportExportFixture : ::testing::Test {
    // Members are initialised in declaration order, and later ones use earlier ones: the apps
    // store needs the gestures store, and the service needs nearly everything. Keep the scheduler
    // and settings at the top and the service at the end.
    foundation::ManualScheduler scheduler;
    InMemoryUserDefaults defaults;
    std::shared_ptr<TableStringLookup> strings = std::make_shared<TableStringLookup>(QHash<QString, QString>{
        {QStringLiteral("gestures.import.issue.duplicate"), QStringLiteral("duplicate: %1")},
        {QStringLiteral("gestures.import.success.summary"), QStringLiteral("apps %1, gestures %2")},
        {QStringLiteral("gestures.import.error.message.format"), QStringLiteral("failed: %1")},
    });
    std::shared_ptr<GesturesStore> gestures =
        std::make_shared<GesturesStore>(std::make_shared<InMemoryGesturePersistence>(), scheduler,
                                        foundation::Duration::zero(), LogChannel::disabled(), strings);
    std::shared_ptr<RegisteredAppsStore> apps =
        std::make_shared<RegisteredAppsStore>(std::make_shared<InMemoryRegisteredAppsPersistence>(), gestures, defaults,
                                              scheduler, foundation::Duration::zero(), LogChannel::disabled(), strings);
    std::shared_ptr<InMemoryPasteboard> pasteboard = std::make_shared<InMemoryPasteboard>();
    // Counts how often the service asks for the clipboard, so a test can tell whether an operation
    // went to it at all.
    int pasteboardRequests = 0;
    // The desktop entries the payload rules find installed.
    QSet<QString> installedApplications{QStringLiteral("org.example.Editor")};
    std::shared_ptr<foundation::ManualWallClock> clock =
        std::make_shared<foundation::ManualWallClock>(QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 250), Qt::UTC));
    // Two of the callbacks capture the fixture itself. They read its current members on each call,
    // so a test may change the installed applications after construction.
    GesturesImportExportService service{GesturesImportExportService::Dependencies{
        gestures, apps,
        [this] {
            ++pasteboardRequests;
            return pasteboard;
        },
        &defaults, strings, std::make_shared<InlineBackgroundExecutor>(), clock,
        [this](const QString &applicationId) { return installedApplications.contains(applicationId); }}};

    // An empty action list is replaced by a single copy action, so this helper cannot produce a
    // gesture without actions.
    static GestureInfo gesture(const char *name, GesturePattern pattern, GestureScope scope = GestureScope::global(),
                               QList<GestureAction> actions = {}) {
        if (actions.isEmpty()) {
            actions = {GestureAction::core(ordane::Action::copy())};
        }
        return GestureInfo::make(QString::fromUtf8(name), std::move(pattern), std::move(actions), std::move(scope));
    }
    static AppInfo app(const char *identifier, const char *name, bool enabled = true,
                       RequiredModifierKeys keys = RequiredModifierKeys::none()) {
        return AppInfo{QString::fromUtf8(identifier), QString::fromUtf8(name), enabled, keys};
    }

    // Runs an operation with a completion and answers its result (the inline executor finishes at once).
    template <typename T, typename Start> static AsyncResult<T> await(Start start) {
        // The completion writes to this local by reference, so it must run before start returns.
        // An operation that finished later would write to a variable that no longer exists.
        std::optional<AsyncResult<T>> result;
        start([&](AsyncResult<T> value) { result.emplace(std::move(value)); });
        EXPECT_TRUE(result.has_value());
        // Without a completion the expectation above has already failed the test; a failure with a
        // null error lets the caller carry on.
        return result ? std::move(*result) : AsyncResult<T>::failure(nullptr);
    }

    // Rethrowing is how the type behind an exception pointer is recovered. A null pointer and an
    // error of another type both give an empty result.
    template <typename Error> static std::optional<Error> errorOf(const std::exception_ptr &error) {
        try {
            if (error) {
                std::rethrow_exception(error);
            }
        } catch (const Error &caught) {
            return caught;
        } catch (...) {
        }
        return std::nullopt;
    }

    // Empty both when the call throws nothing and when it throws something else, so an empty
    // result does not prove success.
    template <typename Error, typename Call> static std::optional<Error> thrownBy(Call call) {
        try {
            call();
        } catch (const Error &caught) {
            return caught;
        } catch (...) {
        }
        return std::nullopt;
    }
};

} // namespace sorvel::testing
