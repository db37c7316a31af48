/*
 * Lets one copy of the program hold an exclusive file lock and listen on a local socket, while
 * later copies send it a one-line JSON message. tryAcquire decides the role; the holder then calls
 * addObserver and the others call post. Posting examines the socket path, connects, checks the
 * peer's user and writes, trying again while nobody answers. Receiving checks the peer too, reads
 * one line and calls the handler if name and object match. A shared alive flag stops late retries
 * and token cancellations once the center is destroyed.
 */
#include "runtime/local_single_instance.h"
#include "runtime/application_single_instance_enforcer.h"
#include "runtime/user_runtime_folder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvel::runtime {

namespace {

// Reads errno, so call it right after the failing call: another system call in between may
// overwrite the reason.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A notification is one short line; anything longer is not from a copy of ours.
constexpr qint64 maximumMessageSize = 4096;
// Counted from the moment a connection is accepted, not from the last byte received.
constexpr std::chrono::seconds connectionLimit{5};

// Asks the kernel for the peer's credentials rather than relying on anything the peer sends. A
// closed socket has descriptor -1 and counts as a different user, as does a failed query.
bool peerIsSameUser(const QLocalSocket &socket) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

// What stands at the socket's path: nothing, our own socket, something of ours in its way, or something we must
// not touch.
enum class SocketFile { absent, ownSocket, ownBlocker, refused };

// Sets problem only when the answer is refused; callers that reject ownBlocker word their own
// message.
SocketFile examineSocketFile(const QString &path, QString &problem) {
    struct stat status {};
    // lstat looks at a link itself, so a link to a socket is reported as ownBlocker, not as
    // ownSocket.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT) {
            return SocketFile::absent;
        }
        problem = QStringLiteral("the instance socket %1 cannot be examined: %2").arg(path, systemError());
        return SocketFile::refused;
    }
    if (status.st_uid != ::geteuid()) {
        problem = QStringLiteral("%1 belongs to another user").arg(path);
        return SocketFile::refused;
    }
    if (S_ISSOCK(status.st_mode)) {
        return SocketFile::ownSocket;
    }
    if (S_ISDIR(status.st_mode)) {
        problem = QStringLiteral("a folder stands where the instance socket %1 belongs").arg(path);
        return SocketFile::refused;
    }
    // A link, plain file or pipe of the user's own, in the user's private runtime folder: left over or misplaced,
    // and in the way of the socket. A link is removed itself; what it leads to is not touched.
    return SocketFile::ownBlocker;
}

