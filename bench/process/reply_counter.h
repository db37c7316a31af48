#pragma once
// Counts the replies the X server sends to one process's connections, for the whole-process benchmark: each is a
// request the process had to wait an answer for (a round trip, or part of one when it sent several before waiting).
// The server reports them through its RECORD extension to a connection of the counter's own, so the counted process
// runs exactly as it would unobserved.
#include <X11/Xlib.h>

#include <sys/types.h>

namespace floorgesture {

// Prints "ready" once recording, then on every line read from standard input the replies to `pid` since the
// previous line, until standard input ends. Returns 1, after saying why on standard error, when the server has no
// RECORD or X-Resource extension.
int countReplies(Display *control, pid_t pid);

} // namespace floorgesture
