#pragma once

#include <QString>

#include <memory>

namespace sorvel {

enum class LogLevel { debug, info, notice, warning, error };

QString logLevelName(LogLevel level);

// Where log lines go. The product writes through Qt's logging; tests record.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, const QString &channel, const QString &message) = 0;
};

// A named log channel. A default-made or `disabled()` channel drops every line.
class LogChannel {
public:
    LogChannel() = default;
    LogChannel(QString name, std::shared_ptr<LogSink> sink) : m_name(std::move(name)), m_sink(std::move(sink)) {}

    static LogChannel disabled() { return LogChannel(); }

    const QString &name() const { return m_name; }
    bool isEnabled() const { return m_sink != nullptr; }

    void log(LogLevel level, const QString &message) const {
        if (m_sink) {
            m_sink->write(level, m_name, message);
        }
    }
    void debug(const QString &message) const { log(LogLevel::debug, message); }
    void info(const QString &message) const { log(LogLevel::info, message); }
    void notice(const QString &message) const { log(LogLevel::notice, message); }
    void warning(const QString &message) const { log(LogLevel::warning, message); }
    void error(const QString &message) const { log(LogLevel::error, message); }

private:
    QString m_name;
    std::shared_ptr<LogSink> m_sink;
};

// Writes through Qt's message handler under the category "sorvel.<channel>"; notice goes out as info and error as
// critical, with the level named in the line. Control characters (line breaks, escapes) are written as visible
// escapes, so every message stays one line of its own.
class QtLogSink final : public LogSink {
public:
    void write(LogLevel level, const QString &channel, const QString &message) override;
};

// The program's log channels.
struct SorvelLogger {
    static LogChannel storage();
    static LogChannel overlay();
    static LogChannel permissions();
};

} // namespace sorvel
