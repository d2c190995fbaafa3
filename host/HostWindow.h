// The desktop host's X11 window: one touch from the mouse, the back key from Escape or Backspace,
// background and foreground from the focus, and the close button.
#pragma once

#include <functional>

namespace host {

struct WindowEvents {
    std::function<void(float x, float y)> touchBegin;
    std::function<void(float x, float y)> touchMove;
    std::function<void(float x, float y)> touchEnd;
    std::function<void()> backKey;
    std::function<void()> focusLost;
    std::function<void()> focusGained;
    std::function<void()> closed;
};

class HostWindow {
public:
    // Opens a window of the given size on the default display; null when there is no display.
    // The window and its connection stay until the process ends (EGL keeps using the connection).
    static HostWindow* open(int width, int height, const char* title);
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    void* display() const { return m_display; }
    unsigned long window() const { return m_window; }
    // Hands every pending event to the callbacks.
    void pollEvents(const WindowEvents& events);

private:
    HostWindow() = default;

    void* m_display = nullptr;      // Xlib Display*
    unsigned long m_window = 0;     // the window's XID
    unsigned long m_deleteAtom = 0; // WM_DELETE_WINDOW, sent when the window is closed
    bool m_pressed = false;         // the left button is down (a touch is in progress)
};

} // namespace host
