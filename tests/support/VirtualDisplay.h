// A private X11 server for tests that need a display: Xvfb started on a free display number and
// stopped again when the object goes away.
#pragma once

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace qmtest {

class VirtualDisplay {
public:
    // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
    explicit VirtualDisplay(const std::string& screen = "320x240x24") {
        if (!isAvailable()) return;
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
                execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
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
            if (m_display) {
                m_name = name;
            } else if (m_pid > 0) {
                stop();
            }
        }
    }
    ~VirtualDisplay() {
        if (m_display) XCloseDisplay(m_display);
        stop();
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    static bool isAvailable() { return access("/usr/bin/Xvfb", X_OK) == 0; }
    // Our connection to the server, null when it did not start.
    Display* display() const { return m_display; }
    // The display's name for DISPLAY (":123"), empty when it did not start.
    const std::string& name() const { return m_name; }

private:
    void stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    pid_t m_pid = -1;             // the Xvfb process we started
    Display* m_display = nullptr; // our connection to it
    std::string m_name;           // ":<number>"
};

} // namespace qmtest
