#pragma once

#include "ordane/shortcuts_listing.h"

#include <QList>

#include <functional>

namespace sorvel::features::testing {

// Keeps every request until the test answers it, so that the state while a listing runs can be looked at.
class ScriptedShortcutsListing final : public ordane::ShortcutsListing {
public:
    void listShortcuts(std::function<void(const ordane::ShortcutsListResult &)> reply) override {
        ++requests;
        m_pending.append(std::move(reply));
    }

    bool hasPendingRequest() const { return !m_pending.isEmpty(); }
    // Answers the oldest request.
    void reply(const ordane::ShortcutsListResult &result) {
        auto next = m_pending.takeFirst();
        next(result);
    }

    int requests = 0;

private:
    QList<std::function<void(const ordane::ShortcutsListResult &)>> m_pending;
};

} // namespace sorvel::features::testing
