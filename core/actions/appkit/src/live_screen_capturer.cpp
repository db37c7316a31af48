/*
 * Captures the focused window, a dragged-out area or the whole desktop from the X root window and
 * saves it as a PNG. capture picks the area from the arguments, rootPicture reads the pixels, and
 * savePicture writes them on a pool thread and queues the reply back. A failed read travels as a
 * null image, which savePicture turns into a CommandFailure. Callbacks that run later hold a
 * QPointer to m_context, which the capturer owns, and drop the reply once it is gone.
 */
#include "live_screen_capturer.h"

#include "area_selection_overlay.h"

#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QThreadPool>

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/atoms.h"
#include "x11support/desktop_scales.h"
#include "x11support/display_connection.h"
#include "x11support/ewmh.h"
#include "x11support/monitors.h"
#include "x11support/root_pixels.h"
#include "x11support/window_properties.h"

namespace ordane {

LiveScreenCapturer::LiveScreenCapturer(std::shared_ptr<x11support::DisplayConnection> connection,
                                       const foundation::WallClock &clock, QString picturesFolder)
    : m_connection(std::move(connection)), m_clock(clock),
      m_picturesFolder(picturesFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                                                : std::move(picturesFolder)),
      m_context(std::make_unique<QObject>()) {}

LiveScreenCapturer::~LiveScreenCapturer() = default;

CommandFailure LiveScreenCapturer::failure(const QString &message) const {
    return {programPath(), 1, message};
}

void LiveScreenCapturer::capture(const QStringList &arguments,
                                 std::function<void(std::optional<CommandFailure>)> reply) {
    // -W counts only together with -i; without -i the whole desktop is taken, whatever else is
    // passed.
    const bool interactive = arguments.contains(u"-i");
    if (interactive && arguments.contains(u"-W")) {
        const auto frame = focusedWindowFrame();
        if (!frame) {
            reply(failure(QStringLiteral("No window to capture")));
            return;
        }
        captureArea(*frame, std::move(reply));
        return;
    }
    if (interactive) {
        const QRect desktop = desktopArea();
        const QImage picture = rootPicture(desktop);
        // Also covers a missing or broken connection, for which rootPicture gives a null image.
        // The use of m_connection further down relies on this return.
        if (picture.isNull()) {
            reply(failure(QStringLiteral("The screen could not be read")));
            return;
        }
        QPointer<QObject> context = m_context.get();
        AreaSelectionOverlay::select(
            picture, desktop, x11support::DesktopScales::live(m_connection->display()),
            [this, context, picture, desktop, reply](std::optional<QRect> area) {
                // Must come before any use of this: the selection can outlast the capturer.
                if (!context) {
                    return;
                }
                if (!area || area->isEmpty()) {
                    reply(failure(QStringLiteral("Capture cancelled")));
                    return;
                }
                // Cut from the picture taken before the overlay appeared, so the overlay
                // itself is never in it.
                const QRect within = area->intersected(desktop);
                // The area is in root coordinates, the picture starts at the desktop's corner:
                // with a desktop starting at x = 200, an area at x = 1000 is cut from x = 800. The
                // empty case needs its own null image, because QImage::copy with a null rectangle
                // would copy the whole picture.
                savePicture(within.isEmpty() ? QImage() : picture.copy(within.translated(-desktop.topLeft())), reply);
            });
        return;
    }
    captureArea(desktopArea(), std::move(reply));
}

void LiveScreenCapturer::captureArea(const QRect &area, std::function<void(std::optional<CommandFailure>)> reply) {
    savePicture(rootPicture(area), std::move(reply));
}

bool LiveScreenCapturer::connected() const {
    return m_connection && !m_connection->isBroken();
}

QRect LiveScreenCapturer::desktopArea() const {
    if (!connected()) {
        return {};
    }
    QRect area;
    // The bounding box of all monitors: 1920x1080 at (0, 0) and 1280x1024 at (1920, 0) give
    // 3200x1080, including the strip below the lower one that no monitor shows.
    for (const auto &monitor : x11support::monitors(m_connection->display(), m_connection->rootWindow())) {
        area = area.united(monitor.geometry);
    }
    return area;
}

QImage LiveScreenCapturer::rootPicture(const QRect &area) const {
    // The root window's own pixels: one pixel of the file per pixel of the screen, whatever Qt's scale.
    return connected() ? x11support::rootPixels(m_connection->display(), m_connection->rootWindow(), area) : QImage();
}

void LiveScreenCapturer::savePicture(const QImage &picture, std::function<void(std::optional<CommandFailure>)> reply) {
    if (picture.isNull()) {
        reply(failure(QStringLiteral("The screen could not be read")));
        return;
    }
    const QString folder = m_picturesFolder;
    const QString path = QDir(folder).filePath(nextFileName());
    QPointer<QObject> context = m_context.get();
    // Built now because failure is a member function, while the pool task works on copies alone
    // and never touches the capturer.
    const CommandFailure saveFailure = failure(QStringLiteral("The picture could not be saved"));
    // Encoding a whole desktop as PNG takes long enough to be felt, so it happens off the GUI thread.
    QThreadPool::globalInstance()->start([picture, folder, path, context, reply, saveFailure] {
        const bool saved = QDir().mkpath(folder) && picture.save(path, "PNG");
        if (!context) {
            return;
        }
        // Queued, so the reply runs on the thread m_context lives in and not on the pool thread.
        QMetaObject::invokeMethod(
            context.data(), [reply, saved, saveFailure] { reply(saved ? std::nullopt : std::optional(saveFailure)); },
            Qt::QueuedConnection);
    });
}

QString LiveScreenCapturer::nextFileName() const {
    const QString stem = QStringLiteral("Screenshot ") +
                         m_clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    QString name = stem + QStringLiteral(".png");
    // The time goes down to the second only, so a second picture within it finds its name on disk
    // and becomes "... (2).png", the next "... (3).png". The first copy has no number, hence the
    // start at 2.
    for (int copy = 2; QFileInfo::exists(QDir(m_picturesFolder).filePath(name)); ++copy) {
        name = stem + QStringLiteral(" (%1).png").arg(copy);
    }
    return name;
}

std::optional<QRect> LiveScreenCapturer::focusedWindowFrame() const {
    if (!connected()) {
        return std::nullopt;
    }
    Display *display = m_connection->display();
    const auto root = m_connection->rootWindow();
    x11support::Atoms atoms(display);
    x11support::WindowProperties properties(display, atoms);
    x11support::Ewmh ewmh(display, root, properties);
    const auto active = ewmh.activeWindow();
    // No active window, like no connection, gives no frame, which capture reports as "No window to
    // capture".
    if (!active) {
        return std::nullopt;
    }
    return properties.frameInRoot(*active);
}

} // namespace ordane
