#include "sorvel/core/log_channel.h"

#include <QLoggingCategory>

namespace sorvel {

QString logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return QStringLiteral("debug");
    case LogLevel::info:
        return QStringLiteral("info");
    case LogLevel::notice:
        return QStringLiteral("notice");
    case LogLevel::warning:
        return QStringLiteral("warning");
    case LogLevel::error:
        return QStringLiteral("error");
    }
    return {};
}

namespace {

// Qt keeps a pointer to the category name, so the categories have static storage. Debug lines are off unless the
// logging rules turn them on: Qt would otherwise write one to stderr for every gesture run.
const QLoggingCategory &categoryFor(const QString &channel) {
    static const QLoggingCategory storage("sorvel.storage", QtInfoMsg);
    static const QLoggingCategory overlay("sorvel.overlay", QtInfoMsg);
    static const QLoggingCategory permissions("sorvel.permissions", QtInfoMsg);
    static const QLoggingCategory other("sorvel", QtInfoMsg);
    if (channel == QLatin1String("storage")) {
        return storage;
    }
    if (channel == QLatin1String("overlay")) {
        return overlay;
    }
    if (channel == QLatin1String("permissions")) {
        return permissions;
    }
    return other;
}

// Lines carry names and identifiers that come from outside (imported files, other applications' windows): a line
// break or a terminal escape in one of them must not start a forged line or restyle the terminal, so control
// characters are written as visible escapes.
QString printable(const QString &message) {
    QString result;
    result.reserve(message.size());
    for (const QChar c : message) {
        const auto code = c.unicode();
        if (code == u'\n') {
            result += QStringLiteral("\\n");
        } else if (code == u'\r') {
            result += QStringLiteral("\\r");
        } else if (code == u'\t') {
            result += QStringLiteral("\\t");
        } else if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029) {
            result += QStringLiteral("\\u{%1}").arg(code, 0, 16);
        } else {
            result += c;
        }
    }
    return result;
}

std::shared_ptr<LogSink> qtSink() {
    // Stateless, so one instance serves every channel.
    static const auto sink = std::make_shared<QtLogSink>();
    return sink;
}

} // namespace

bool QtLogSink::isEnabled(LogLevel level, const QString &channel) const {
    const auto &category = categoryFor(channel);
    switch (level) {
    case LogLevel::debug:
        return category.isDebugEnabled();
    case LogLevel::info:
    case LogLevel::notice:
        return category.isInfoEnabled();
    case LogLevel::warning:
        return category.isWarningEnabled();
    case LogLevel::error:
        return category.isCriticalEnabled();
    }
    return false;
}

void QtLogSink::write(LogLevel level, const QString &channel, const QString &text) {
    if (!isEnabled(level, channel)) {
        return;
    }
    const auto &category = categoryFor(channel);
    const QString message = printable(text);
    const QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
    switch (level) {
    case LogLevel::debug:
        logger.debug().noquote() << message;
        break;
    case LogLevel::info:
    case LogLevel::notice:
        logger.info().noquote() << message;
        break;
    case LogLevel::warning:
        logger.warning().noquote() << message;
        break;
    case LogLevel::error:
        logger.critical().noquote() << message;
        break;
    }
}

LogChannel SorvelLogger::storage() {
    return LogChannel(QStringLiteral("storage"), qtSink());
}
LogChannel SorvelLogger::overlay() {
    return LogChannel(QStringLiteral("overlay"), qtSink());
}
LogChannel SorvelLogger::permissions() {
    return LogChannel(QStringLiteral("permissions"), qtSink());
}

} // namespace sorvel
