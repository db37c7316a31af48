#include "sorvel/ui/focus_return.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWindow>

#include <algorithm>

namespace sorvel::ui {

namespace {

// A window of the program's own (settings) that takes the focus when it is shown; the stroke's overlay and other
// windows that never take it are not.
bool isFocusTakingWindow(const QWidget &window) {
    return window.isWindow() && window.windowType() == Qt::Window &&
           !window.testAttribute(Qt::WA_ShowWithoutActivating) &&
           !window.windowFlags().testAnyFlags(Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
}

} // namespace

FocusReturn::FocusReturn(WindowActivator activator, QObject *parent)
    : QObject(parent),
      m_activate(activator ? std::move(activator) : [](QWindow &window) { window.requestActivate(); }) {
    if (auto *application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

FocusReturn::~FocusReturn() {
    if (auto *application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool FocusReturn::takesFocusForAWhile(const QWidget &window) {
    if (!window.isWindow()) {
        return false;
    }
    switch (window.windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Popup:
        return true;
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return window.isModal();
    }
}

bool FocusReturn::eventFilter(QObject *watched, QEvent *event) {
    const auto type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // A window of the program's own counts when the program shows or closes it; one the window manager
        // minimises or restores is left to it.
        if (takesFocusForAWhile(*widget) || (!event->spontaneous() && isFocusTakingWindow(*widget))) {
            if (type == QEvent::Show) {
                opened(*widget);
            } else {
                closed(*widget);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusReturn::opened(QWidget &overlay) {
    std::erase_if(m_opened, [&](const Opened &entry) { return !entry.overlay || entry.overlay == &overlay; });
    // The window the user worked in: the active one, or, when the overlay opened while none of ours was active (a
    // menu of the tray, a dialog raised from elsewhere), the window the overlay belongs to. A window of its own
    // opened while another application had the keyboard (from the tray) owes nothing to any of ours.
    QWidget *window = QApplication::activeWindow();
    if (takesFocusForAWhile(overlay) && (!window || window == &overlay)) {
        window = overlay.parentWidget() ? overlay.parentWidget()->window() : nullptr;
    }
    if (!window || window == &overlay) {
        return;
    }
    m_opened.push_back(Opened{&overlay, window, window->focusWidget()});
}

void FocusReturn::closed(QWidget &overlay) {
    const auto found =
        std::find_if(m_opened.begin(), m_opened.end(), [&](const Opened &entry) { return entry.overlay == &overlay; });
    if (found == m_opened.end()) {
        return;
    }
    const Opened entry = *found;
    m_opened.erase(found);
    // A window of its own closed while the user works in another of the program's windows leaves the keyboard there.
    // (Qt has let go of the closing window's activation by now.)
    if (QWidget *active = QApplication::activeWindow(); !takesFocusForAWhile(overlay) && active && active != &overlay) {
        return;
    }
    QWidget *window = entry.window;
    if (!window || !window->isVisible() || window->isMinimized()) {
        return;
    }
    // Another popup of ours still holds the keyboard (a submenu closing inside its menu): it hands the focus on
    // itself when it closes.
    if (QApplication::activePopupWidget()) {
        return;
    }
    // A modal dialog still open elsewhere keeps the keyboard; only the window it belongs to can take it back.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window && modal != &overlay) {
        return;
    }
    if (entry.focus && entry.focus->window() == window && entry.focus->isVisible() && entry.focus->isEnabled()) {
        // In a window that is not active yet, this names the widget that gets the focus once it is.
        entry.focus->setFocus(Qt::OtherFocusReason);
    }
    // A menu or popup never took the window's activation away; a dialog did, and the window manager decides who
    // has it after the dialog is gone.
    const bool wasPopup = overlay.windowType() == Qt::Popup;
    QWindow *handle = window->windowHandle();
    if (handle && (!wasPopup || QGuiApplication::focusWindow() != handle)) {
        m_activate(*handle);
    }
}

} // namespace sorvel::ui
