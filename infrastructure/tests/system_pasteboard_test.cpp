/*
 * Checks the desktop clipboard wrapper and the thread-pool executor that clipboard work can run
 * on. The first test writes through the wrapper and reads back both through it and through Qt's
 * own clipboard; the second records which thread runs each of the two callbacks.
 */
#include "sorvel/infrastructure/system_pasteboard.h"

#include "foundation/wall_clock.h"
#include "sorvel/core/app_configuration.h"
#include "sorvel/infrastructure/background_executor.h"
#include "sorvel/infrastructure/gestures_import_export_service.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace sorvel;

TEST(SystemPasteboard, WritesDeclaredTypesToTheDesktopClipboardAndReadsThemBack) {
    SystemPasteboard pasteboard;
    const auto &plain = AppConfiguration::Import::plainTextTypeIdentifier;
    const auto &own = AppConfiguration::Import::sorvelUTTypeIdentifier;
    pasteboard.declareTypes({plain, own}, nullptr);
    EXPECT_TRUE(pasteboard.setString(QStringLiteral("{\"text\": true}"), plain));
    // The accented letter takes two bytes in UTF-8, so the byte comparison below would expose
    // another encoding.
    EXPECT_TRUE(pasteboard.setString(QStringLiteral("{\"own\": \"é\"}"), own));
    EXPECT_FALSE(pasteboard.setString(QStringLiteral("undeclared"), AppConfiguration::Import::jsonTypeIdentifier));

    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("{\"text\": true}"));
    EXPECT_EQ(pasteboard.string(plain), QStringLiteral("{\"text\": true}"));
    EXPECT_EQ(pasteboard.data(own), QStringLiteral("{\"own\": \"é\"}").toUtf8());
    EXPECT_FALSE(pasteboard.data(AppConfiguration::Import::jsonTypeIdentifier));

    // A new declaration starts over: the type left out must lose the content it had.
    pasteboard.declareTypes({plain}, nullptr);
    EXPECT_FALSE(pasteboard.data(own));
}

TEST(ThreadPoolBackgroundExecutor, RunsWorkElsewhereAndReportsOnTheGuiThread) {
    ThreadPoolBackgroundExecutor executor;
    const auto *guiThread = QThread::currentThread();
    const QThread *workThread = nullptr;
    const QThread *doneThread = nullptr;
    executor.execute([&] { workThread = QThread::currentThread(); }, [&] { doneThread = QThread::currentThread(); });
    // Waiting for the pool blocks this thread, so the completion callback can run here only once
    // events are processed. Both steps are needed, in this order, before the captured pointers are
    // compared.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_NE(workThread, guiThread);
    EXPECT_EQ(doneThread, guiThread);
}
