/*
 * Gathers what window rules are tested against: the frontmost application, its focused window, the
 * screens and the focused window's state. The context method asks each provider in turn, so the
 * parts are read one after another and not at a single instant. Parts that cannot be found stay
 * empty.
 */
#include "tavlo/window_rule_context.h"

#include "text_matching.h"

#include <algorithm>

namespace tavlo {

bool operator==(const WindowFrontmostApplicationInfo &a, const WindowFrontmostApplicationInfo &b) {
    return a.processIdentifier == b.processIdentifier &&
           text::canonicallyEqual(a.bundleIdentifier, b.bundleIdentifier) && text::canonicallyEqual(a.name, b.name);
}

// The application provider, screen provider and state controller must not be null, since context()
// uses them unchecked. Only the focused window provider may be absent.
SystemWindowRuleContextProvider::SystemWindowRuleContextProvider(
    std::shared_ptr<const WindowFrontmostApplicationProvider> frontmostApplicationProvider, WindowQuery query,
    std::shared_ptr<const WindowScreenProvider> screenProvider,
    std::shared_ptr<const WindowFocusedStateController> focusedStateController,
    std::shared_ptr<const WindowFocusedWindowProvider> focusedWindowProvider)
    : m_frontmostApplicationProvider(std::move(frontmostApplicationProvider)), m_query(std::move(query)),
      m_screenProvider(std::move(screenProvider)), m_focusedStateController(std::move(focusedStateController)),
      m_focusedWindowProvider(std::move(focusedWindowProvider)) {}

// Picks the window with the focused ID if the process owns it, and otherwise the process's largest
// window. An ID belonging to another process is thus ignored.
std::optional<WindowSnapshot> SystemWindowRuleContextProvider::focusedSnapshot(const QList<WindowSnapshot> &windows,
                                                                               qint32 processIdentifier,
                                                                               std::optional<quint32> focusedWindowID) {
    QList<WindowSnapshot> owned;
    for (const auto &window : windows) {
        if (window.ownerPID == processIdentifier) {
            owned.append(window);
        }
    }
    if (focusedWindowID) {
        for (const auto &window : owned) {
            if (window.id == focusedWindowID) {
                return window;
            }
        }
    }
    if (owned.isEmpty()) {
        return std::nullopt;
    }
    const auto area = [](const WindowSnapshot &window) { return window.bounds.width() * window.bounds.height(); };
    // Largest area first. The stable sort keeps the query's order among equals, so windows of 200
    // by 100, 400 by 300 and 300 by 400 give the second one.
    std::stable_sort(owned.begin(), owned.end(),
                     [&area](const WindowSnapshot &a, const WindowSnapshot &b) { return area(a) > area(b); });
    return owned.first();
}

WindowRuleContext SystemWindowRuleContextProvider::context() const {
    WindowRuleContext context;
    context.frontmostApplication = m_frontmostApplicationProvider->frontmostApplication();
    const QList<WindowSnapshot> windows = m_query.windows();
    // Without a frontmost application there is no process to match windows against, so
    // focusedSnapshot stays empty.
    if (context.frontmostApplication) {
        const std::optional<quint32> focusedID =
            m_focusedWindowProvider ? m_focusedWindowProvider->focusedWindowID() : std::nullopt;
        context.focusedSnapshot = focusedSnapshot(windows, context.frontmostApplication->processIdentifier, focusedID);
    }
    context.screens = m_screenProvider->screens();
    try {
        context.focusedState = m_focusedStateController->focusedState();
    } catch (...) {
        // A state the desktop cannot give is simply not part of the picture.
        context.focusedState.reset();
    }
    return context;
}

} // namespace tavlo
