#pragma once

#include "runtime/application_presentation.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

namespace sorvel::runtime {

// The program's taskbar presence on X11. `accessory` (and `prohibited`) put _NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER on every top-level window of the program, including windows created later;
// `regular` takes them off. Windows brought to the front are asked for as a pager asks (_NET_ACTIVE_WINDOW from a
// user's request), which window managers honour even when the program had no input of late; an application's own
// request is refused by their focus-stealing prevention and the window opens behind the program in front.
// Needs the QGuiApplication on the xcb platform; elsewhere it only records the policy and uses Qt's activation.
class X11ApplicationPresentation final : public QObject, public ApplicationPresenting {
public:
    // `mayLeaveTaskbar` answers whether the program has another way back than the taskbar (a tray); while it
    // answers false, no policy takes the program's windows out of the taskbar and the window switcher.
    explicit X11ApplicationPresentation(std::function<bool()> mayLeaveTaskbar = {}, QObject *parent = nullptr);
    ~X11ApplicationPresentation() override;

    void setActivationPolicy(ApplicationActivationPolicy policy) override;
    ApplicationActivationPolicy activationPolicy() const override { return m_policy; }
    void activateAllWindows() override;
    void bringToFront(QWindow &window) override;
    // Asked as a pager asks too, with the X server time of the user's last key or button press in the program: the
    // input that closed the dialog.
    void returnFocus(QWindow &window) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hidesFromTaskbar() const;
    void apply(QWindow *window) const;

    std::function<bool()> m_mayLeaveTaskbar;
    ApplicationActivationPolicy m_policy = ApplicationActivationPolicy::regular;
    // Waiting to be exposed before the window manager can be asked to focus it.
    QPointer<QWindow> m_pendingFront;
    // X server time of the latest key or button event the program received; 0 before the first.
    unsigned long m_userTime = 0;
};

} // namespace sorvel::runtime
