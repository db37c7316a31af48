// A small X client for the whole-process benchmark (bench/process/run.sh). It does what xdotool cannot:
//   wait-grab <timeout-ms>   prints the wall-clock time (ns) at which another client holds the right button on the root
//   target                   maps a large window, prints its id, and counts the Alt+Left presses (the preset Back) it
//                            receives; takes PRIMARY at every left click in it, as a terminal does; on every line
//                            read from standard input it prints the count, then the median and the 99th percentile of
//                            the time in microseconds from a right-button release anywhere on the desktop to the next
//                            such press, over the presses since the last line (0 without one)
//   close-windows <pid>      asks the window manager to close every client window of that process
//   retitle <window> <changes> <interval-ms>
//                            sets the window's title (WM_NAME and _NET_WM_NAME) anew that many times, that far apart,
//                            as a terminal or a browser does while its content changes
//   count-replies <pid>      counts the X replies to that process's connections (see reply_counter.h)
//   companion                maps a small window at the right of the screen, prints its id and keeps it until killed:
//                            a second client for the focus to move to
//   windows <count> <interval-ms>
//                            maps that many windows one after the other, each closed (destroyed) once the window
//                            manager has mapped it, that far apart, as short-lived dialogs come and go
//   focus <first> <second> <changes> <interval-ms>
//                            asks the window manager to activate the two windows in turn, the second first, that many
//                            times, that far apart (an even count ends on the first)
//   clipboard <changes> <interval-ms>
//                            takes the clipboard that many times, each time from a new connection with a hidden
//                            window, closing the previous one, as a command-line copy tool does on every copy
#include "floor_grab.h"
#include "reply_counter.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

long long wallNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int waitGrab(Display *display, long timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Grab and let go in one batch: the window in which the program's own grab could be refused is tiny.
        if (!floorgesture::grabRightButton(display, ButtonPressMask, false)) {
            std::printf("%lld\n", wallNanoseconds());
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 1;
}

// Raw events reach every client that asks for them on the root window, even while another client grabs the pointer:
// the release is seen as the server handles it, on the same connection that later brings the key.
bool selectRawReleases(Display *display) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        return false;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    return true;
}

// The sample below which the given share of them lie (nearest rank); 0 without samples.
long long percentileMicroseconds(std::vector<long long> samples, double share) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(share * static_cast<double>(samples.size()));
    return samples[std::min(rank, samples.size() - 1)];
}

int target(Display *display) {
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 40, 40, 1200, 900, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "sorvel-benchmark-target");
    XClassHint hint{const_cast<char *>("sorvel-benchmark-target"), const_cast<char *>("SorvelBenchmarkTarget")};
    XSetClassHint(display, window, &hint);
    // Owned by a process, as an application's window is: a stroke over it is then pressed over a known window, whose
    // naming the press reads again and which the gesture's keys wait to have the focus.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    // Left clicks take PRIMARY as a terminal's do: other programs' clicks are judged with their selection changes.
    XSelectInput(display, window, KeyPressMask | ButtonPressMask);
    if (!selectRawReleases(display)) {
        std::fprintf(stderr, "the X server has no XInput 2.2: release times are not measured\n");
    }
    XMapWindow(display, window);
    XFlush(display);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    const KeyCode back = XKeysymToKeycode(display, XK_Left);
    long count = 0;
    std::optional<std::chrono::steady_clock::time_point> released;
    std::vector<long long> latencies;
    bool inputOpen = true;
    while (inputOpen) {
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (XPending(display) == 0) {
            poll(fds, 2, -1);
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const auto now = std::chrono::steady_clock::now();
            if (event.type == GenericEvent && XGetEventData(display, &event.xcookie)) {
                const auto *raw = static_cast<const XIRawEvent *>(event.xcookie.data);
                if (event.xcookie.evtype == XI_RawButtonRelease && raw->detail == Button3) {
                    released = now;
                }
                XFreeEventData(display, &event.xcookie);
            } else if (event.type == ButtonPress && event.xbutton.button == Button1) {
                XSetSelectionOwner(display, XA_PRIMARY, window, event.xbutton.time);
                XFlush(display);
            } else if (event.type == SelectionRequest) {
                // Nothing to give: a reader is told so at once instead of waiting for its time-out.
                XEvent refusal{};
                refusal.xselection.type = SelectionNotify;
                refusal.xselection.requestor = event.xselectionrequest.requestor;
                refusal.xselection.selection = event.xselectionrequest.selection;
                refusal.xselection.target = event.xselectionrequest.target;
                refusal.xselection.property = None;
                refusal.xselection.time = event.xselectionrequest.time;
                XSendEvent(display, event.xselectionrequest.requestor, False, NoEventMask, &refusal);
                XFlush(display);
            } else if (event.type == KeyPress && event.xkey.keycode == back && (event.xkey.state & Mod1Mask)) {
                ++count;
                if (released) {
                    latencies.push_back(std::chrono::duration_cast<std::chrono::microseconds>(now - *released).count());
                    released.reset();
                }
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
            inputOpen = read > 0;
            std::printf("%ld %lld %lld\n", count, percentileMicroseconds(latencies, 0.5),
                        percentileMicroseconds(latencies, 0.99));
            std::fflush(stdout);
            latencies.clear();
        }
    }
    return 0;
}

