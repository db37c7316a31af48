#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSize>

namespace testing_support {

// An X server of the test's own (Xvfb with XTEST and XInput2), so that taking it away leaves the shared test
// desktop alone. The server picks a free display number itself and says which once it accepts connections, so two
// test runs never meet on one number, nor on a lock left by a server that was killed. It does not reset when its last
// client leaves, so a probe's disconnecting cannot take it from a connection still to come.
class X11PrivateServer {
public:
    explicit X11PrivateServer(QSize screen = QSize(640, 480));
    ~X11PrivateServer();
    X11PrivateServer(const X11PrivateServer &) = delete;
    X11PrivateServer &operator=(const X11PrivateServer &) = delete;

    // True once the server accepts connections.
    bool isReady() const { return !m_name.isEmpty(); }
    // The display name (":N"), empty if the server did not come up.
    const QByteArray &name() const { return m_name; }
    // What the server printed on its way out when it did not come up, for the test's message.
    const QByteArray &startErrors() const { return m_startErrors; }

    // Ends the server at once, as a crashed display or a logout does.
    void crash();

private:
    QProcess m_process;
    QByteArray m_name;
    QByteArray m_startErrors;
};

} // namespace testing_support
