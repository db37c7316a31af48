#include "tavlo/x11/system_window_list_provider.h"

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Maps `count` titled windows of this process, as applications do, and waits until each is viewable.
std::vector<Window> mapWindows(Display *display, int count) {
    std::vector<Window> windows;
    const int screen = DefaultScreen(display);
    const long pid = getpid();
    for (int index = 0; index < count; ++index) {
        const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 40 + 30 * index,
                                                  40 + 20 * index, 400, 300, 0, 0, WhitePixel(display, screen));
        const std::string title = "Window " + std::to_string(index);
        XStoreName(display, window, title.c_str());
        XClassHint hint{const_cast<char *>("sorvel-bench"), const_cast<char *>("SorvelBench")};
        XSetClassHint(display, window, &hint);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pid), 1);
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        XEvent event;
        do {
            XWindowEvent(display, window, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
        windows.push_back(window);
    }
    XSync(display, False);
    return windows;
}

// What the press pays when it reads the live list itself: the hit test's options, over `range(0)` windows of
// another client (add those already on the desktop). Run on a desktop with a window manager.
void liveWindowListRead(benchmark::State &state) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    const auto windows = mapWindows(display, static_cast<int>(state.range(0)));
    // The window manager lists them on its own time: wait until a read finds them all.
    const tavlo::SystemWindowListProvider provider;
    constexpr tavlo::WindowListOptions options =
        tavlo::WindowListOption::onScreenOnly | tavlo::WindowListOption::excludeDesktopElements;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto list = provider.list(options, 0);
        if (list && list->size() >= static_cast<qsizetype>(windows.size())) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    qsizetype listed = 0;
    for (auto _ : state) {
        const auto list = provider.list(options, 0);
        listed = list ? list->size() : 0;
        benchmark::DoNotOptimize(listed);
    }
    state.counters["windows listed"] = static_cast<double>(listed);
    for (const auto window : windows) {
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
}
BENCHMARK(liveWindowListRead)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
