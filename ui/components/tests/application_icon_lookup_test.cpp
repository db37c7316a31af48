#include "sorvel/ui/application_icon_lookup.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvel::ui {
namespace {

// Each entry's Icon names an absolute path; what stands there decides whether an icon is shown.
class ApplicationIconLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_root.filePath(QStringLiteral("data/applications"))));
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(m_root.filePath(QStringLiteral("picture.png"))));
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_root.filePath(QStringLiteral("pipe.png"))).constData(), 0600), 0);
        ASSERT_TRUE(
            QFile::link(m_root.filePath(QStringLiteral("pipe.png")), m_root.filePath(QStringLiteral("link.png"))));
    }

    void addApplication(const QString &id, const QString &iconFile) {
        QFile file(m_root.filePath(QStringLiteral("data/applications/") + id + QStringLiteral(".desktop")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() +
                   "\nExec=true\nIcon=" + m_root.filePath(iconFile).toUtf8() + "\n");
    }

    DesktopEntryIconLookup lookup() const {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_root.filePath(QStringLiteral("none")));
        return DesktopEntryIconLookup(environment);
    }

    QTemporaryDir m_root;
};

// A pipe named as an icon would freeze the window that paints it; it is never opened, linked or not.
TEST_F(ApplicationIconLookupTest, ShowsPictureFilesAndNothingForPipes) {
    addApplication(QStringLiteral("picture"), QStringLiteral("picture.png"));
    addApplication(QStringLiteral("pipe"), QStringLiteral("pipe.png"));
    addApplication(QStringLiteral("linked"), QStringLiteral("link.png"));
    addApplication(QStringLiteral("missing"), QStringLiteral("absent.png"));
    auto icons = lookup();

    const QIcon picture = icons.iconForApplication(QStringLiteral("picture"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_TRUE(icons.iconForApplication(QStringLiteral("pipe")).isNull());
    EXPECT_TRUE(icons.iconForApplication(QStringLiteral("linked")).isNull());
    EXPECT_TRUE(icons.iconForApplication(QStringLiteral("missing")).isNull());
}

} // namespace
} // namespace sorvel::ui
