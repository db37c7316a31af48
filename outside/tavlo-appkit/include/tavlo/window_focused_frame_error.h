#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tavlo {

// Why the focused window could not be placed. Callers rely on the order of the first three kinds: no access to
// the windows at all, then two ways of there being nothing to act on.
class WindowFocusedFrameError : public std::exception {
public:
    enum class Kind {
        // The display server cannot be reached, so no window can be acted on.
        accessDenied,
        noFocusedApplication,
        noFocusedWindow,
        noScreens,
        requestFailed,
        // The window manager kept the window where it was (a tiling window manager places its tiled windows itself).
        refused,
    };

    explicit WindowFocusedFrameError(Kind kind);

    Kind kind() const { return m_kind; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_description;
    QByteArray m_utf8;
};

} // namespace tavlo
