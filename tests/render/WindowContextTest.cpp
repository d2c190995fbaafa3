// A window-surface context on a real X11 server (Xvfb started by the test), as the desktop host uses it.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <X11/Xlib.h>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/render/GLContext.h"

namespace {

// Starts Xvfb on a free display number and stops it when destroyed.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        // Numbers far from the usual :0, spread by process so parallel tests rarely meet.
        for (int attempt = 0; attempt < 20 && !m_display; ++attempt) {
            int number = 100 + (getpid() * 7 + attempt * 13) % 800;
            std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (access(lock.c_str(), F_OK) == 0) continue;
            std::string name = ":" + std::to_string(number);
            m_pid = fork();
            if (m_pid == 0) {
                int null = open("/dev/null", O_WRONLY);
                if (null >= 0) {
                    dup2(null, 1);
                    dup2(null, 2);
                }
                execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            // Wait until it takes connections, or gives up (the number was taken after all).
            for (int wait = 0; wait < 250 && !m_display; ++wait) {
                if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                    m_pid = -1;
                    break;
                }
                m_display = XOpenDisplay(name.c_str());
                if (!m_display) usleep(20000);
            }
            if (!m_display && m_pid > 0) stop();
        }
    }
    ~VirtualDisplay() {
        if (m_display) XCloseDisplay(m_display);
        stop();
    }
    Display* display() const { return m_display; }

private:
    void stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    pid_t m_pid = -1;             // the Xvfb process we started
    Display* m_display = nullptr; // our connection to it
};

TEST(WindowContext, DrawsIntoAnX11WindowAndFollowsItsSize) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay server;
    Display* display = server.display();
    ASSERT_NE(display, nullptr) << "Xvfb did not start";
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 120, 0, 0, 0);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    // The surface takes the window's size once the server has mapped it.
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify) break;
    }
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
}

} // namespace
