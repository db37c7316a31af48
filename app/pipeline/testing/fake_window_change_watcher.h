#pragma once

#include "pipeline/window_change_watching.h"

namespace sorvel::testing {

// Reports window changes when the test says so.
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
    void report(bool watching = true) {
        if (m_handler) {
            m_handler(watching);
        }
    }

    // What activeWindow() answers once started.
    std::optional<quint32> active;
    int activeWindowReads = 0;

private:
    bool m_canWatch;
    Handler m_handler;
};

} // namespace sorvel::testing
