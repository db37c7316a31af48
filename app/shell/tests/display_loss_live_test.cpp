#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An X server of the test's own, so that taking it away leaves the shared test desktop alone.
class PrivateXServer {
public:
    PrivateXServer() {
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("640x480x24"), QStringLiteral("+extension"), QStringLiteral("XTEST"),
                         QStringLiteral("+extension"), QStringLiteral("XInputExtension")});
        if (!m_process.waitForStarted(10000)) {
            return;
        }
        // The server writes its display number once it accepts connections.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        bool ok = false;
        const int number = m_process.readLine().trimmed().toInt(&ok);
        if (ok) {
            m_name = QStringLiteral(":%1").arg(number);
        }
    }
    ~PrivateXServer() { crash(); }

    const QString &name() const { return m_name; }

    // Ends the server at once, as a crashed display or a logout does.
    void crash() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    QString m_name;
};

TEST(DisplayLossLiveTest, AChangeMadeJustBeforeTheXServerDiesIsSaved) {
    PrivateXServer server;
    ASSERT_FALSE(server.name().isEmpty()) << "Xvfb started";
    QTemporaryDir home;
    const QString settingsPath = home.filePath(QStringLiteral("Sorvel.conf"));
    const QString gestureName = QStringLiteral("Made just before the display went away");

    QProcess saver;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    saver.setProcessEnvironment(environment);
    saver.start(QStringLiteral(DISPLAY_LOSS_SAVER_PATH), {settingsPath, gestureName});
    ASSERT_TRUE(saver.waitForStarted(10000));
    while (!saver.canReadLine() && saver.waitForReadyRead(30000)) {
    }
    const QByteArray said = saver.readLine().trimmed();
    ASSERT_EQ(said, QByteArray("changed")) << saver.readAllStandardError().toStdString();
    ASSERT_FALSE(QSettings(settingsPath, QSettings::IniFormat)
                     .value(QStringLiteral("stores.registeredGestures"))
                     .toByteArray()
                     .contains(gestureName.toUtf8()))
        << "the change waits for its debounced save";

    server.crash();
    const bool ended = saver.waitForFinished(30000);
    if (!ended) {
        saver.kill();
        saver.waitForFinished(5000);
    }
    const QString errors = QString::fromLocal8Bit(saver.readAllStandardError());
    ASSERT_TRUE(ended) << "the program ends once its display is gone";
    EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
    EXPECT_TRUE(QSettings(settingsPath, QSettings::IniFormat)
                    .value(QStringLiteral("stores.registeredGestures"))
                    .toByteArray()
                    .contains(gestureName.toUtf8()))
        << errors.toStdString();
}

} // namespace
