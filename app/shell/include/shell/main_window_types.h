#pragma once

#include "sorvel/core/app_info.h"

#include <QString>
#include <optional>

namespace sorvel::shell {

// What the main window's sidebar has selected: the global scope or one registered application.
class SidebarSelection {
public:
    static SidebarSelection global() { return SidebarSelection(); }
    static SidebarSelection app(AppInfo app) { return SidebarSelection(std::move(app)); }

    bool isGlobal() const { return !m_app.has_value(); }
    const std::optional<AppInfo> &appInfo() const { return m_app; }

    friend bool operator==(const SidebarSelection &a, const SidebarSelection &b) {
        if (a.m_app.has_value() != b.m_app.has_value()) {
            return false;
        }
        return !a.m_app || a.m_app->isIdenticalTo(*b.m_app);
    }

private:
    SidebarSelection() = default;
    explicit SidebarSelection(AppInfo app) : m_app(std::move(app)) {}
    std::optional<AppInfo> m_app;
};

} // namespace sorvel::shell
