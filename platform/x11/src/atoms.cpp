/*
 * Resolves atom names through a cache, sparing repeated lookups a server round trip.
 */
#include "x11support/atoms.h"

#include <X11/Xlib.h>

namespace x11support {

unsigned long Atoms::get(const char *name) {
    const QByteArray key(name);
    const auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd()) {
        return *it;
    }
    // False creates an unknown name, so its absence is not cached as None.
    const Atom atom = XInternAtom(m_display, name, False);
    m_cache.insert(key, atom);
    return atom;
}

} // namespace x11support
