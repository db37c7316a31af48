#include "shell/permissions_window_factory.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel::shell {

QList<PermissionsDashboardItem> PermissionsWindowFactory::dashboardItems() {
    using grantel::PermissionType;
    return {
        {PermissionType::accessibility(), QStringLiteral("shared.permissions.accessibility.title"),
         QStringLiteral("shared.permissions.accessibility.description"), std::nullopt},
        {PermissionType::screenRecording(), QStringLiteral("shared.permissions.screenrecording.title"),
         QStringLiteral("shared.permissions.screenrecording.description"), QStringLiteral("display")},
        {PermissionType::notifications(), QStringLiteral("shared.permissions.notifications.title"),
         QStringLiteral("shared.permissions.notifications.description"), std::nullopt},
        {PermissionType::inputMonitoring(), QStringLiteral("shared.permissions.inputmonitoring.title"),
         QStringLiteral("shared.permissions.inputmonitoring.description"), std::nullopt},
        {PermissionType::automation(), QStringLiteral("shared.permissions.automation.title"),
         QStringLiteral("shared.permissions.automation.description"), QStringLiteral("gearshape.2")},
    };
}

bool PermissionsWindowFactory::isGranted(const grantel::SystemPermissionsStoreProtocol &store,
                                         const grantel::PermissionType &type) {
    switch (type.kind()) {
    case grantel::PermissionType::Kind::accessibility:
        return store.accessibilityGranted();
    case grantel::PermissionType::Kind::screenRecording:
        return store.screenRecordingGranted();
    case grantel::PermissionType::Kind::notifications:
        return store.notificationsGranted();
    case grantel::PermissionType::Kind::inputMonitoring:
        return store.inputMonitoringGranted();
    case grantel::PermissionType::Kind::automation:
        return store.automationGranted();
    default:
        return false;
    }
}

namespace {

class PermissionsPane final : public QWidget {
public:
    PermissionsPane(std::shared_ptr<grantel::SystemPermissionsStoreProtocol> store,
                    std::shared_ptr<const StringLookup> strings)
        : m_store(std::move(store)), m_strings(std::move(strings)) {
        setObjectName(QStringLiteral("permissions-dashboard"));
        setWindowTitle(
            m_strings->string(QStringLiteral("app.window.permissions.title"), QStringLiteral("Localizable")));
        auto *layout = new QVBoxLayout(this);
        auto *form = new QFormLayout();
        layout->addLayout(form);
        for (const auto &item : PermissionsWindowFactory::dashboardItems()) {
            auto *title = new QLabel(text(item.titleKey), this);
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            auto *status = new QLabel(this);
            status->setObjectName(QStringLiteral("permissions-status-") + item.type.stableIdentifier());
            auto *description = new QLabel(text(item.descriptionKey), this);
            description->setWordWrap(true);
            description->setEnabled(false);
            form->addRow(title, status);
            form->addRow(QString(), description);
            m_rows.append({item.type, status});
        }
        auto *refresh = new QPushButton(text(QStringLiteral("shared.permissions.action.refresh")), this);
        refresh->setObjectName(QStringLiteral("permissions-refresh"));
        layout->addStretch();
        layout->addWidget(refresh, 0, Qt::AlignRight);
        connect(refresh, &QPushButton::clicked, this, [this] { m_store->refreshAll(); });
        m_observation = m_store->observeChanges([this] { updateRows(); });
        updateRows();
        resize(600, 520);
    }

private:
    struct Row {
        grantel::PermissionType type;
        QLabel *status;
    };
    QString text(const QString &key) const { return m_strings->string(key, QStringLiteral("Shared")); }
    void updateRows() {
        for (const auto &row : m_rows) {
            const bool granted = PermissionsWindowFactory::isGranted(*m_store, row.type);
            row.status->setText(granted ? QStringLiteral("✓") : QStringLiteral("✗"));
        }
    }

    std::shared_ptr<grantel::SystemPermissionsStoreProtocol> m_store;
    std::shared_ptr<const StringLookup> m_strings;
    QList<Row> m_rows;
    foundation::ObservationToken m_observation;
};

} // namespace

std::unique_ptr<QWidget>
PermissionsWindowFactory::makeDashboard(std::shared_ptr<grantel::SystemPermissionsStoreProtocol> store,
                                        std::shared_ptr<const StringLookup> strings) {
    return std::make_unique<PermissionsPane>(std::move(store), std::move(strings));
}

} // namespace sorvel::shell
