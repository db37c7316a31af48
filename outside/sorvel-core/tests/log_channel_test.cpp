/*
 * Checks what QtLogSink passes on to Qt's message handler when a LogChannel writes through it.
 * Both tests install capture as the handler, point capturedLines at a list of their own, log, and
 * put the previous handler back. Handler and pointer are shared by the whole process, so they have
 * to be undone before the local list goes out of scope.
 */
#include "sorvel/core/log_channel.h"

#include <QLoggingCategory>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

using namespace sorvel;

namespace {
QStringList *capturedLines = nullptr;

void capture(QtMsgType, const QMessageLogContext &, const QString &message) {
    if (capturedLines) {
        capturedLines->append(message);
    }
}
} // namespace

TEST(QtLogSink, ControlCharactersFromOutsideCannotForgeLinesOrEscapeSequences) {
    QStringList lines;
    capturedLines = &lines;
    const auto previous = qInstallMessageHandler(capture);
    const LogChannel channel(QStringLiteral("storage"), std::make_shared<QtLogSink>());

    channel.warning(QStringLiteral("Duplicate app registration attempted: a\n[critical] forged\r\x1b[31mred\u2028é"));

    // Put back before the ASSERT below, which leaves the test when it fails and would skip the
    // restore.
    qInstallMessageHandler(previous);
    capturedLines = nullptr;
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0),
              QStringLiteral("Duplicate app registration attempted: a\\n[critical] forged\\r\\u{1b}[31mred\\u{2028}é"));
}

// A normal run shows info and above; debug lines, and the work of making them, only when the rules ask for them.
TEST(QtLogSink, DebugLinesAreOffUntilTheLoggingRulesTurnThemOn) {
    QStringList lines;
    capturedLines = &lines;
    const auto previous = qInstallMessageHandler(capture);
    const LogChannel channel(QStringLiteral("storage"), std::make_shared<QtLogSink>());
    // Counts how often the message is built: 0 while debug is off, 1 once the rule turns it on.
    int made = 0;
    const auto message = [&made] {
        ++made;
        return QStringLiteral("made");
    };

    channel.debug(message);
    channel.debug(QStringLiteral("plain debug"));
    channel.info(QStringLiteral("info"));
    EXPECT_EQ(made, 0);
    EXPECT_EQ(lines, QStringList{QStringLiteral("info")});

    QLoggingCategory::setFilterRules(QStringLiteral("sorvel.*.debug=true"));
    channel.debug(message);
    // Filter rules hold for the whole process, so the one set above is taken back before later
    // tests run.
    QLoggingCategory::setFilterRules(QString());

    qInstallMessageHandler(previous);
    capturedLines = nullptr;
    EXPECT_EQ(made, 1);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("info"), QStringLiteral("made")}));
}
