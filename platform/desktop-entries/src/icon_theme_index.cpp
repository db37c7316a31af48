/*
 * Reads a theme's index into a list of icon directories, and tells for each how well it suits a
 * wanted size. Parsing fills in defaults and leaves out unusable directories, so the size
 * functions can count on a positive size and a scale of at least 1. matchesSize() answers whether
 * a directory fits, sizeDistance() how far off it is.
 */
#include "desktopentries/icon_theme_index.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace desktopentries {

namespace {

using KeyFileGroups = QHash<QString, QHash<QString, QString>>;

// Lines before the first group header, and lines without '=' or with nothing before it, are
// skipped. A header that appears twice adds to the same group.
KeyFileGroups readKeyFileGroups(const QByteArray &content) {
    KeyFileGroups groups;
    QHash<QString, QString> *current = nullptr;
    for (const QByteArray &rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Adding a group may move the others in the hash, so the pointer is taken anew at each
            // header and never kept across an insertion.
            current = &groups[line.mid(1, line.size() - 2)];
            continue;
        }
        const auto equals = line.indexOf(u'=');
        if (!current || equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        // The first value of a key counts, as in desktop entries.
        if (!current->contains(key)) {
            current->insert(key, line.mid(equals + 1).trimmed());
        }
    }
    return groups;
}

QStringList listValue(const QString &value) {
    QStringList items;
    for (const QString &item : value.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty()) {
            items.append(trimmed);
        }
    }
    return items;
}

// The fallback serves for a missing key as well as for text that is not wholly a number, such as
// "48px".
int number(const QHash<QString, QString> &group, const QString &key, int fallback) {
    bool ok = false;
    const int value = group.value(key).toInt(&ok);
    return ok ? value : fallback;
}

// Whole path components are compared, so "a/../b" is refused while "a..b" passes.
bool staysInsideTheme(const QString &path) {
    return !path.startsWith(u'/') && !path.split(u'/').contains(QStringLiteral(".."));
}

} // namespace

bool IconThemeDirectory::matchesSize(int wantedSize, int wantedScale) const {
    // Scales must be equal: a directory of size 24 at scale 2 does not match a wanted 48 at scale
    // 1, though both come to 48 pixels.
    if (scale != wantedScale) {
        return false;
    }
    switch (type) {
    case Type::fixed:
        return size == wantedSize;
    case Type::scalable:
        return minimumSize <= wantedSize && wantedSize <= maximumSize;
    case Type::threshold:
        // With size 48 and threshold 2, wanted sizes from 46 to 50 match.
        return size - threshold <= wantedSize && wantedSize <= size + threshold;
    }
    return false;
}

int IconThemeDirectory::sizeDistance(int wantedSize, int wantedScale) const {
    // Distances are in real pixels, size times scale, so directories of different scales can be
    // compared: 24 at scale 2 is at distance 0 from 48 at scale 1.
    const int wanted = wantedSize * wantedScale;
    switch (type) {
    case Type::fixed:
        return std::abs(size * scale - wanted);
    case Type::scalable:
        // With sizes 16 to 64 at scale 1, a wanted 128 is 64 away, and anything inside the range
        // is 0 away.
        if (wanted < minimumSize * scale) {
            return minimumSize * scale - wanted;
        }
        if (wanted > maximumSize * scale) {
            return wanted - maximumSize * scale;
        }
        return 0;
    case Type::threshold:
        if (wanted < (size - threshold) * scale) {
            return minimumSize * scale - wanted;
        }
        if (wanted > (size + threshold) * scale) {
            return wanted - maximumSize * scale;
        }
        return 0;
    }
    return 0;
}

// Content without an "Icon Theme" group gives an index with no parents and no directories.
IconThemeIndex parseIconThemeIndex(const QByteArray &content) {
    const KeyFileGroups groups = readKeyFileGroups(content);
    const auto theme = groups.value(QStringLiteral("Icon Theme"));
    IconThemeIndex index;
    index.inherits = listValue(theme.value(QStringLiteral("Inherits")));
    QStringList names = listValue(theme.value(QStringLiteral("Directories")));
    names.append(listValue(theme.value(QStringLiteral("ScaledDirectories"))));
    for (const QString &name : std::as_const(names)) {
        // Counts the directories accepted so far, not the names looked at; skipped names do not
        // use up the limit.
        if (index.directories.size() >= maximumIconThemeDirectories) {
            break;
        }
        const auto found = groups.constFind(name);
        // A listed name needs a group of its own to describe it.
        if (found == groups.constEnd() || !staysInsideTheme(name)) {
            continue;
        }
        IconThemeDirectory directory;
        directory.path = name;
        directory.size = number(*found, QStringLiteral("Size"), 0);
        // A missing or unreadable Size becomes 0 through the fallback, so such a directory is
        // dropped here.
        if (directory.size <= 0) {
            continue;
        }
        directory.scale = std::max(1, number(*found, QStringLiteral("Scale"), 1));
        // The type is compared with its case; a missing or unknown one counts as Threshold.
        const QString type = found->value(QStringLiteral("Type"), QStringLiteral("Threshold"));
        directory.type = type == u"Fixed"      ? IconThemeDirectory::Type::fixed
                         : type == u"Scalable" ? IconThemeDirectory::Type::scalable
                                               : IconThemeDirectory::Type::threshold;
        // Without limits of its own, a scalable directory matches only its nominal size.
        directory.minimumSize = number(*found, QStringLiteral("MinSize"), directory.size);
        directory.maximumSize = number(*found, QStringLiteral("MaxSize"), directory.size);
        directory.threshold = number(*found, QStringLiteral("Threshold"), 2);
        // A name may stand in both lists or twice in one; the first mention keeps its place in the
        // order.
        const bool duplicate = std::any_of(index.directories.cbegin(), index.directories.cend(),
                                           [&](const auto &known) { return known.path == name; });
        if (!duplicate) {
            index.directories.append(directory);
        }
    }
    return index;
}

} // namespace desktopentries
