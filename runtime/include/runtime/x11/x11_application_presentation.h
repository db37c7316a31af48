#pragma once

#include "runtime/application_presentation.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>

namespace sorvel::runtime {

class X11FocusRequest;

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
    X11ApplicationPresentation(const X11ApplicationPresentation &) = delete;
    X11ApplicationPresentation &operator=(const X11ApplicationPresentation &) = delete;

    void setActivationPolicy(ApplicationActivationPolicy policy) override;
    ApplicationActivationPolicy activationPolicy() const override { return m_policy; }
    void activateAllWindows() override;
    void bringToFront(QWindow &window) override;
    // Asked as the program's own request (_NET_ACTIVE_WINDOW from an application), stamped with the server's time
    // of the moment the request leaves; asked once more when the window manager's own choice of focus after a close
    // came later than that and took the keyboard.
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
    std::unique_ptr<X11FocusRequest> m_focusRequest;
};

} // namespace sorvel::runtime
