#pragma once

#include <functional>
#include <memory>

typedef struct _XDisplay Display;

namespace x11support {

// Learns whether a run of requests failed without waiting for the server. The requests go out at once, and the
// errors the server sends for them are collected by their serial numbers whenever the connection is read for
// another reason (an event, a reply). Where ErrorTrap::sync costs a round trip, this costs nothing; the outcome is
// only known later.
class DeferredErrorCheck {
public:
    enum class Outcome { unknown, succeeded, failed };

    // Nothing watched; its outcome is success.
    DeferredErrorCheck() = default;
    // Makes the requests of `requests` on `display` as one run (no other thread's request comes between them) and
    // starts collecting their errors. Does not flush.
    static DeferredErrorCheck send(Display *display, const std::function<void()> &requests);
    // Errors of the run that arrive after the check is gone are still swallowed, never reported as stray.
    ~DeferredErrorCheck();
    DeferredErrorCheck(DeferredErrorCheck &&other) noexcept = default;
    DeferredErrorCheck &operator=(DeferredErrorCheck &&other) noexcept;
    DeferredErrorCheck(const DeferredErrorCheck &) = delete;
    DeferredErrorCheck &operator=(const DeferredErrorCheck &) = delete;

    // What has been read off the connection so far: `failed` as soon as one error came, `succeeded` once the server
    // is known to have handled the whole run without one. Never reads the connection and never waits.
    Outcome outcome() const;
    // The first error's code; 0 while none came.
    int errorCode() const;

    struct Run;

private:
    void release();
    std::shared_ptr<Run> m_run;
};

// For the process-wide error handler: records an error when its request belongs to a watched run.
bool recordDeferredError(Display *display, unsigned long serial, int errorCode);
// For a connection about to close: its runs end with it (a later connection may get the same address).
void forgetDeferredErrors(Display *display);

} // namespace x11support
