#pragma once

#include "permissions_dashboard/permissions_alert_presenting.h"

#include "sorvel/core/string_lookup.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace sorvel::doubles {

// Texts held in memory per table; answers the key for anything else, as a real table does.
class MapStringLookup final : public StringLookup {
public:
    MapStringLookup() = default;
    MapStringLookup(const QString &table, QHash<QString, QString> texts) { m_tables.insert(table, std::move(texts)); }

    void insert(const QString &table, const QString &key, const QString &text) { m_tables[table].insert(key, text); }

    QString string(const QString &key, const QString &table) const override {
        return m_tables.value(table).value(key, key);
    }

private:
    QHash<QString, QHash<QString, QString>> m_tables;
};

// Records every alert; the test dismisses the last one as the user would.
class RecordingAlertPresenter final : public PermissionsAlertPresenting {
public:
    struct Alert {
        QString title;
        QString message;
        QString dismissLabel;
    };

    QList<Alert> alerts;

    void present(QWidget *, const QString &title, const QString &message, const QString &dismissLabel,
                 std::function<void()> dismissed) override {
        alerts.append({title, message, dismissLabel});
        m_dismissed = std::move(dismissed);
    }

    bool isShowing() const { return static_cast<bool>(m_dismissed); }

    void dismiss() {
        if (auto dismissed = std::exchange(m_dismissed, nullptr)) {
            dismissed();
        }
    }

private:
    std::function<void()> m_dismissed;
};

} // namespace sorvel::doubles
