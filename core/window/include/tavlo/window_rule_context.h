#pragma once

#include "tavlo/window_query.h"
#include "tavlo/window_screen.h"
#include "tavlo/window_snapshot.h"

#include <QList>

#include <memory>
#include <optional>

namespace tavlo {

struct WindowFrontmostApplicationInfo {
    qint32 processIdentifier = 0;
    // The desktop-entry id here.
    std::optional<QString> bundleIdentifier;
    std::optional<QString> name;
};

bool operator==(const WindowFrontmostApplicationInfo &a, const WindowFrontmostApplicationInfo &b);

// None in a field when the desktop cannot tell.
struct WindowFocusedState {
    std::optional<bool> isMinimized;
    std::optional<bool> isFullscreen;

    friend bool operator==(const WindowFocusedState &, const WindowFocusedState &) = default;
};

// The desktop at one moment, as the rule engine judges it. The snapshot's bounds and the screens' frames share
// the window list's space (top-left origin, y downward).
struct WindowRuleContext {
    std::optional<WindowFrontmostApplicationInfo> frontmostApplication;
    std::optional<WindowSnapshot> focusedSnapshot;
    std::optional<WindowFocusedState> focusedState;
    QList<WindowScreen> screens;

    friend bool operator==(const WindowRuleContext &, const WindowRuleContext &) = default;
};

class WindowRuleContextProvider {
public:
    virtual ~WindowRuleContextProvider() = default;
    virtual WindowRuleContext context() const = 0;
};

class WindowFrontmostApplicationProvider {
public:
    virtual ~WindowFrontmostApplicationProvider() = default;
    virtual std::optional<WindowFrontmostApplicationInfo> frontmostApplication() const = 0;
};

// Screens for the rule context: frames in the window list's space.
class WindowScreenProvider {
public:
    virtual ~WindowScreenProvider() = default;
    virtual QList<WindowScreen> screens() const = 0;
};

class WindowFocusedStateController {
public:
    virtual ~WindowFocusedStateController() = default;
    // May throw; the context provider then carries no state.
    virtual std::optional<WindowFocusedState> focusedState() const = 0;
};

// The number of the window that really has the keyboard focus, when the desktop can tell.
class WindowFocusedWindowProvider {
public:
    virtual ~WindowFocusedWindowProvider() = default;
    virtual std::optional<quint32> focusedWindowID() const = 0;
};

// Assembles a context: the frontmost application, the window query's list, the focused window among the
// application's windows, the screens and the focused state. The focused window is the one that has the focus
// when a focused-window source names one of the application's listed windows; otherwise the application's
// largest listed window stands in for it (equal areas: the earlier in the list).
class SystemWindowRuleContextProvider final : public WindowRuleContextProvider {
public:
    SystemWindowRuleContextProvider(
        std::shared_ptr<const WindowFrontmostApplicationProvider> frontmostApplicationProvider, WindowQuery query,
        std::shared_ptr<const WindowScreenProvider> screenProvider,
        std::shared_ptr<const WindowFocusedStateController> focusedStateController,
        std::shared_ptr<const WindowFocusedWindowProvider> focusedWindowProvider = nullptr);

    WindowRuleContext context() const override;

    // The focused window among `windows` for the application `processIdentifier`.
    static std::optional<WindowSnapshot> focusedSnapshot(const QList<WindowSnapshot> &windows, qint32 processIdentifier,
                                                         std::optional<quint32> focusedWindowID);

private:
    const std::shared_ptr<const WindowFrontmostApplicationProvider> m_frontmostApplicationProvider;
    const WindowQuery m_query;
    const std::shared_ptr<const WindowScreenProvider> m_screenProvider;
    const std::shared_ptr<const WindowFocusedStateController> m_focusedStateController;
    const std::shared_ptr<const WindowFocusedWindowProvider> m_focusedWindowProvider;
};

} // namespace tavlo
