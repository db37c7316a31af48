/*
 * Checks how default applications are read from mimeapps lists. One test parses a list held in
 * memory, the other compares the full sequence of file paths for a given set of folders and one
 * desktop name. Neither creates any files.
 */
#include "desktopentries/default_applications.h"

#include <gtest/gtest.h>

using desktopentries::DefaultApplications;

// The same key stands in three groups, and only the middle one may count. The repeated thunar is
// dropped and the suffix is cut from each id. For https, the value with a path, the one without
// the suffix and the bare suffix all fall away, which leaves firefox.
TEST(DefaultApplications, ReadsTheDefaultsGroupOnly) {
    const QByteArray content =
        "# comment\n"
        "[Added Associations]\n"
        "inode/directory=pcmanfm.desktop;\n"
        "[Default Applications]\n"
        "  inode/directory = thunar.desktop;org.gnome.Nautilus.desktop;thunar.desktop\n"
        "inode/directory-extra=other.desktop\n"
        "x-scheme-handler/https=../../bin/evil.desktop;notadesktopfile;.desktop;firefox.desktop\n"
        "[Removed Associations]\n"
        "inode/directory=nemo.desktop\n";
    EXPECT_EQ(DefaultApplications::parseDefaults(content, QStringLiteral("inode/directory")),
              (QStringList{QStringLiteral("thunar"), QStringLiteral("org.gnome.Nautilus")}));
    EXPECT_EQ(DefaultApplications::parseDefaults(content, QStringLiteral("x-scheme-handler/https")),
              QStringList{QStringLiteral("firefox")});
    EXPECT_TRUE(DefaultApplications::parseDefaults("garbage\0\xff", QStringLiteral("inode/directory")).isEmpty());
}

// Config folders come before data folders, the user's before the system's, and within each folder
// the file with the lower-cased desktop name before the general one: four folders with two files
// each make eight paths.
TEST(DefaultApplications, ListsTheFilesInTheOrderXdgMimeReadsThem) {
    const DefaultApplications defaults({QStringLiteral("/home/u/.config"), {QStringLiteral("/etc/xdg")}},
                                       {QStringLiteral("/home/u/.local/share"), {QStringLiteral("/usr/share")}},
                                       {QStringLiteral("XFCE")});
    EXPECT_EQ(defaults.listFiles(), (QStringList{
                                        QStringLiteral("/home/u/.config/xfce-mimeapps.list"),
                                        QStringLiteral("/home/u/.config/mimeapps.list"),
                                        QStringLiteral("/etc/xdg/xfce-mimeapps.list"),
                                        QStringLiteral("/etc/xdg/mimeapps.list"),
                                        QStringLiteral("/home/u/.local/share/applications/xfce-mimeapps.list"),
                                        QStringLiteral("/home/u/.local/share/applications/mimeapps.list"),
                                        QStringLiteral("/usr/share/applications/xfce-mimeapps.list"),
                                        QStringLiteral("/usr/share/applications/mimeapps.list"),
                                    }));
}
