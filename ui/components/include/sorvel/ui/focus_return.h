#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QWindow;

namespace sorvel::ui {

// Gives the keyboard back where it was whenever one of the program's dialogs, sheets, menus or popups closes, by a
// button, Return, Escape or the window's close button: the window that was active when it opened is activated again
// and the widget that had the focus there gets it back. A window of the program's own (settings) opened from another
// of its windows gives the keyboard back to that one when the user closes it. Window managers pass the focus on by
// their own rules when a window goes away (openbox and xfwm4 hand it to another program, passing over windows out of
// the taskbar, or to nobody), so the program asks for it itself. It watches every widget of the application: no
// dialog has to ask for it. What closes often starts the next thing the user wanted (a menu's item, a sheet's button
// opening a file dialog), so the keyboard is given back only once that work has run, and not at all when it opened
// another window of the program: the new one has the keyboard and gives it back where the closed one would have. One
// exists per program, made by the composition root; GUI thread.
class FocusReturn final : public QObject {
public:
    // Asks the desktop to activate one of the program's windows on the user's behalf. By default Qt's own request.
    using WindowActivator = std::function<void(QWindow &)>;

    explicit FocusReturn(WindowActivator activator = {}, QObject *parent = nullptr);
    ~FocusReturn() override;
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

    // Whether a window of this kind takes the focus for a while and hands it back when it closes.
    static bool takesFocusForAWhile(const QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Opened {
        QPointer<QWidget> overlay;
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };

    // A window or widget to give the keyboard back to, once the work the closing started has run.
    struct Returning {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
        bool fromPopup = false;
    };

    void opened(QWidget &overlay);
    void closed(QWidget &overlay);
    void giveBack();

    WindowActivator m_activate;
    std::vector<Opened> m_opened;
    std::optional<Returning> m_returning;
    int m_giveBackEvent;
    int m_giveBacksPosted = 0;
};

} // namespace sorvel::ui
