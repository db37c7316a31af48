#pragma once

#include <QByteArray>
#include <QHash>

typedef struct _XDisplay Display;

namespace x11support {

// Interns atoms once per connection and keeps them.
class Atoms {
public:
    explicit Atoms(Display *display) : m_display(display) {}
    unsigned long get(const char *name);
    unsigned long operator[](const char *name) { return get(name); }

private:
    Display *m_display;
    QHash<QByteArray, unsigned long> m_cache;
};

} // namespace x11support
