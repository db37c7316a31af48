#pragma once

#include "pipeline/window_change_watching.h"

#include <utility>

namespace sorvel::testing {

// Holds the window changes the test says happened until it is asked (catchUp()), as the live watcher does.
class FakeWindowChangeWatcher final : public WindowChangeWatching {
public:
    explicit FakeWindowChangeWatcher(bool canWatch = true) : m_canWatch(canWatch) {}

    bool start(Handler handler) override {
        if (m_canWatch) {
            m_handler = std::move(handler);
        }
        return m_canWatch;
    }
    std::optional<quint32> activeWindow() override {
        ++activeWindowReads;
        return m_handler ? active : std::nullopt;
    }
    void catchUp() override {
        ++catchUps;
        if (m_handler && std::exchange(m_changed, false)) {
            m_handler(true);
        }
    }
    // Windows changed (told at the next catchUp()), or, with `watching` false, the watcher gives up (told at once).
    void report(bool watching = true) {
        if (!watching) {
            if (const Handler handler = std::exchange(m_handler, {})) {
                handler(false);
            }
            return;
        }
        m_changed = true;
    }

    // What activeWindow() answers once started.
    std::optional<quint32> active;
    int activeWindowReads = 0;
    int catchUps = 0;

private:
    bool m_canWatch;
    bool m_changed = false;
    Handler m_handler;
};

} // namespace sorvel::testing
