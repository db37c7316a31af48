#include "desktopentries/desktop_entry_icon.h"

#include "desktopentries/icon_theme_resolver.h"

#include "foundation/bounded_file.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace desktopentries {

namespace {

bool isDrawing(const QByteArray &format) {
    return format == "svg" || format == "svgz";
}

} // namespace

QIcon iconForEntry(const DesktopEntry &entry, IconThemeResolver &theme, int side) {
    if (entry.icon.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(entry.icon)) {
        return iconFromFile(entry.icon, side);
    }
    return theme.icon(entry.icon, side);
}

QIcon iconFromFile(const QString &path, int side) {
    // The bytes are read here, checked and bounded, rather than handed to QIcon as a path: QIcon would open the
    // file when the icon is first painted, on the GUI thread, and a pipe there would freeze the program.
    const auto read = foundation::readBoundedRegularFile(path, maximumIconFileSize);
    const auto *bytes = std::get_if<QByteArray>(&read);
    if (!bytes || side <= 0) {
        return {};
    }
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setDecideFormatFromContent(true);
    // The header tells the size; nothing is decoded before it has been looked at. A picture that cannot tell its
    // size is not decoded at all.
    const QSize natural = reader.size();
    if (!natural.isValid() || natural.isEmpty()) {
        return {};
    }
    const bool drawing = isDrawing(reader.format());
    if (!drawing && (natural.width() > maximumIconPixelSide || natural.height() > maximumIconPixelSide)) {
        return {};
    }
    if (drawing || natural.width() > side || natural.height() > side) {
        reader.setScaledSize(natural.scaled(side, side, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace desktopentries
