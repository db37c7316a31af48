#pragma once

#include "runtime/workspace.h"

namespace sorvel::shell {

// The workspace where no X server answers (the offscreen platform): nothing runs, nothing is in front.
class EmptyWorkspace final : public runtime::Workspace {
public:
    QList<runtime::ApplicationInfo> runningApplications() const override { return {}; }
    std::optional<runtime::ApplicationInfo> frontmostApplication() const override { return std::nullopt; }
    std::optional<QUrl> applicationURL(const QString &) const override { return std::nullopt; }
};

} // namespace sorvel::shell
