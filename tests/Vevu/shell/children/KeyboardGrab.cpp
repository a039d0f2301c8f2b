// Grabs the keyboard of the X display for a moment and lets it go, as a
// global hot key's grab does while its key is down. Prints "grabbed" once
// the grab holds and "released" once it is let go.
// Usage: KeyboardGrab <milliseconds>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: KeyboardGrab <milliseconds>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    const int grabbed =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XSync(display, False);
    if (grabbed != GrabSuccess) return 1;
    std::printf("grabbed\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[1])));
    XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    std::printf("released\n");
    std::fflush(stdout);
    return 0;
}
