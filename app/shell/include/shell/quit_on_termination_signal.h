#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace sorvel::shell {

// Turns SIGTERM, SIGINT and SIGHUP (the session ending, a service manager stopping the program, Ctrl+C) into an
// orderly quit of the event loop, so that pending saves are written as on any other quit. The signal handler only
// writes a byte to a pipe; the quit happens on the GUI thread.
class QuitOnTerminationSignal final : public QObject {
public:
    explicit QuitOnTerminationSignal(QObject *parent = nullptr);
    ~QuitOnTerminationSignal() override;

    bool isInstalled() const { return m_notifier != nullptr; }

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace sorvel::shell
