#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace desktopentries {

// One sub-folder of an icon theme, as its index.theme describes it.
struct IconThemeDirectory {
    enum class Type { fixed, scalable, threshold };

    QString path;
    int size = 0;
    int scale = 1;
    Type type = Type::threshold;
    int minimumSize = 0;
    int maximumSize = 0;
    int threshold = 2;

    // Whether the folder holds pictures meant for `size` pixels at `scale`.
    bool matchesSize(int wantedSize, int wantedScale) const;
    // How far the folder's pictures are from `size` at `scale`; 0 when it matches.
    int sizeDistance(int wantedSize, int wantedScale) const;

    friend bool operator==(const IconThemeDirectory &, const IconThemeDirectory &) = default;
};

// What the program needs of a theme's index.theme: its parents and its folders.
struct IconThemeIndex {
    QStringList inherits;
    QList<IconThemeDirectory> directories;

    friend bool operator==(const IconThemeIndex &, const IconThemeIndex &) = default;
};

// index.theme files larger than this are not read; the largest real themes stay far below.
inline constexpr qint64 maximumIconThemeIndexSize = 1024 * 1024;
// A theme listing more folders than this is cut there; real themes list a few hundred.
inline constexpr int maximumIconThemeDirectories = 2048;

// Reads the key file text of an index.theme. Folders without a valid Size, and folder names that would leave the
// theme's folder ("..", absolute paths), are left out. Unknown keys and groups are ignored.
IconThemeIndex parseIconThemeIndex(const QByteArray &content);

} // namespace desktopentries
