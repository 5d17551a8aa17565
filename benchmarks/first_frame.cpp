// Watches an X display for the first window that appears and for the first drawing into it,
// so that start-up can be timed to the first frame. Prints "ready" once it watches; then, for
// the first top-level window that is mapped and drawn into, the steady-clock times
// (nanoseconds, the clock every process of the machine shares) of the mapping and of the first
// drawing:
//   mapped <time>
//   drawn <time>
// It ends after printing "drawn", or with exit code 1 after 30 seconds.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>

#include <set>
#include "benchmarks/steady_time.h"

namespace {}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "kz_first_frame: no display\n");
        return 2;
    }
    int damage_event, damage_error;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
        std::fprintf(stderr, "kz_first_frame: the display has no DAMAGE extension\n");
        return 2;
    }
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    // Drawing is watched from the window's creation on, so that none can slip by between its
    // mapping and the watch.
    std::set<Window> mapped;
    const long long deadline = now_ns() + 30'000'000'000LL;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (now_ns() < deadline) {
        if (XPending(display) == 0) {
            poll(&connection, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && event.xmap.event == root) {
            if (mapped.empty()) std::printf("mapped\t%lld\n", now_ns());
            mapped.insert(event.xmap.window);
        } else if (event.type == damage_event + XDamageNotify) {
            auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
            if (mapped.count(damage->drawable)) {
                std::printf("drawn\t%lld\n", now_ns());
                return 0;
            }
        }
    }
    return 1;
}
