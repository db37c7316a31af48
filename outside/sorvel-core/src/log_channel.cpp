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

// Qt keeps a pointer to the category name, so the categories have static storage.
const QLoggingCategory &categoryFor(const QString &channel) {
    static const QLoggingCategory storage("sorvel.storage");
    static const QLoggingCategory overlay("sorvel.overlay");
    static const QLoggingCategory permissions("sorvel.permissions");
    static const QLoggingCategory other("sorvel");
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

void QtLogSink::write(LogLevel level, const QString &channel, const QString &text) {
    const auto &category = categoryFor(channel);
    const QString message = printable(text);
    const QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
    switch (level) {
    case LogLevel::debug:
        if (category.isDebugEnabled()) {
            logger.debug().noquote() << message;
        }
        break;
    case LogLevel::info:
    case LogLevel::notice:
        if (category.isInfoEnabled()) {
            logger.info().noquote() << message;
        }
        break;
    case LogLevel::warning:
        if (category.isWarningEnabled()) {
            logger.warning().noquote() << message;
        }
        break;
    case LogLevel::error:
        if (category.isCriticalEnabled()) {
            logger.critical().noquote() << message;
        }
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
