#pragma once

#include "grantel/permission_checking.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>

namespace grantel::doubles {

// A checker that records every call with its options and answers as the test says: at once from the configured
// results, or, while `holdsAnswers` is set, only when the test releases the held answers.
class RecordingPermissionChecker final : public PermissionChecking {
public:
    enum class Operation { status, request };
    struct Call {
        Operation operation;
        PermissionType type;
        PermissionRequestOptions options;
    };

    // Answers of status(); a type without one answers notDetermined.
    QHash<PermissionType, PermissionStatusResult> statuses;
    // Answers of request(); a type without one answers success with its current status answer.
    QHash<PermissionType, PermissionStatusResult> requestResults;
    // Answers of openSettings(); a type without one answers success.
    QHash<PermissionType, PermissionOperationResult<PermissionOpenSettingsOutcome>> openSettingsResults;

    QList<Call> calls;
    QList<PermissionType> openedSettings;
    bool holdsAnswers = false;

    void setStatus(const PermissionType &type, PermissionStatus status) {
        statuses.insert(type, PermissionStatusResult::success(status));
    }

    QList<PermissionType> statusChecks() const { return typesOf(Operation::status); }
    QList<PermissionType> requests() const { return typesOf(Operation::request); }
    qsizetype heldCount() const { return m_held.size(); }

    // Delivers the oldest held answer (as configured now); answers that delivery causes are held again while
    // `holdsAnswers` stays set. Returns false when nothing was held.
    bool releaseNext() {
        if (m_held.isEmpty()) {
            return false;
        }
        auto next = m_held.takeFirst();
        next();
        return true;
    }
    void releaseAll() {
        while (releaseNext()) {
        }
    }

    void status(const PermissionType &type, const PermissionRequestOptions &options, StatusCallback callback) override {
        calls.append({Operation::status, type, options});
        answer([this, type] { return statusAnswer(type); }, std::move(callback));
    }

    void request(const PermissionType &type, const PermissionRequestOptions &options,
                 StatusCallback callback) override {
        calls.append({Operation::request, type, options});
        answer([this, type] { return requestResults.value(type, statusAnswer(type)); }, std::move(callback));
    }

    PermissionOperationResult<PermissionOpenSettingsOutcome> openSettings(const PermissionType &type) override {
        openedSettings.append(type);
        return openSettingsResults.value(type, PermissionOperationResult<PermissionOpenSettingsOutcome>::success(
                                                   PermissionOpenSettingsOutcome::opened));
    }
    using PermissionChecking::status;

private:
    PermissionStatusResult statusAnswer(const PermissionType &type) const {
        return statuses.value(type, PermissionStatusResult::success(PermissionStatus::notDetermined));
    }

    void answer(std::function<PermissionStatusResult()> result, StatusCallback callback) {
        if (holdsAnswers) {
            m_held.append([result = std::move(result), callback = std::move(callback)] { callback(result()); });
            return;
        }
        callback(result());
    }

    QList<PermissionType> typesOf(Operation operation) const {
        QList<PermissionType> types;
        for (const auto &call : calls) {
            if (call.operation == operation) {
                types.append(call.type);
            }
        }
        return types;
    }

    QList<std::function<void()>> m_held;
};

} // namespace grantel::doubles
