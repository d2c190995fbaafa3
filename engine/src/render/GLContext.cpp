// EGL set-up for the engine's GLES2 context: surfaceless Mesa for headless runs, X11 windows otherwise.
#include "engine/render/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <atomic>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The engine's own record of the context bound on this thread. makeCurrent and adoptCurrent set
// it, clearCurrent and the destructor reset it, so a context bound by direct EGL calls does not
// appear here until it is adopted.
thread_local GLContext* t_current = nullptr;
// Ids start at 1, which leaves 0 free for currentId() to mean that no context is current.
// GLRenderer compares ids to notice that its buffers belong to another context.
std::atomic<std::uint32_t> s_nextId{1};

const char* eglErrorName(EGLint error) {
    switch (error) {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
    default: return "EGL error";
    }
}

// Must run straight after the failing call: eglGetError reports on the most recent EGL call of
// this thread and then resets the error to EGL_SUCCESS.
void logEglFailure(const char* what) {
    EGLint error = eglGetError();
    log("GLContext: %s failed: %s (0x%04x)", what, eglErrorName(error), static_cast<unsigned>(error));
}

// Matches whole names in a space-separated list: a hit counts if it starts the list or follows a
// space, and ends at a space or the terminator. In a list holding EGL_KHR_image_base, the name
// EGL_KHR_image is found by strstr but refused, because an underscore follows it. A null list
// holds nothing.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t len = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += len) {
        if ((p == list || p[-1] == ' ') && (p[len] == ' ' || p[len] == '\0')) return true;
    }
    return false;
}

} // namespace

std::unique_ptr<GLContext> GLContext::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("GLContext: headless surface size %dx%d is not positive", width, height);
        return nullptr;
    }
    std::unique_ptr<GLContext> context(new GLContext());
    if (!context->initialize(EGL_PLATFORM_SURFACELESS_MESA, nullptr, 0, width, height)) return nullptr;
    return context;
}

std::unique_ptr<GLContext> GLContext::createForX11Window(void* display, unsigned long window) {
    if (!display || window == 0) {
        log("GLContext: no X11 display or window given");
        return nullptr;
    }
    std::unique_ptr<GLContext> context(new GLContext());
    if (!context->initialize(EGL_PLATFORM_X11_KHR, display, window, 0, 0)) return nullptr;
    return context;
}

std::unique_ptr<GLContext> GLContext::adoptCurrent() {
    EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT) {
        log("GLContext: no EGL context is current to adopt");
        return nullptr;
    }
    std::unique_ptr<GLContext> context(new GLContext());
    context->m_display = eglGetCurrentDisplay();
    context->m_context = current;
    context->m_surface = eglGetCurrentSurface(EGL_DRAW);
    // The context and its surface belong to whoever made them, so the destructor leaves both alive
    // and swapBuffers does nothing.
    context->m_owned = false;
    // Sizes are asked from the surface, which works for windows and pbuffers alike.
    context->m_headless = false;
    context->m_id = s_nextId.fetch_add(1);
    t_current = context.get();
    log("GLContext: adopted the current context, surface %dx%d", context->width(), context->height());
    return context;
}

