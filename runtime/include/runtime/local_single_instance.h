#pragma once

#include "runtime/single_instance_services.h"

#include "foundation/scheduler.h"

#include <QString>

#include <memory>

namespace sorvel::runtime {

// An advisory lock (flock) on a file of the user's runtime folder. The kernel drops it when the process ends,
// however it ends, so a crashed copy never blocks the next start. The file is refused when it is a symbolic
// link, not a plain file, or owned by another user.
class FileInstanceLock final : public InstanceLocking {
public:
    // `folderProblem` set: the folder itself was refused, and the lock is unavailable.
    FileInstanceLock(QString filePath, QString folderProblem = {});
    ~FileInstanceLock() override;
    Result tryAcquire() override;

private:
    QString m_filePath;
    QString m_folderProblem;
    int m_descriptor = -1;
};

// Notifications between copies of the program over a local socket in the user's runtime folder. Only the same
// user can reach it: the folder is private, the socket is owner-only, and each side checks the peer's user id.
// The copy that holds the instance lock replaces what of the user's own stands at the socket's path (a socket
// left over, a link, a file or a pipe); anything of another user, and a folder, is refused, never removed, and
// problem() says why.
class LocalSocketNotificationCenter final : public SingleInstanceNotificationCentering {
public:
    LocalSocketNotificationCenter(QString socketPath, foundation::Scheduler &scheduler);
    ~LocalSocketNotificationCenter() override;

    // Retries for a while: the running copy may have taken the lock but not yet be listening.
    void post(const QString &name, const QString &object, PostCompletion completion) override;
    foundation::ObservationToken addObserver(const QString &name, const QString &object, Handler handler) override;
    QString problem() const override;

    static constexpr int postAttempts = 40;
    static constexpr std::chrono::milliseconds retryDelay{100};

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace sorvel::runtime
