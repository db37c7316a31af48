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

std::shared_ptr<LogSink> qtSink() {
    // Stateless, so one instance serves every channel.
    static const auto sink = std::make_shared<QtLogSink>();
    return sink;
}

} // namespace

void QtLogSink::write(LogLevel level, const QString &channel, const QString &message) {
    const auto &category = categoryFor(channel);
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
