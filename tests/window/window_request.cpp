// window_request close|maximize WINDOW: asks for what a person asks of a
// window with its title bar. "close" sends the window WM_DELETE_WINDOW, as a
// window manager's close button does, so it works with or without one;
// "maximize" asks the window manager for the maximised state.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

XEvent MessageTo(Window window, Atom type) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  return event;
}

bool Close(Display* display, Window window) {
  XEvent event = MessageTo(window, XInternAtom(display, "WM_PROTOCOLS", False));
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  return XSendEvent(display, window, False, NoEventMask, &event) != 0;
}

bool Maximize(Display* display, Window window) {
  constexpr long kAdd = 1;
  XEvent event = MessageTo(window, XInternAtom(display, "_NET_WM_STATE", False));
  event.xclient.data.l[0] = kAdd;
  event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[3] = 1;  // asked by an application
  return XSendEvent(display, DefaultRootWindow(display), False,
                    SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
  const bool maximize = argc == 3 && std::strcmp(argv[1], "maximize") == 0;
  if (!close && !maximize) {
    std::fprintf(stderr, "usage: window_request close|maximize WINDOW\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_request: no display\n");
    return 2;
  }
  const Window window = Window(std::strtoul(argv[2], nullptr, 0));
  const bool sent = close ? Close(display, window) : Maximize(display, window);
  XSync(display, False);
  XCloseDisplay(display);
  return sent ? 0 : 1;
}
