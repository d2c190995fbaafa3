// A window-surface context on a real X11 server (Xvfb started by the test), as the desktop host uses it.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <X11/Xlib.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/render/GLContext.h"

namespace {

// Starts Xvfb on a display number it picks itself and stops it when destroyed.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[16] = {0};
        ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (n > 0) m_name = ":" + std::string(buffer, static_cast<size_t>(n - (buffer[n - 1] == '\n' ? 1 : 0)));
    }
    ~VirtualDisplay() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = -1;   // the Xvfb process we started
    std::string m_name; // ":N", empty when it did not start
};

TEST(WindowContext, DrawsIntoAnX11WindowAndFollowsItsSize) {
    VirtualDisplay server;
    if (server.name().empty()) GTEST_SKIP() << "Xvfb is not available";
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 120, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    {
        auto context = engine::GLContext::createForX11Window(display, window);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->makeCurrent());
        EXPECT_FALSE(context->isHeadless());
        EXPECT_EQ(context->width(), 200);
        EXPECT_EQ(context->height(), 120);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {0, 0, 0, 0};
        glReadPixels(100, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[1], 255);
        EXPECT_EQ(pixel[0], 0);
        context->swapBuffers();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    EXPECT_EQ(engine::GLContext::current(), nullptr) << "destroying the current context leaves none current";
    EXPECT_EQ(engine::GLContext::createForX11Window(nullptr, 0), nullptr);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

} // namespace