// Compact JSON escapes line breaks inside strings, so the added newline is the only one and marks
// the end of the message for the reader.
QByteArray encodeMessage(const QString &name, const QString &object) {
    QJsonObject message{{QStringLiteral("name"), name}, {QStringLiteral("object"), object}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

FileInstanceLock::FileInstanceLock(QString filePath, QString folderProblem)
    : m_filePath(std::move(filePath)), m_folderProblem(std::move(folderProblem)) {}

// Closing the descriptor releases the lock. The file stays in place, so later copies lock the same
// file; removing it could let two copies hold locks on different files under one name.
FileInstanceLock::~FileInstanceLock() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

// Never waits: a lock held elsewhere is reported at once. Only heldByAnotherInstance means that
// another holder was found; failures of the folder, the file or the call give unavailable with a
// reason.
InstanceLocking::Result FileInstanceLock::tryAcquire() {
    if (!m_folderProblem.isEmpty()) {
        return {Outcome::unavailable, m_folderProblem};
    }
    // A repeated call must not open the file again: flock treats a second open as a separate
    // holder, and this process would then be refused by its own lock.
    if (m_descriptor >= 0) {
        return {Outcome::acquired, {}};
    }
    // Close-on-exec: programs we launch must not inherit the lock and keep it after we quit.
    const int descriptor =
        ::open(QFile::encodeName(m_filePath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return {Outcome::unavailable, QStringLiteral("the instance lock cannot be opened: %1").arg(systemError())};
    }
    // The check is made on the open descriptor, so it concerns the very file that is locked below,
    // whatever happens to the path meanwhile.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(descriptor);
        return {Outcome::unavailable, QStringLiteral("the instance lock belongs to another user or is no plain file")};
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Both the test and the text are taken before close, which may change errno.
        const bool held = errno == EWOULDBLOCK;
        const QString problem = systemError();
        ::close(descriptor);
        if (held) {
            return {Outcome::heldByAnotherInstance, {}};
        }
        return {Outcome::unavailable, QStringLiteral("the instance lock cannot be taken: %1").arg(problem)};
    }
    // Kept open from here on, since the lock lasts only as long as the descriptor. The failing
    // paths close theirs and leave the member as it was, so tryAcquire can be called again.
    m_descriptor = descriptor;
    // For people looking at the folder; nothing reads it back.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    // Emptied first, or a shorter number would leave old digits: writing 77 over 12345 would give
    // 77, a line break and then 45. A failure here does not affect the lock.
    if (::ftruncate(descriptor, 0) == 0) {
        [[maybe_unused]] const auto written = ::write(descriptor, pid.constData(), static_cast<size_t>(pid.size()));
    }
    return {Outcome::acquired, {}};
}

struct LocalSocketNotificationCenter::Private {
    Private(QString path, foundation::Scheduler &owner) : socketPath(std::move(path)), scheduler(owner) {}

    QString socketPath;
    foundation::Scheduler &scheduler;
    QString problem;
    std::unique_ptr<QLocalServer> server;
    // Callbacks take weak references to this flag; it turns false at the start of the center's
    // destruction.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::vector<foundation::ScheduledTask> tasks;

    // Keeps the task's handle while it is pending. Handles of finished tasks are dropped here, so
    // the list does not grow with each retry or connection.
    void keep(foundation::ScheduledTask task) {
        std::erase_if(tasks, [](const auto &pending) { return !pending.isPending(); });
        tasks.push_back(std::move(task));
    }

    void attempt(QByteArray message, int attemptsLeft, PostCompletion completion);
    void accept(QLocalSocket *socket, const QString &name, const QString &object, const Handler &handler);
};

LocalSocketNotificationCenter::LocalSocketNotificationCenter(QString socketPath, foundation::Scheduler &scheduler)
    : d(std::make_unique<Private>(std::move(socketPath), scheduler)) {}

QString LocalSocketNotificationCenter::problem() const {
    return d->problem;
}

// The flag goes first, so an observer token cancelled later finds it false and leaves the
// destroyed server alone.
LocalSocketNotificationCenter::~LocalSocketNotificationCenter() {
    *d->alive = false;
    if (d->server) {
        d->server->close();
    }
}

// Returns without waiting. The completion runs from a scheduled task, never inside this call, even
// if the path is refused at once.
void LocalSocketNotificationCenter::post(const QString &name, const QString &object, PostCompletion completion) {
    d->attempt(encodeMessage(name, object), postAttempts, std::move(completion));
}

// Makes one try and schedules the next itself. Starting with attemptsLeft at 3, failed tries run
// with 3, 2 and 1; the last sets the problem and reports false.
void LocalSocketNotificationCenter::Private::attempt(QByteArray message, int attemptsLeft, PostCompletion completion) {
    std::weak_ptr<bool> weakAlive = alive;
    // With refused set, the caller has already written the problem and another try would not help,
    // so the remaining attempts are skipped.
    auto retryOrGiveUp = [this, weakAlive, message, attemptsLeft, completion](bool refused) {
        if (!weakAlive.lock() || !*weakAlive.lock()) {
            return;
        }
        if (refused || attemptsLeft <= 1) {
            if (!refused) {
                problem = QStringLiteral("no running copy answered on %1").arg(socketPath);
            }
            keep(scheduler.post([completion] { completion(false); }));
            return;
        }
        keep(scheduler.schedule(
            retryDelay, [this, message, attemptsLeft, completion] { attempt(message, attemptsLeft - 1, completion); }));
    };

    const auto file = examineSocketFile(socketPath, problem);
    if (file == SocketFile::refused) {
        retryOrGiveUp(true);
        return;
    }
    // The sender does not hold the instance lock, so it leaves the obstacle alone; only
    // addObserver removes one.
    if (file == SocketFile::ownBlocker) {
        problem = QStringLiteral("something other than a socket stands at %1").arg(socketPath);
        retryOrGiveUp(true);
        return;
    }
    // The running copy may hold the lock but not listen yet, so an absent socket is worth another
    // try.
    if (file == SocketFile::absent) {
        retryOrGiveUp(false);
        return;
    }

    auto *socket = new QLocalSocket;
    // Shared by the copies of finish in the three connections below, so whichever signal comes
    // first decides and later ones do nothing.
    auto finished = std::make_shared<bool>(false);
    // A value is a final answer, true or false, while nullopt means the connection failed and may
    // be tried again.
    auto finish = [socket, finished, retryOrGiveUp, completion, this, weakAlive](std::optional<bool> outcome) {
        if (*finished) {
            return;
        }
        *finished = true;
        // Signals are cut before abort, so closing the socket does not report back here.
        // deleteLater is needed because this runs inside one of the socket's own signals.
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        if (!weakAlive.lock() || !*weakAlive.lock()) {
            return;
        }
        if (outcome) {
            keep(scheduler.post([completion, delivered = *outcome] { completion(delivered); }));
        } else {
            retryOrGiveUp(false);
        }
    };
    // The peer is checked before the first byte is written, so a listener of another user never
    // gets the message. That answer is final and is not retried.
    QObject::connect(socket, &QLocalSocket::connected, socket, [this, socket, message, finish] {
        if (!peerIsSameUser(*socket)) {
            problem = QStringLiteral("the process listening on %1 belongs to another user").arg(socketPath);
            finish(false);
            return;
        }
        socket->write(message);
    });
    // bytesWritten can come for part of the message, hence the wait for an empty buffer. True then
    // means that the message was handed over, not that the other copy acted on it.
    QObject::connect(socket, &QLocalSocket::bytesWritten, socket, [socket, finish] {
        if (socket->bytesToWrite() == 0) {
            socket->flush();
            finish(true);
        }
    });
    // Also covers a socket file left by a copy that ended: the connection is refused and the next
    // try examines the path afresh.
    QObject::connect(socket, &QLocalSocket::errorOccurred, socket,
                     [finish](QLocalSocket::LocalSocketError) { finish(std::nullopt); });
    socket->connectToServer(socketPath);
}

// Call only while holding the instance lock, because a socket found at the path is removed. One
// observer at a time is supported; on failure the returned token is empty and problem tells why.
foundation::ObservationToken LocalSocketNotificationCenter::addObserver(const QString &name, const QString &object,
                                                                        Handler handler) {
    if (d->server) {
        d->problem = QStringLiteral("the instance socket is already in use by this process");
        return {};
    }
    const auto file = examineSocketFile(d->socketPath, d->problem);
    if (file == SocketFile::refused) {
        return {};
    }
    if (file == SocketFile::ownSocket || file == SocketFile::ownBlocker) {
        // We hold the instance lock, so no live copy listens there: it is left over from one that ended, or put
        // there by mistake. Either way it is the user's own, in the user's private folder.
        if (::unlink(QFile::encodeName(d->socketPath).constData()) != 0 && errno != ENOENT) {
            d->problem = QStringLiteral("%1 is in the way of the instance socket and cannot be removed: %2")
                             .arg(d->socketPath, systemError());
            return {};
        }
    }
    auto server = std::make_unique<QLocalServer>();
    // Has to precede listen, which applies the access rights when it creates the socket.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(8);
    if (!server->listen(d->socketPath)) {
        d->problem =
            QStringLiteral("the instance socket %1 cannot be opened: %2").arg(d->socketPath, server->errorString());
        return {};
    }
    auto *raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, raw, [this, raw, name, object, handler] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (auto *socket = raw->nextPendingConnection()) {
            d->accept(socket, name, object, handler);
        }
    });
    // Stored only after listening succeeded; a failed attempt leaves the member empty and a later
    // addObserver may try again.
    d->server = std::move(server);
    std::weak_ptr<bool> weakAlive = d->alive;
    // Cancelling closes the server and frees the place for a new observer.
    return foundation::ObservationToken([this, weakAlive] {
        if (weakAlive.lock() && *weakAlive.lock() && d->server) {
            d->server->close();
            d->server.reset();
        }
    });
}

