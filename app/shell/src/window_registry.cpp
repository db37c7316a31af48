#include "shell/window_registry.h"

#include <QGuiApplication>
#include <QScreen>

namespace sorvel::shell {

WindowRegistry::~WindowRegistry() = default;

void WindowRegistry::registerWindow(const QString &identifier, Factory factory) {
    m_factories.insert(identifier, std::move(factory));
}

void WindowRegistry::adopt(const QString &identifier, QWidget *window) {
    m_windows.insert(identifier, window);
}

QWidget *WindowRegistry::window(const QString &identifier) const {
    return m_windows.value(identifier);
}

QWidget *WindowRegistry::open(const QString &identifier) {
    QWidget *existing = window(identifier);
    if (!existing) {
        const auto factory = m_factories.find(identifier);
        if (factory == m_factories.end() || !*factory) {
            return nullptr;
        }
        auto made = (*factory)();
        if (!made) {
            return nullptr;
        }
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        made->setObjectName(identifier + QStringLiteral("-window"));
        existing = made.get();
        m_windows.insert(identifier, existing);
        m_owned.push_back(std::move(made));
        if (m_windowMade) {
            m_windowMade(existing);
        }
        // A new window opens in the middle of the screen, not wherever the window manager drops it.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), existing->size());
            frame.moveCenter(screen->availableGeometry().center());
            existing->move(frame.topLeft());
        }
    }
    existing->show();
    if (existing->isMinimized()) {
        existing->showNormal();
    }
    existing->raise();
    existing->activateWindow();
    return existing;
}

} // namespace sorvel::shell