int closeWindows(Display *display, unsigned long pid) {
    const Window root = DefaultRootWindow(display);
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    const Atom wmPid = XInternAtom(display, "_NET_WM_PID", False);
    const Atom closeWindow = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    Atom type;
    int format;
    unsigned long count = 0;
    unsigned long after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, root, clientList, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) != Success ||
        !data) {
        return 0;
    }
    const auto *windows = reinterpret_cast<Window *>(data);
    for (unsigned long i = 0; i < count; ++i) {
        unsigned char *pidData = nullptr;
        unsigned long pidCount = 0;
        if (XGetWindowProperty(display, windows[i], wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &pidCount, &after,
                               &pidData) == Success &&
            pidData && pidCount == 1 && *reinterpret_cast<unsigned long *>(pidData) == pid) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = windows[i];
            event.xclient.message_type = closeWindow;
            event.xclient.format = 32;
            event.xclient.data.l[0] = CurrentTime;
            event.xclient.data.l[1] = 2;
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        }
        if (pidData) {
            XFree(pidData);
        }
    }
    XFree(data);
    XSync(display, False);
    return 0;
}

int retitle(Display *display, Window window, long changes, long intervalMs) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    auto next = std::chrono::steady_clock::now();
    for (long change = 1; change <= changes; ++change) {
        const std::string title = "sorvel-benchmark-target " + std::to_string(change);
        XStoreName(display, window, title.c_str());
        XChangeProperty(display, window, netName, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(title.data()), static_cast<int>(title.size()));
        XFlush(display);
        next += std::chrono::milliseconds(intervalMs);
        std::this_thread::sleep_until(next);
    }
    XSync(display, False);
    return 0;
}

Window makeClientWindow(Display *display, int x, int y, int width, int height, const char *name) {
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, name);
    XClassHint hint{const_cast<char *>(name), const_cast<char *>("SorvelBenchmarkClient")};
    XSetClassHint(display, window, &hint);
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    return window;
}

// Maps the window and waits until the window manager has let it be mapped.
void mapAndWait(Display *display, Window window) {
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XEvent event;
    do {
        XWindowEvent(display, window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
}

int companion(Display *display) {
    const Window window = makeClientWindow(display, 1500, 100, 380, 300, "sorvel-benchmark-companion");
    mapAndWait(display, window);
    std::printf("%lu\n", window);
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

int mapAndCloseWindows(Display *display, long count, long intervalMs) {
    for (long index = 0; index < count; ++index) {
        const std::string name = "sorvel-benchmark-window-" + std::to_string(index);
        const Window window = makeClientWindow(display, 1500, 500, 300, 200, name.c_str());
        mapAndWait(display, window);
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
        XDestroyWindow(display, window);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    return 0;
}

int alternateFocus(Display *display, Window first, Window second, long changes, long intervalMs) {
    const Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    auto next = std::chrono::steady_clock::now();
    for (long change = 0; change < changes; ++change) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = change % 2 == 0 ? second : first;
        event.xclient.message_type = activeWindow;
        event.xclient.format = 32;
        // From a pager: a window manager obeys those without weighing the request against the user's activity.
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(display);
        next += std::chrono::milliseconds(intervalMs);
        std::this_thread::sleep_until(next);
    }
    XSync(display, False);
    return 0;
}

int takeClipboard(long changes, long intervalMs) {
    Display *previous = nullptr;
    auto next = std::chrono::steady_clock::now();
    for (long change = 0; change < changes; ++change) {
        Display *owner = XOpenDisplay(nullptr);
        if (!owner) {
            std::fprintf(stderr, "cannot open the display\n");
            return 1;
        }
        const Window window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(owner, XInternAtom(owner, "CLIPBOARD", False), window, CurrentTime);
        XSync(owner, False);
        if (previous) {
            XCloseDisplay(previous);
        }
        previous = owner;
        next += std::chrono::milliseconds(intervalMs);
        std::this_thread::sleep_until(next);
    }
    if (previous) {
        XCloseDisplay(previous);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s wait-grab <timeout-ms> | target | close-windows <pid> | retitle <window> <changes> "
                     "<interval-ms> | count-replies <pid> | companion | windows <count> <interval-ms> | focus <first> "
                     "<second> <changes> <interval-ms> | clipboard <changes> <interval-ms>\n",
                     argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const std::string command = argv[1];
    int result = 2;
    if (command == "wait-grab" && argc == 3) {
        result = waitGrab(display, std::strtol(argv[2], nullptr, 10));
    } else if (command == "target") {
        result = target(display);
    } else if (command == "close-windows" && argc == 3) {
        result = closeWindows(display, std::strtoul(argv[2], nullptr, 10));
    } else if (command == "retitle" && argc == 5) {
        result = retitle(display, std::strtoul(argv[2], nullptr, 0), std::strtol(argv[3], nullptr, 10),
                         std::strtol(argv[4], nullptr, 10));
    } else if (command == "companion") {
        result = companion(display);
    } else if (command == "windows" && argc == 4) {
        result = mapAndCloseWindows(display, std::strtol(argv[2], nullptr, 10), std::strtol(argv[3], nullptr, 10));
    } else if (command == "focus" && argc == 6) {
        result = alternateFocus(display, std::strtoul(argv[2], nullptr, 0), std::strtoul(argv[3], nullptr, 0),
                                std::strtol(argv[4], nullptr, 10), std::strtol(argv[5], nullptr, 10));
    } else if (command == "clipboard" && argc == 4) {
        result = takeClipboard(std::strtol(argv[2], nullptr, 10), std::strtol(argv[3], nullptr, 10));
    } else if (command == "count-replies" && argc == 3) {
        result = floorgesture::countReplies(display, static_cast<pid_t>(std::strtol(argv[2], nullptr, 10)));
    }
    XCloseDisplay(display);
    return result;
}
