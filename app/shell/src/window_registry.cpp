#include "shell/window_registry.h"

#include "sorvel/ui/window_fitting.h"

#include <QAction>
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
        // Settings and permissions are small windows of a fixed content, like dialogs: a title and a close button,
        // nothing to minimise or maximise.
        made->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint);
        made->setObjectName(identifier + QStringLiteral("-window"));
        existing = made.get();
        m_windows.insert(identifier, existing);
        m_owned.push_back(std::move(made));
        auto *close = new QAction(existing);
        close->setObjectName(QStringLiteral("command-close-window"));
        close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
        QObject::connect(close, &QAction::triggered, existing, &QWidget::close);
        existing->addAction(close);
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
    const bool appearing = !existing->isVisible();
    if (appearing) {
        ui::fitWindowToScreen(*existing);
    }
    existing->show();
    if (existing->isMinimized()) {
        existing->showNormal();
    }
    if (appearing) {
        // Now with the frame the window manager gave it.
        ui::fitWindowToScreen(*existing);
    }
    if (m_activate) {
        m_activate(*existing);
    } else {
        existing->raise();
        existing->activateWindow();
    }
    return existing;
}

} // namespace sorvel::shell
