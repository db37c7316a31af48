#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

struct xcb_connection_t;

namespace x11support {

// What names the application of a window, as WindowProperties reads each part: WM_CLASS as (instance, class),
// _NET_WM_PID (none for 0) and _GTK_APPLICATION_ID (none when empty).
struct WindowNaming {
    std::optional<std::pair<QString, QString>> windowClass;
    std::optional<qint64> processId;
    std::optional<QString> gtkApplicationId;

    friend bool operator==(const WindowNaming &, const WindowNaming &) = default;
};

// Reads the naming of one window in a single round trip, on a connection of its own. Xlib waits for each property
// in turn; a caller that holds the pointer frozen while it reads (a press waiting for its answer) cannot afford to
// wait three times. The connection selects no events, so nothing but its own reads ever wakes it.
class WindowNamingReader {
public:
    // Connects to `displayName` ($DISPLAY when empty); null when no server answers.
    static std::unique_ptr<WindowNamingReader> open(const QByteArray &displayName = {});
    ~WindowNamingReader();
    WindowNamingReader(const WindowNamingReader &) = delete;
    WindowNamingReader &operator=(const WindowNamingReader &) = delete;

    // None when the window is gone or the server no longer answers.
    std::optional<WindowNaming> read(unsigned long window);

private:
    explicit WindowNamingReader(xcb_connection_t *connection);

    xcb_connection_t *m_connection;
    unsigned int m_processIdAtom = 0;
    unsigned int m_gtkApplicationIdAtom = 0;
    unsigned int m_utf8StringAtom = 0;
};

} // namespace x11support