// Handles one connection, which carries at most one message. The name, object and handler are
// copied into the reader, since it runs after this call has returned.
void LocalSocketNotificationCenter::Private::accept(QLocalSocket *socket, const QString &name, const QString &object,
                                                    const Handler &handler) {
    if (!peerIsSameUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The socket can be deleted before the limit, on disconnection or together with its parent
    // server; the guard is then null and the task does nothing.
    QPointer<QLocalSocket> guarded(socket);
    // A peer that never finishes its line is dropped.
    keep(scheduler.schedule(connectionLimit, [guarded] {
        if (guarded) {
            guarded->abort();
            guarded->deleteLater();
        }
    }));
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto read = [socket, name, object, handler] {
        if (!socket->canReadLine()) {
            // Without a newline, 4096 waiting bytes are still tolerated and 4097 end the
            // connection, which bounds what a peer can make us hold.
            if (socket->bytesAvailable() > maximumMessageSize) {
                socket->abort();
            }
            return;
        }
        // A longer line is cut at the limit. Text that does not parse gives an empty object, whose
        // missing values read as empty strings and so match no non-empty name.
        const QByteArray line = socket->readLine(maximumMessageSize);
        // Disconnecting before the handler runs means that its duration does not keep the sender's
        // connection open.
        socket->disconnectFromServer();
        const auto message = QJsonDocument::fromJson(line.trimmed()).object();
        if (message.value(QStringLiteral("name")).toString() == name &&
            message.value(QStringLiteral("object")).toString() == object) {
            handler();
        }
    };
    // Connected before the direct call below, so data arriving later still triggers a read.
    QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
    // The line may have arrived before the connection was taken from the server.
    if (socket->bytesAvailable() > 0) {
        read();
    }
}

// Both files share one stem in the user's runtime folder, so copies meet only if they use the same
// object and folder.
ApplicationSingleInstanceDependencies liveSingleInstanceDependencies(const QString &object,
                                                                     foundation::Scheduler &scheduler,
                                                                     const QProcessEnvironment &environment) {
    const auto folder = locateUserRuntimeFolder(environment);
    const QString stem = runtimeFileStem(object);
    if (const auto *problem = std::get_if<RuntimeFolderProblem>(&folder)) {
        // The lock carries the folder's problem and answers unavailable, so enforce returns before
        // it uses the center built here.
        return {std::make_shared<FileInstanceLock>(QString(), problem->description),
                std::make_shared<LocalSocketNotificationCenter>(QString(), scheduler)};
    }
    const QString path = std::get<QString>(folder);
    return {std::make_shared<FileInstanceLock>(path + u'/' + stem + QStringLiteral(".lock")),
            std::make_shared<LocalSocketNotificationCenter>(path + u'/' + stem + QStringLiteral(".socket"), scheduler)};
}

} // namespace sorvel::runtime
