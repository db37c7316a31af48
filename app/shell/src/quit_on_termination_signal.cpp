/*
 * Turns SIGTERM, SIGINT and SIGHUP into an ordinary quit. The handler only writes a byte to a
 * socket pair, because little else is allowed inside a signal handler; the notifier at the other
 * end then calls quit() from the event loop.
 */
#include "shell/quit_on_termination_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sorvel::shell {

namespace {

int signalPipe[2] = {-1, -1};
const int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

QuitOnTerminationSignal::QuitOnTerminationSignal(QObject *parent) : QObject(parent) {
    // The pair is shared by the process: a second object made while one is active gets no
    // notifier, and its destructor then leaves the first one's handlers alone.
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [] {
        char buffer[16];
        while (::read(signalPipe[0], buffer, sizeof(buffer)) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : quitSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

QuitOnTerminationSignal::~QuitOnTerminationSignal() {
    if (!m_notifier) {
        return;
    }
    // Handlers go first, so none writes to a closed socket.
    for (int signalNumber : quitSignals) {
        std::signal(signalNumber, SIG_DFL);
    }
    m_notifier.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

} // namespace sorvel::shell
