#pragma once

#include "tavlo/geometry.h"
#include "tavlo/window_list_provider.h"

#include <QHash>
#include <QList>

#include <optional>

namespace tavlo::testing {

// A window entry as the live list would give it; unset fields are left out of the entry.
struct WindowEntrySpec {
    std::optional<qint64> layer = 0;
    std::optional<Rect> bounds;
    std::optional<qint32> ownerPID;
    std::optional<quint32> number;
    std::optional<QString> ownerName;
    std::optional<QString> title;
    std::optional<bool> minimized;

    WindowListEntry entry() const;
};

// Answers a fixed list (or none) and records what it was asked.
class FakeWindowListProvider final : public WindowListProvider {
public:
    explicit FakeWindowListProvider(std::optional<QList<WindowListEntry>> entries = QList<WindowListEntry>{})
        : m_entries(std::move(entries)) {}

    std::optional<QList<WindowListEntry>> list(WindowListOptions options, quint32 id) const override;

    void setEntries(std::optional<QList<WindowListEntry>> entries) { m_entries = std::move(entries); }
    int calls() const { return m_calls; }
    WindowListOptions lastOptions() const { return m_lastOptions; }
    quint32 lastId() const { return m_lastId; }

private:
    std::optional<QList<WindowListEntry>> m_entries;
    mutable int m_calls = 0;
    mutable WindowListOptions m_lastOptions = 0;
    mutable quint32 m_lastId = 0;
};

// A process-to-application table that records every question.
class TableBundleIdentifierProvider final : public BundleIdentifierProvider {
public:
    explicit TableBundleIdentifierProvider(QHash<qint32, QString> table = {}) : m_table(std::move(table)) {}

    std::optional<QString> bundleIdentifier(qint32 processIdentifier) const override;

    const QList<qint32> &asked() const { return m_asked; }

private:
    QHash<qint32, QString> m_table;
    mutable QList<qint32> m_asked;
};

} // namespace tavlo::testing
