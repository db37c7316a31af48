#pragma once

#include "runtime/application_info.h"

class QWindow;

namespace sorvel::runtime {

// The program's own presence on the desktop. `regular` shows it in the taskbar (this desktop's Dock icon),
// `accessory` keeps its windows out of the taskbar and pager.
class ApplicationPresenting {
public:
    virtual ~ApplicationPresenting() = default;
    virtual void setActivationPolicy(ApplicationActivationPolicy policy) = 0;
    virtual ApplicationActivationPolicy activationPolicy() const = 0;
    // Brings the program forward: its front window (the one with the focus, else the first shown) is raised and, if
    // it is not active yet, the window manager asked to focus it. Its other windows stay where they are, and other
    // applications are not asked to step aside.
    virtual void activateAllWindows() = 0;
    // Brings one window of the program to the front with the keyboard focus, because the user asked for it (a
    // gesture, the tray, a second start) while working in another program. A window not yet on screen comes
    // forward as soon as it is.
    virtual void bringToFront(QWindow &window) = 0;
    // Gives one window of the program the keyboard focus back after a dialog, sheet or menu of the program closed,
    // on behalf of the input that closed it.
    virtual void returnFocus(QWindow &window) = 0;
};

// Shows or hides the Dock icon: `regular` when visible, `accessory` when not. GUI thread.
void setDockIconVisible(ApplicationPresenting &presentation, bool visible);
// Brings the program itself to the front. GUI thread.
void activateCurrentApp(ApplicationPresenting &presentation);

} // namespace sorvel::runtime
