/*
 * Opens a display connection, builds the helpers that read through it, and lends them to one
 * caller at a time under a mutex. open() fills the members before it hands the object out, so
 * withSession() dereferences them unchecked, except the list reader, which it passes on as a
 * pointer. coordinateSpace() runs a session of its own and the mutex is not recursive, so calling
 * it from inside a session body would deadlock.
 */
#include "tavlo/x11/x11_desktop_connection.h"

#include "x11_session.h"

#include "x11support/monitors.h"

#include <QMutex>

namespace tavlo {

struct X11DesktopConnection::Private {
    QMutex mutex;
    // Declared first so that it is destroyed last, after the helpers that were given its display.
    std::unique_ptr<x11support::DisplayConnection> connection;
    std::unique_ptr<x11support::Atoms> atoms;
    std::unique_ptr<x11support::WindowProperties> properties;
    std::unique_ptr<x11support::Ewmh> ewmh;
    std::unique_ptr<x11support::WindowListReader> listReader;
};

X11DesktopConnection::X11DesktopConnection() : d(std::make_unique<Private>()) {}

X11DesktopConnection::~X11DesktopConnection() = default;

std::shared_ptr<X11DesktopConnection> X11DesktopConnection::open(const QByteArray &displayName) {
    auto connection = x11support::DisplayConnection::open(displayName);
    if (!connection) {
        return nullptr;
    }
    std::shared_ptr<X11DesktopConnection> result(new X11DesktopConnection());
    Private &p = *result->d;
    p.connection = std::move(connection);
    p.atoms = std::make_unique<x11support::Atoms>(p.connection->display());
    p.properties = std::make_unique<x11support::WindowProperties>(p.connection->display(), *p.atoms);
    p.ewmh = std::make_unique<x11support::Ewmh>(p.connection->display(), p.connection->rootWindow(), *p.properties);
    p.listReader = x11support::WindowListReader::open(displayName);
    return result;
}

bool X11DesktopConnection::withSession(const std::function<void(Session &)> &body) {
    QMutexLocker locker(&d->mutex);
    if (d->connection->isBroken()) {
        return false;
    }
    Session session{*d->connection, *d->atoms, *d->properties, *d->ewmh, d->listReader.get()};
    body(session);
    // The connection can break while the body runs; false then means its results may be
    // incomplete.
    return !d->connection->isBroken();
}

DesktopCoordinateSpace X11DesktopConnection::coordinateSpace() {
    // If the session was refused, this is still the null rectangle.
    QRect main;
    withSession([&main](Session &session) {
        main = x11support::mainMonitorGeometry(session.connection.display(), session.connection.rootWindow());
    });
    return DesktopCoordinateSpace(main);
}

} // namespace tavlo
