#include "desktopentries/desktop_entry_icon.h"

#include "foundation/bounded_file.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace desktopentries {

namespace {

// Drawings are rendered at this size at most; larger is never shown and only costs memory.
constexpr int drawingSide = 256;

} // namespace

QIcon iconForEntry(const DesktopEntry &entry) {
    if (entry.icon.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(entry.icon)) {
        return iconFromFile(entry.icon);
    }
    return QIcon::fromTheme(entry.icon);
}

QIcon iconFromFile(const QString &path) {
    // The bytes are read here, checked and bounded, rather than handed to QIcon as a path: QIcon would open the
    // file when the icon is first painted, on the GUI thread, and a pipe there would freeze the program.
    const auto read = foundation::readBoundedRegularFile(path, maximumIconFileSize);
    const auto *bytes = std::get_if<QByteArray>(&read);
    if (!bytes) {
        return {};
    }
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setDecideFormatFromContent(true);
    const QSize natural = reader.size();
    if (natural.isValid() && (natural.width() > drawingSide || natural.height() > drawingSide ||
                              reader.format() == "svg" || reader.format() == "svgz")) {
        reader.setScaledSize(natural.scaled(drawingSide, drawingSide, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace desktopentries
