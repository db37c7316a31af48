#include "ordane/live_desktop_services.h"

#include <QFileInfo>
#include <QStandardPaths>

// Qt before Xlib: Xlib's macros break Qt headers.
#include "x11support/atoms.h"
#include "x11support/display_connection.h"
#include "x11support/window_properties.h"

#include <X11/Xlib.h>

namespace ordane {

namespace {

// The window manager's announced hints, read on a connection of the availability's own, opened at the first
// question and again after the server went away.
class AnnouncedHints {
public:
    bool supports(const char *hint) {
        if (m_connection && m_connection->isBroken()) {
            m_connection.reset();
        }
        if (!m_connection) {
            m_connection = x11support::DisplayConnection::open();
            if (!m_connection) {
                return false;
            }
        }
        x11support::Atoms atoms(m_connection->display());
        x11support::WindowProperties properties(m_connection->display(), atoms);
        const auto supported =
            properties.atomList(m_connection->rootWindow(), "_NET_SUPPORTED").value_or(QList<unsigned long>{});
        return supported.contains(atoms[hint]);
    }

private:
    std::unique_ptr<x11support::DisplayConnection> m_connection;
};

} // namespace

std::shared_ptr<const ActionAvailability> makeLiveActionAvailability() {
    auto hints = std::make_shared<AnnouncedHints>();
    return std::make_shared<DesktopMethodAvailability>(DesktopMethodFacts{
        [](const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); },
        [] { return QFileInfo(QStringLiteral("/run/systemd/system")).isDir(); },
        [hints](const char *hint) { return hints->supports(hint); },
    });
}

} // namespace ordane
