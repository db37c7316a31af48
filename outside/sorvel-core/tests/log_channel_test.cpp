#include "sorvel/core/log_channel.h"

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

    qInstallMessageHandler(previous);
    capturedLines = nullptr;
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0),
              QStringLiteral("Duplicate app registration attempted: a\\n[critical] forged\\r\\u{1b}[31mred\\u{2028}é"));
}
