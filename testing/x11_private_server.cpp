#include "testing/x11_private_server.h"

#include <QStringList>

namespace testing_support {

namespace {
// Generous: a sanitizer build on a loaded machine can take many seconds to bring a server up.
constexpr int startTimeoutMs = 60000;
} // namespace

X11PrivateServer::X11PrivateServer(QSize screen) {
    const QString geometry = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
    // The display number comes on standard output, which is the descriptor 1 the server is told to write it to.
    m_process.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     geometry, QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                     QStringLiteral("+extension"), QStringLiteral("XTEST"), QStringLiteral("+extension"),
                     QStringLiteral("XInputExtension")});
    if (!m_process.waitForStarted(startTimeoutMs)) {
        m_startErrors = m_process.errorString().toUtf8();
        return;
    }
    while (!m_process.canReadLine() && m_process.waitForReadyRead(startTimeoutMs)) {
    }
    bool isNumber = false;
    const int number = m_process.readLine().trimmed().toInt(&isNumber);
    if (isNumber && number >= 0) {
        m_name = ":" + QByteArray::number(number);
        return;
    }
    crash();
    m_startErrors = m_process.readAllStandardError();
}

X11PrivateServer::~X11PrivateServer() {
    crash();
}

void X11PrivateServer::crash() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

} // namespace testing_support
