#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace sorvel::shell {

// The program's windows by identifier: the first request makes the window, every later one brings the same window
// forward. Closing a window only hides it; Escape and Ctrl+W close the windows the registry made. Every window is
// kept on its screen when it opens, and has a close button but none to minimise or maximise. The registry owns the
// windows it made.
class WindowRegistry {
public:
    using Factory = std::function<std::unique_ptr<QWidget>()>;

    WindowRegistry() = default;
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry &) = delete;
    WindowRegistry &operator=(const WindowRegistry &) = delete;

    void registerWindow(const QString &identifier, Factory factory);
    // Adopts a window made elsewhere (the main window) under its identifier.
    void adopt(const QString &identifier, QWidget *window);

    // Makes the window on first use, then shows it and brings it to the front with the focus. Null for an unknown
    // identifier.
    QWidget *open(const QString &identifier);
    // The window, when it was made.
    QWidget *window(const QString &identifier) const;
    bool isRegistered(const QString &identifier) const { return m_factories.contains(identifier); }
    // Called once for every window the registry makes, before it is first shown.
    void setWindowMadeHandler(std::function<void(QWidget *)> handler) { m_windowMade = std::move(handler); }
    // How a shown window is brought to the front; by default Qt's own raise and activation request.
    void setActivator(std::function<void(QWidget &)> activator) { m_activate = std::move(activator); }

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_windows;
    std::vector<std::unique_ptr<QWidget>> m_owned;
    std::function<void(QWidget *)> m_windowMade;
    std::function<void(QWidget &)> m_activate;
};

} // namespace sorvel::shell
