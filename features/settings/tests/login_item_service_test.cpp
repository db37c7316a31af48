/*
 * Checks the autostart login item against real files in a temporary directory: switching it on and
 * off, reading an entry written by someone else, and quoting the program path.
 */
#include "features/settings/login_item_service.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sorvel::features;

TEST(XdgAutostartLoginItemTest, RegistersAndUnregistersAnAutostartEntry) {
    QTemporaryDir dir;
    // The autostart subdirectory does not exist yet, so registering has to create it.
    XdgAutostartLoginItem item(dir.filePath(QStringLiteral("autostart")), QStringLiteral("app.sorvel"),
                               QStringLiteral("/opt/sorvel/bin/sorvel"), QStringLiteral("Sorvel"));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    setLaunchAtLoginEnabled(item, true);
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    QFile file(item.entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/sorvel/bin/sorvel\"")));
    file.close();

    setLaunchAtLoginEnabled(item, false);
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(QFile::exists(item.entryPath()));
}

// The entry file exists here and still counts as off, so the status must come from its content and
// not from its presence.
TEST(XdgAutostartLoginItemTest, HiddenEntryCountsAsOff) {
    QTemporaryDir dir;
    XdgAutostartLoginItem item(dir.path(), QStringLiteral("app.sorvel"), QStringLiteral("/bin/true"),
                               QStringLiteral("S"));
    QFile file(item.entryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nHidden=true\n");
    file.close();
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
}

// In a desktop entry a quoted reserved character needs a backslash, and the string escaping
// doubles that backslash, hence two before each of the quote, dollar and backtick. A percent sign
// would start a field code, so %f becomes %%f.
TEST(XdgAutostartLoginItemTest, ExecLineQuotesEveryReservedCharacter) {
    EXPECT_EQ(XdgAutostartLoginItem::execLine(QStringLiteral("/a b/s")), QStringLiteral("\"/a b/s\""));
    EXPECT_EQ(XdgAutostartLoginItem::execLine(QStringLiteral("/x\"$`y")), QStringLiteral("\"/x\\\\\"\\\\$\\\\`y\""));
    EXPECT_EQ(XdgAutostartLoginItem::execLine(QStringLiteral("/p%f")), QStringLiteral("\"/p%%f\""));
}
