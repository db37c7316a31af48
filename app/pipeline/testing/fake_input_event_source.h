#pragma once

#include "pipeline/input_event_source.h"

#include <QList>

#include <functional>
#include <utility>

namespace sorvel::testing {

// An input source driven by tests: `send` plays an event through the handler as the desktop would, and the
// posted clicks and releases are recorded.
class FakeInputEventSource final : public InputEventSource {
public:
    struct PostedClick {
        pellum::GesturePoint location;
        foundation::Duration hold;
        // What the source runs once the press has come back or never will: tests call it when they have played
        // the press back through `send`, or to say it went elsewhere.
        std::function<void()> settled;
    };

    bool startSucceeds = true;
    int startCount = 0;
    int stopCount = 0;
    bool paused = false;
    QList<bool> pauseChanges;
    QList<PostedClick> postedClicks;
    QList<pellum::GesturePoint> postedReleases;
    bool postsReleases = true;
    // How many times the source was told that a kept press's stroke ended before its release.
    int keptPressEnds = 0;

    bool start(Handler handler) override {
        ++startCount;
        if (!startSucceeds) {
            return false;
        }
        m_handler = std::move(handler);
        return true;
    }
    void stop() override {
        ++stopCount;
        m_handler = {};
    }
    bool isRunning() const override { return static_cast<bool>(m_handler); }
    void setPaused(bool value) override {
        if (paused != value) {
            pauseChanges.append(value);
        }
        paused = value;
    }
    void postRightClick(pellum::GesturePoint location, foundation::Duration hold,
                        std::function<void()> settled) override {
        postedClicks.append({location, hold, std::move(settled)});
    }
    void postRightButtonRelease(pellum::GesturePoint location) override { postedReleases.append(location); }
    bool postsRightButtonRelease() const override { return postsReleases; }
    void endKeptPress() override { ++keptPressEnds; }
    void setCaptureLostHandler(std::function<void()> handler) override { m_lostHandler = std::move(handler); }

    // What the desktop does with the event: nothing reaches a paused or stopped source, which lets it through.
    pellum::GestureEventDisposition send(const pellum::GestureInputEvent &event) {
        if (!m_handler || paused) {
            return pellum::GestureEventDisposition::passThrough;
        }
        const auto handler = m_handler;
        return handler(event);
    }
    // Runs the settlement of every posted click not yet settled, in the order they were posted.
    void settlePostedClicks() {
        for (auto &click : postedClicks) {
            if (const auto settled = std::exchange(click.settled, {})) {
                settled();
            }
        }
    }
    void loseCapture() {
        m_handler = {};
        if (m_lostHandler) {
            m_lostHandler();
        }
    }

private:
    Handler m_handler;
    std::function<void()> m_lostHandler;
};

} // namespace sorvel::testing
