// Xlib window of the desktop host and the mapping of its events to the device's input.
#include "HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace host {

HostWindow* HostWindow::open(int width, int height, const char* title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                                        BlackPixel(display, screen));
    XStoreName(display, window, title);
    // A phone screen does not change size: the window keeps the game's size.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XSelectInput(display, window,
                 ButtonPressMask | ButtonReleaseMask | Button1MotionMask | KeyPressMask | FocusChangeMask |
                     StructureNotifyMask);
    Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteAtom, 1);
    XMapWindow(display, window);
    // Wait until the window is on screen, so the first frames are not drawn into nothing.
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify) break;
    }
    auto* result = new HostWindow();
    result->m_display = display;
    result->m_window = window;
    result->m_deleteAtom = deleteAtom;
    return result;
}

void HostWindow::pollEvents(const WindowEvents& events) {
    auto* display = static_cast<Display*>(m_display);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case ButtonPress:
            if (event.xbutton.button == Button1 && !m_pressed) {
                m_pressed = true;
                events.touchBegin(static_cast<float>(event.xbutton.x), static_cast<float>(event.xbutton.y));
            }
            break;
        case MotionNotify:
            if (m_pressed) events.touchMove(static_cast<float>(event.xmotion.x), static_cast<float>(event.xmotion.y));
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && m_pressed) {
                m_pressed = false;
                events.touchEnd(static_cast<float>(event.xbutton.x), static_cast<float>(event.xbutton.y));
            }
            break;
        case KeyPress: {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Escape || key == XK_BackSpace) events.backKey();
            break;
        }
        case FocusOut:
            // Focus moving between our own sub-windows or grabs is not the app leaving the screen.
            if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyInferior) events.focusLost();
            break;
        case FocusIn:
            if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyInferior) events.focusGained();
            break;
        case ClientMessage:
            if (static_cast<unsigned long>(event.xclient.data.l[0]) == m_deleteAtom) events.closed();
            break;
        default:
            break;
        }
    }
}

} // namespace host
