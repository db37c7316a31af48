#pragma once

#include <QString>

#include <concepts>
#include <memory>

namespace sorvel {

enum class LogLevel { debug, info, notice, warning, error };

QString logLevelName(LogLevel level);

// Where log lines go. The product writes through Qt's logging; tests record.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, const QString &channel, const QString &message) = 0;
    // Whether a line of `level` on `channel` would go anywhere; a line that would not is never composed.
    virtual bool isEnabled(LogLevel, const QString &) const { return true; }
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
    bool isEnabled(LogLevel level) const { return m_sink && m_sink->isEnabled(level, m_name); }
    void debug(const QString &message) const { log(LogLevel::debug, message); }
    // The message is made only when debug lines are wanted: most runs never show them, and making one may cost
    // more than the work it describes.
    template <typename MakeMessage>
    requires std::invocable<MakeMessage> && std::convertible_to<std::invoke_result_t<MakeMessage>, QString>
    void debug(MakeMessage &&makeMessage) const {
        if (isEnabled(LogLevel::debug)) {
            m_sink->write(LogLevel::debug, m_name, makeMessage());
        }
    }
    void info(const QString &message) const { log(LogLevel::info, message); }
    void notice(const QString &message) const { log(LogLevel::notice, message); }
    void warning(const QString &message) const { log(LogLevel::warning, message); }
    void error(const QString &message) const { log(LogLevel::error, message); }

private:
    QString m_name;
    std::shared_ptr<LogSink> m_sink;
};

// Writes through Qt's message handler under the category "sorvel.<channel>"; notice goes out as info and error as
// critical, with the level named in the line. The categories show info and above unless the logging rules say
// otherwise (QT_LOGGING_RULES="sorvel.*.debug=true" adds the debug lines). Control characters (line breaks, escapes)
// are written as visible escapes, so every message stays one line of its own.
class QtLogSink final : public LogSink {
public:
    void write(LogLevel level, const QString &channel, const QString &message) override;
    bool isEnabled(LogLevel level, const QString &channel) const override;
};

// The program's log channels.
struct SorvelLogger {
    static LogChannel storage();
    static LogChannel overlay();
    static LogChannel permissions();
};

} // namespace sorvel
