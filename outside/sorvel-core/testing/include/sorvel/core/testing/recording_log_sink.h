#pragma once

#include "sorvel/core/log_channel.h"

#include <QList>
#include <QString>

#include <memory>

namespace sorvel::testing {

// Records every line written to the channels made from it.
class RecordingLogSink final : public LogSink {
public:
    struct Entry {
        LogLevel level;
        QString channel;
        QString message;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    void write(LogLevel level, const QString &channel, const QString &message) override {
        m_entries.append(Entry{level, channel, message});
    }
    bool isEnabled(LogLevel level, const QString &) const override { return level >= m_lowest; }
    // Lines below `level` are reported as unwanted, as a run without debug output would.
    void showFrom(LogLevel level) { m_lowest = level; }

    const QList<Entry> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

    // Messages of one level, in order.
    QStringList messages(LogLevel level) const {
        QStringList result;
        for (const auto &entry : m_entries) {
            if (entry.level == level) {
                result.append(entry.message);
            }
        }
        return result;
    }
    QStringList messages() const {
        QStringList result;
        for (const auto &entry : m_entries) {
            result.append(entry.message);
        }
        return result;
    }

private:
    QList<Entry> m_entries;
    LogLevel m_lowest = LogLevel::debug;
};

// A channel that records into a sink the test keeps.
struct RecordingLog {
    std::shared_ptr<RecordingLogSink> sink = std::make_shared<RecordingLogSink>();
    LogChannel channel(const QString &name = QStringLiteral("storage")) const { return LogChannel(name, sink); }
};

} // namespace sorvel::testing