// Each handle goes into its member as soon as it exists, so when a later step fails the factory
// drops the object and the destructor can destroy what was made so far.
bool GLContext::initialize(int platform, void* nativeDisplay, unsigned long nativeWindow, int width,
                           int height) {
    m_headless = nativeWindow == 0;
    m_width = width;
    m_height = height;

    // Client extensions are queried without a display. An EGL that lacks them answers null, which
    // hasExtension treats as not found, and that leads to the eglGetDisplay path.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    const char* platformExtension =
        platform == EGL_PLATFORM_SURFACELESS_MESA ? "EGL_MESA_platform_surfaceless" : "EGL_EXT_platform_x11";
    EGLDisplay display = EGL_NO_DISPLAY;
    if (getPlatformDisplay && hasExtension(clientExtensions, platformExtension)) {
        display = getPlatformDisplay(static_cast<EGLenum>(platform),
                                     platform == EGL_PLATFORM_SURFACELESS_MESA ? EGL_DEFAULT_DISPLAY : nativeDisplay,
                                     nullptr);
    } else {
        // An EGL without platform displays: fall back to the default (or the given X11) display.
        display = eglGetDisplay(nativeDisplay ? reinterpret_cast<EGLNativeDisplayType>(nativeDisplay)
                                              : EGL_DEFAULT_DISPLAY);
    }
    if (display == EGL_NO_DISPLAY) {
        logEglFailure("getting a display");
        return false;
    }
    // EGL counts nothing: a display initialised twice stays one display, and it is never
    // terminated because other contexts of the process may still use it.
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        logEglFailure("eglInitialize");
        return false;
    }
    m_display = display;
    // The bound API is per-thread state that decides which kind of context eglCreateContext makes,
    // so it has to be set before that call.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        logEglFailure("eglBindAPI");
        return false;
    }

    // The surface type has to match the kind of surface created further down, or that creation
    // fails. The channel sizes are minimums, not exact demands.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, m_headless ? EGL_PBUFFER_BIT : EGL_WINDOW_BIT,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A call that succeeds but matches no config also ends here; the log then shows EGL_SUCCESS,
    // since no EGL error was raised.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        logEglFailure("choosing an RGBA8888 GLES2 config");
        return false;
    }
    m_config = config;

    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        logEglFailure("eglCreateContext");
        return false;
    }
    m_context = context;

    EGLSurface surface = EGL_NO_SURFACE;
    if (m_headless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
    } else {
        surface = eglCreateWindowSurface(display, config, static_cast<EGLNativeWindowType>(nativeWindow), nullptr);
    }
    if (surface == EGL_NO_SURFACE) {
        logEglFailure(m_headless ? "eglCreatePbufferSurface" : "eglCreateWindowSurface");
        return false;
    }
    m_surface = surface;
    // The id is drawn once everything else exists, so a failed set-up uses none up.
    m_id = s_nextId.fetch_add(1);
    // The accessors are asked instead of the parameters because a window comes in with 0x0, and
    // its real size is known to the surface alone.
    log("GLContext: EGL %d.%d, %s surface %dx%d", major, minor, m_headless ? "pbuffer" : "window", this->width(),
        this->height());
    return true;
}

GLContext::~GLContext() {
    if (!m_display) return;
    if (!m_owned) {
        if (t_current == this) t_current = nullptr;
        return;
    }
    // EGL puts off destroying a context or surface that is still current, so this one is unbound
    // first.
    if (t_current == this) {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        t_current = nullptr;
    }
    if (m_surface) eglDestroySurface(m_display, m_surface);
    if (m_context) eglDestroyContext(m_display, m_context);
    // Releasing the thread's EGL state would also unbind another context made current since.
    if (!t_current) eglReleaseThread();
}

// One surface serves for both drawing and reading. On failure t_current keeps its earlier value.
bool GLContext::makeCurrent() {
    if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) {
        logEglFailure("eglMakeCurrent");
        return false;
    }
    t_current = this;
    return true;
}

void GLContext::clearCurrent() {
    // The display is taken from the recorded context; a binding the engine has not recorded is
    // left alone.
    if (!t_current) return;
    eglMakeCurrent(t_current->m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    t_current = nullptr;
}

void GLContext::swapBuffers() {
    if (!m_owned) return; // an adopted surface is shown by the platform
    if (m_headless) {
        // Nothing shows a headless frame: without a swap Mesa keeps queueing the frames' work and
        // never retires it, so a long unpaced run grows without end. A flush where a window would
        // swap hands each frame over, and it is retired like a shown one.
        if (t_current == this) glFlush();
        return;
    }
    if (!eglSwapBuffers(m_display, m_surface)) logEglFailure("eglSwapBuffers");
}

void GLContext::setSwapInterval(int interval) {
    // EGL applies the interval to the surface current on this thread, so the context has to be
    // made current first.
    if (!eglSwapInterval(m_display, interval)) logEglFailure("eglSwapInterval");
}

int GLContext::width() const {
    // A pbuffer keeps the size it was created with, while a window can be resized, so a window's
    // size is asked afresh on each call.
    if (m_headless) return m_width;
    EGLint value = 0;
    // If the query fails, value stays 0; GLRenderer::beginFrame then keeps its last good view
    // size.
    eglQuerySurface(m_display, m_surface, EGL_WIDTH, &value);
    return value;
}

int GLContext::height() const {
    if (m_headless) return m_height;
    EGLint value = 0;
    eglQuerySurface(m_display, m_surface, EGL_HEIGHT, &value);
    return value;
}

std::string GLContext::describe() const {
    // glGetString answers for whichever context is bound, so asking on behalf of another one would
    // describe the wrong context.
    if (t_current != this) return "(not current)";
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + " | " + text(GL_VERSION);
}

GLContext* GLContext::current() { return t_current; }

std::uint32_t GLContext::currentId() { return t_current ? t_current->m_id : 0; }

} // namespace engine
