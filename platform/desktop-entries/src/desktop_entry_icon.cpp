#include "desktopentries/desktop_entry_icon.h"

#include <QDir>
#include <QFileInfo>

namespace desktopentries {

QIcon iconForEntry(const DesktopEntry &entry) {
    if (entry.icon.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(entry.icon)) {
        return QFileInfo::exists(entry.icon) ? QIcon(entry.icon) : QIcon();
    }
    return QIcon::fromTheme(entry.icon);
}

} // namespace desktopentries
