#include "sorvel/ui/focus_return.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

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
    : QObject(parent), m_activate(activator ? std::move(activator) : [](QWindow &window) { window.requestActivate(); }),
      m_giveBackEvent(QEvent::registerEventType()) {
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
    QWidget *focus = window && window != &overlay ? window->focusWidget() : nullptr;
    // Opened by the work of what just closed (a menu's item, a dialog's button): it has the keyboard now, and the
    // closed one gives nothing back. Where the closed one was over a window that is gone too, or over none, this one
    // gives the keyboard back where the closed one would have.
    if (m_returning) {
        const Returning returning = *std::exchange(m_returning, std::nullopt);
        if (returning.window && returning.window != &overlay &&
            (!window || window == &overlay || !window->isVisible())) {
            window = returning.window;
            focus = returning.focus;
        }
    }
    if (!window || window == &overlay) {
        return;
    }
    m_opened.push_back(Opened{&overlay, window, focus});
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
    if (!entry.window) {
        return;
    }
    m_returning = Returning{entry.window, entry.focus, overlay.windowType() == Qt::Popup};
    // A menu hides before its item runs, and a dialog before its finished signal: the keyboard goes back after that
    // work, and after what it posted for the next turn, since a low priority event waits behind those of normal
    // priority posted after it. A request for the window sent before the work opened a file dialog would land after
    // the window manager focused the dialog, and take its keyboard.
    ++m_giveBacksPosted;
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(m_giveBackEvent)), Qt::LowEventPriority);
}

bool FocusReturn::event(QEvent *event) {
    if (event->type() != static_cast<QEvent::Type>(m_giveBackEvent)) {
        return QObject::event(event);
    }
    // Only the latest closing's turn decides: the work of each has run by then.
    if (--m_giveBacksPosted == 0) {
        giveBack();
    }
    return true;
}

void FocusReturn::giveBack() {
    if (!m_returning) {
        return;
    }
    const Returning entry = *std::exchange(m_returning, std::nullopt);
    QWidget *window = entry.window;
    if (!window || !window->isVisible() || window->isMinimized()) {
        return;
    }
    // Another popup of ours holds the keyboard (a submenu closed inside its menu, or the work opened one): it hands
    // the focus on itself when it closes.
    if (QApplication::activePopupWidget()) {
        return;
    }
    // A modal dialog still open elsewhere keeps the keyboard; only the window it belongs to can take it back.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window) {
        return;
    }
    if (entry.focus && entry.focus->window() == window && entry.focus->isVisible() && entry.focus->isEnabled()) {
        // In a window that is not active yet, this names the widget that gets the focus once it is.
        entry.focus->setFocus(Qt::OtherFocusReason);
    }
    // A menu or popup never took the window's activation away; a dialog did, and the window manager decides who
    // has it after the dialog is gone.
    QWindow *handle = window->windowHandle();
    if (handle && (!entry.fromPopup || QGuiApplication::focusWindow() != handle)) {
        m_activate(*handle);
    }
}

} // namespace sorvel::ui
