#include "x11support/deferred_error_check.h"

#include "x11support/error_trap.h"

// Qt headers come before Xlib's: Xlib defines macros (None, Bool, CursorShape, ...) that break them.
#include <QMutex>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace x11support {

struct DeferredErrorCheck::Run {
    Display *display = nullptr;
    unsigned long first = 0;
    // Until the run is sent, every later serial counts as part of it.
    unsigned long last = std::numeric_limits<unsigned long>::max();
    std::atomic<int> errorCode{0};
    // The check is gone; the run stays until the server has answered it, to swallow its errors.
    bool abandoned = false;
    // The connection closed: the display may not be touched.
    bool forgotten = false;
};

namespace {

// Process-wide like the error handler that reads it: Xlib reports errors on whichever thread reads the connection.
// Never destroyed, for the same reason as the broken-connection set.
QBasicMutex runsMutex;
std::vector<std::shared_ptr<DeferredErrorCheck::Run>> &runs() {
    static auto *list = new std::vector<std::shared_ptr<DeferredErrorCheck::Run>>;
    return *list;
}

// Drops abandoned runs of `display` that the server has answered up to `answered`. Holds runsMutex.
void pruneAnswered(Display *display, unsigned long answered) {
    std::erase_if(runs(),
                  [&](const auto &run) { return run->display == display && run->abandoned && run->last <= answered; });
}

} // namespace

DeferredErrorCheck DeferredErrorCheck::send(Display *display, const std::function<void()> &requests) {
    auto run = std::make_shared<Run>();
    run->display = display;
    DeferredErrorCheck check;
    XLockDisplay(display);
    {
        QMutexLocker locker(&runsMutex);
        pruneAnswered(display, LastKnownRequestProcessed(display));
        run->first = NextRequest(display);
        runs().push_back(run);
    }
    requests();
    {
        QMutexLocker locker(&runsMutex);
        run->last = NextRequest(display) - 1;
        if (run->last < run->first) {
            // Nothing was sent.
            std::erase(runs(), run);
            run.reset();
        }
    }
    XUnlockDisplay(display);
    check.m_run = std::move(run);
    return check;
}

DeferredErrorCheck::~DeferredErrorCheck() {
    release();
}

DeferredErrorCheck &DeferredErrorCheck::operator=(DeferredErrorCheck &&other) noexcept {
    if (this != &other) {
        release();
        m_run = std::move(other.m_run);
    }
    return *this;
}

void DeferredErrorCheck::release() {
    if (!m_run) {
        return;
    }
    const bool answered = outcome() == Outcome::succeeded;
    QMutexLocker locker(&runsMutex);
    if (answered || m_run->forgotten) {
        std::erase(runs(), m_run);
    } else {
        m_run->abandoned = true;
    }
    m_run.reset();
}

DeferredErrorCheck::Outcome DeferredErrorCheck::outcome() const {
    if (!m_run) {
        return Outcome::succeeded;
    }
    if (m_run->errorCode != 0) {
        return Outcome::failed;
    }
    {
        QMutexLocker locker(&runsMutex);
        if (m_run->forgotten) {
            return Outcome::unknown;
        }
    }
    Display *display = m_run->display;
    if (connectionBroken(display)) {
        return Outcome::unknown;
    }
    XLockDisplay(display);
    const bool answered = LastKnownRequestProcessed(display) >= m_run->last;
    XUnlockDisplay(display);
    // An error read together with the answer is recorded before the answer counts.
    if (m_run->errorCode != 0) {
        return Outcome::failed;
    }
    return answered ? Outcome::succeeded : Outcome::unknown;
}

int DeferredErrorCheck::errorCode() const {
    return m_run ? m_run->errorCode.load() : 0;
}

bool recordDeferredError(Display *display, unsigned long serial, int errorCode) {
    QMutexLocker locker(&runsMutex);
    // Errors come in request order: every run that ended before this request has been answered.
    if (serial > 0) {
        pruneAnswered(display, serial - 1);
    }
    for (const auto &run : runs()) {
        if (run->display == display && serial >= run->first && serial <= run->last) {
            int none = 0;
            run->errorCode.compare_exchange_strong(none, errorCode);
            return true;
        }
    }
    return false;
}

void forgetDeferredErrors(Display *display) {
    QMutexLocker locker(&runsMutex);
    std::erase_if(runs(), [display](const auto &run) {
        if (run->display != display) {
            return false;
        }
        run->forgotten = true;
        return true;
    });
}

} // namespace x11support
