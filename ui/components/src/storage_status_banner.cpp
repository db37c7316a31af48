/*
 * Turns the state of the settings storage into banner text, one message per problem. The status
 * object is the only source: each notification makes refresh build all lines anew, and no lines
 * means a hidden banner. The dismiss click goes to the status object, not to the banner.
 */
#include "sorvel/ui/storage_status_banner.h"

#include "sorvel/ui/banner_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace sorvel::ui {

namespace {

// Inside the class the member text() hides this helper, so calls there need the ui:: prefix.
QString text(const StringLookup &strings, const QString &key) {
    return strings.string(key, QStringLiteral("Shared"));
}

} // namespace

StorageStatusBanner::StorageStatusBanner(StorageStatus &status, std::shared_ptr<const StringLookup> strings,
                                         QWidget *parent)
    : QFrame(parent), m_status(status), m_strings(std::move(strings)) {
    setObjectName(QStringLiteral("storage-status-banner"));
    const auto parts = buildBannerStrip(*this, ui::text(*m_strings, QStringLiteral("storage.banner.dismiss")));
    m_label = parts.label;
    m_dismiss = parts.dismiss;
    m_dismiss->setObjectName(QStringLiteral("storage-status-banner-dismiss"));
    connect(m_dismiss, &QPushButton::clicked, this, [this] { m_status.dismissKeptAsideNotices(); });

    m_observation = m_status.observe([this] { refresh(); });
    refresh();
}

QString StorageStatusBanner::text() const {
    // Depends on the banner's own hidden flag, not on whether its window is on screen.
    return isHidden() ? QString() : m_label->text();
}

void StorageStatusBanner::refresh() {
    QStringList lines;
    if (const auto failure = m_status.saveFailure()) {
        lines.append(ui::text(*m_strings, QStringLiteral("storage.banner.saveFailed")).arg(*failure));
    }
    if (const auto &file = m_status.settingsFileKeptAside()) {
        using Reading = StorageStatus::KeptAsideSettingsFile::Reading;
        switch (file->reading) {
        case Reading::readInPart:
            lines.append(ui::text(*m_strings, QStringLiteral("storage.banner.settingsKeptAside")).arg(file->keptAt));
            break;
        case Reading::readWhole:
            lines.append(ui::text(*m_strings, QStringLiteral("storage.banner.settingsCopiedAside")).arg(file->keptAt));
            break;
        case Reading::notRead:
            // Both values go in through one arg call, so a "%2" inside the reason is not taken for
            // a placeholder.
            lines.append(
                ui::text(*m_strings, QStringLiteral("storage.banner.settingsNotRead")).arg(file->reason, file->keptAt));
            break;
        }
    }
    for (const auto &kept : m_status.unreadableDataKeptAside()) {
        // Any place other than "applications" gets the gestures message.
        const auto key = kept.place == QStringLiteral("applications")
                             ? QStringLiteral("storage.banner.applicationsKeptAside")
                             : QStringLiteral("storage.banner.gesturesKeptAside");
        lines.append(ui::text(*m_strings, key).arg(kept.backupKey, kept.settingsFile));
    }
    // A save failure alone shows its line without a button; the button needs something kept aside.
    m_dismiss->setVisible(m_status.settingsFileKeptAside().has_value() ||
                          !m_status.unreadableDataKeptAside().isEmpty());
    m_label->setText(lines.join(QLatin1Char('\n')));
    setVisible(!lines.isEmpty());
}

} // namespace sorvel::ui
