/*
 * Feeds storage reports into a status object and checks what the banner bound to it says, when its
 * dismiss button is offered, and what dismissing clears. Text lookups are replaced by ones that
 * echo the key with placeholders, so the expected strings show which text was chosen and which
 * value filled it. A failed save is ended by a later successful one, whereas reports about data
 * kept aside stay until dismissed, which removes them from the status too.
 */
#include "sorvel/ui/storage_status_banner.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace sorvel;

namespace {

// Answers the key with its one placeholder, so the test sees which text was used for what.
class KeyLookup final : public StringLookup {
public:
    // The second argument is ignored. "storage.banner.saveFailed" comes back with " %1" behind it,
    // and the banner then puts the failure's reason in place of the placeholder.
    QString string(const QString &key, const QString &) const override { return key + QStringLiteral(" %1"); }
};

} // namespace

TEST(StorageStatusBanner, SaysWhatWentWrongWhileItMattersAndNothingOtherwise) {
    StorageStatus status;
    ui::StorageStatusBanner banner(status, std::make_shared<KeyLookup>());
    auto *dismiss = banner.findChild<QPushButton *>(QStringLiteral("storage-status-banner-dismiss"));
    ASSERT_NE(dismiss, nullptr);
    EXPECT_TRUE(banner.isHidden());

    status.reportSaveFailed(QStringLiteral("gestures"), QStringLiteral("The folder is read-only."));
    EXPECT_EQ(banner.text(), u"storage.banner.saveFailed The folder is read-only.");
    EXPECT_TRUE(dismiss->isHidden()) << "a failed save goes only when a save goes through";
    // Names the same store as the failure above, which is what clears it.
    status.reportSaved(QStringLiteral("gestures"));
    EXPECT_TRUE(banner.isHidden());

    // The reason given last does not show up in the expected text: with a single placeholder, only
    // the path is filled in.
    status.reportSettingsFileKeptAside({StorageStatus::KeptAsideSettingsFile::Reading::readInPart,
                                        QStringLiteral("/home/u/.config/Sorvel/Sorvel.conf.damaged-1"),
                                        QStringLiteral("it holds binary data")});
    EXPECT_EQ(banner.text(), u"storage.banner.settingsKeptAside /home/u/.config/Sorvel/Sorvel.conf.damaged-1");
    EXPECT_FALSE(dismiss->isHidden());
    dismiss->click();
    EXPECT_TRUE(banner.isHidden());
    // Dismissing must empty the status, not just hide the widget.
    EXPECT_FALSE(status.settingsFileKeptAside());
}

TEST(StorageStatusBanner, TellsASettingsFileReadWholeOrInPartFromOneNotReadAtAll) {
    using Reading = StorageStatus::KeptAsideSettingsFile::Reading;
    // Answers the key with two placeholders, so that both the reason and the place show.
    class TwoPlaceholders final : public StringLookup {
    public:
        QString string(const QString &key, const QString &) const override { return key + QStringLiteral(" %1 %2"); }
    };
    // Where the file was read, wholly or in part, only the path is filled in and "%2" stays
    // visible. For notRead, the reason takes the first placeholder and the path the second.
    const struct {
        Reading reading;
        const char16_t *shown;
    } rows[] = {
        {Reading::readInPart, u"storage.banner.settingsKeptAside /k %2"},
        {Reading::readWhole, u"storage.banner.settingsCopiedAside /k %2"},
        {Reading::notRead, u"storage.banner.settingsNotRead Sorvel has no permission to read it /k"},
    };
    // A new status and banner for each row keep one report from affecting the next.
    for (const auto &row : rows) {
        StorageStatus status;
        ui::StorageStatusBanner banner(status, std::make_shared<TwoPlaceholders>());
        status.reportSettingsFileKeptAside(
            {row.reading, QStringLiteral("/k"), QStringLiteral("Sorvel has no permission to read it")});
        EXPECT_EQ(banner.text(), QString::fromUtf16(row.shown));
    }
}

TEST(StorageStatusBanner, TellsWhatStoredDataWasKeptAsideAndWhereUntilDismissed) {
    StorageStatus status;
    ui::StorageStatusBanner banner(status, std::make_shared<KeyLookup>());
    auto *dismiss = banner.findChild<QPushButton *>(QStringLiteral("storage-status-banner-dismiss"));
    ASSERT_NE(dismiss, nullptr);
    const QString file = QStringLiteral("/home/u/.config/Sorvel/Sorvel.conf");

    status.reportUnreadableDataKeptAside(
        {QStringLiteral("gestures"), QStringLiteral("stores.registeredGestures.unreadableBackup.1"), file});
    // The second report adds to the first instead of replacing it, and the lines appear in the
    // order reported.
    status.reportUnreadableDataKeptAside(
        {QStringLiteral("applications"), QStringLiteral("stores.registeredApps.unreadableBackup.1"), file});
    // KeyLookup answers "key %1", so each line names its text and the entry; the file fills no placeholder here.
    EXPECT_EQ(banner.text(),
              QStringLiteral("storage.banner.gesturesKeptAside stores.registeredGestures.unreadableBackup.1"
                             "\nstorage.banner.applicationsKeptAside "
                             "stores.registeredApps.unreadableBackup.1"));
    EXPECT_FALSE(dismiss->isHidden());
    dismiss->click();
    EXPECT_TRUE(banner.isHidden());
    // One click drops both entries together.
    EXPECT_TRUE(status.unreadableDataKeptAside().isEmpty());
}
