// The OpenGL ES 2.0 context the engine draws with, made through EGL: headless or on an X11 window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// One EGL display, context and surface. At most one context is current on the game thread; the
// engine's GL code asks `GLContext::current()` and issues no GL call while it is null, so logic
// code (and its tests) runs without any context.
//
// GL objects belong to the context they were made in. Each context gets a fresh, never reused
// id; a texture or program made under one id and used under another is stale and is rebuilt from
// what it kept (file name, bytes, pixels or shader text). A context that is lost is handled by
// destroying this object, creating a new one and calling `GLRenderer::contextRecreated()`.
class GLContext {
public:
    // A context that draws into an off-screen pbuffer of the given size (Mesa's surfaceless
    // platform, so no display server is needed). Null, with a log line, when EGL refuses.
    static std::unique_ptr<GLContext> createHeadless(int width, int height);
    // A context that draws into an X11 window: `display` is the Xlib `Display*` and `window` the
    // window's XID. Its size follows the window. Null, with a log line, when EGL refuses.
    static std::unique_ptr<GLContext> createForX11Window(void* display, unsigned long window);

    // Wraps the EGL context that the platform made current on this thread (the device's GL view,
    // the desktop host) and makes it this thread's current GLContext. The wrapper does not own what
    // it wraps: destroying it only forgets it. Null, with a log line, when no context is current.
    static std::unique_ptr<GLContext> adoptCurrent();

    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes this context current on the calling thread; false (logged) when EGL refuses.
    bool makeCurrent();
    // Leaves the calling thread with no current context.
    static void clearCurrent();
    // Shows what was drawn (window surfaces); a no-op for a pbuffer.
    void swapBuffers();
    // Waits 0 or 1 vertical blanks per swap (window surfaces).
    void setSwapInterval(int interval);

    // The drawing surface's size in pixels (a window's current size).
    int width() const;
    int height() const;
    bool isHeadless() const { return m_headless; }
    std::uint32_t id() const { return m_id; }
    // "renderer | version" as the driver reports it (for logs).
    std::string describe() const;

    // The current context of this thread, or null.
    static GLContext* current();
    // The id of the current context, 0 when none is current.
    static std::uint32_t currentId();

private:
    GLContext() = default;
    bool initialize(int platform, void* nativeDisplay, unsigned long nativeWindow, int width, int height);

    void* m_display = nullptr;  // EGLDisplay
    void* m_config = nullptr;   // EGLConfig chosen for RGBA8888 and GLES2
    void* m_context = nullptr;  // EGLContext
    void* m_surface = nullptr;  // EGLSurface: pbuffer or window surface
    bool m_headless = true;     // pbuffer rather than window
    int m_width = 0;            // pbuffer size in pixels (windows are queried)
    int m_height = 0;
    std::uint32_t m_id = 0;     // unique per created context, never 0
    bool m_owned = true;        // false for an adopted context: the platform destroys it
};

} // namespace engine
