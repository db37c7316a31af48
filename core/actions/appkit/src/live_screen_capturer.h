#pragma once

#include "ordane/desktop_services.h"

#include "foundation/wall_clock.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>

namespace x11support {
class DisplayConnection;
}

namespace ordane {

// The capture program of this desktop: "-x" captures every screen, "-i" an area the user drags out over a frozen
// picture of the screen (Escape cancels), "-i -W" the focused window. The picture is written as a PNG file into the
// pictures folder off the GUI thread; a cancelled or failed capture reports status 1, like the program.
class LiveScreenCapturer final : public ScreenCapturing {
public:
    LiveScreenCapturer(std::shared_ptr<x11support::DisplayConnection> connection, const foundation::WallClock &clock,
                       QString picturesFolder = {});
    ~LiveScreenCapturer() override;

    QString programPath() const override { return QStringLiteral("screen-capture"); }
    void capture(const QStringList &arguments, std::function<void(std::optional<CommandFailure>)> reply) override;

private:
    bool connected() const;
    // Every monitor, in root coordinates.
    QRect desktopArea() const;
    QImage rootPicture(const QRect &area) const;
    void captureArea(const QRect &area, std::function<void(std::optional<CommandFailure>)> reply);
    void savePicture(const QImage &picture, std::function<void(std::optional<CommandFailure>)> reply);
    std::optional<QRect> focusedWindowFrame() const;
    QString nextFileName() const;
    CommandFailure failure(const QString &message) const;

    std::shared_ptr<x11support::DisplayConnection> m_connection;
    const foundation::WallClock &m_clock;
    QString m_picturesFolder;
    // Owns nothing; replies from the saving thread arrive through it and are dropped once the capturer is gone.
    std::unique_ptr<QObject> m_context;
};

} // namespace ordane
