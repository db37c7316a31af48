/*
 * Takes a private X server away from a helper process that holds an unsaved change, and checks
 * that the change still reaches the settings file. The helper is a process of its own because
 * losing the display ends it. Its standard output tells when the change is made; the settings file
 * is read before and after the crash.
 */
#include "testing/x11_private_server.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DisplayLossLiveTest, AChangeMadeJustBeforeTheXServerDiesIsSaved) {
    testing_support::X11PrivateServer server;
    ASSERT_TRUE(server.isReady()) << server.startErrors().toStdString();
    QTemporaryDir home;
    const QString settingsPath = home.filePath(QStringLiteral("Sorvel.conf"));
    const QString gestureName = QStringLiteral("Made just before the display went away");

    QProcess saver;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.name()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    saver.setProcessEnvironment(environment);
    saver.start(QStringLiteral(DISPLAY_LOSS_SAVER_PATH), {settingsPath, gestureName});
    ASSERT_TRUE(saver.waitForStarted(10000));
    // Data may arrive in pieces, so this waits for a whole line. It also ends on a timeout or when
    // the helper exits; the line is then incomplete or empty and the assertion below fails.
    while (!saver.canReadLine() && saver.waitForReadyRead(30000)) {
    }
    const QByteArray said = saver.readLine().trimmed();
    ASSERT_EQ(said, QByteArray("changed")) << saver.readAllStandardError().toStdString();
    // Without this check, a save made before the crash would satisfy the last expectation too.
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
    // Reading empties the buffer, so the text is kept once for both messages below.
    const QString errors = QString::fromLocal8Bit(saver.readAllStandardError()) +
                           QStringLiteral("\n(ended %1 with %2)")
                               .arg(saver.exitStatus() == QProcess::CrashExit ? QStringLiteral("by a signal")
                                                                              : QStringLiteral("normally"))
                               .arg(saver.exitCode());
    ASSERT_TRUE(ended) << "the program ends once its display is gone";
    EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
    EXPECT_TRUE(QSettings(settingsPath, QSettings::IniFormat)
                    .value(QStringLiteral("stores.registeredGestures"))
                    .toByteArray()
                    .contains(gestureName.toUtf8()))
        << errors.toStdString();
}

} // namespace
