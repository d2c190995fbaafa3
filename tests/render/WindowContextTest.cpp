// A window-surface context on a real X11 server (Xvfb started by the test), as the desktop host uses it.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <X11/Xlib.h>

#include "VirtualDisplay.h"
#include "engine/render/GLContext.h"

namespace {

using qmtest::VirtualDisplay;

// Maps a window on a private X server, opens a GL context on it, clears it to green and reads a
// pixel back. The context lives in an inner block, so it is destroyed before the window it draws
// into.
TEST(WindowContext, DrawsIntoAnX11WindowAndFollowsItsSize) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay server;
    Display* display = server.display();
    ASSERT_NE(display, nullptr) << "Xvfb did not start";
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 120, 0, 0, 0);
    // Must come before the window is mapped: without this event mask MapNotify is not delivered
    // and the loop below waits forever.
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
        // Read before swapBuffers, since the back buffer's content is not guaranteed to survive a
        // swap.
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
