// The bot's view of what the start-up could not rely on: one `fault AREA TEXT` line each.
#include "app/BotView.h"
#include "core/StartupFaults.h"

#include <string>

void describeFaults(BotView& view) {
    for (const StartupFaults::Fault& fault : StartupFaults::getInstance()->faults()) {
        // One line each: a text that quotes a file keeps to its first line.
        std::string text = fault.text;
        for (char& c : text) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        view.line("fault", fault.area + " " + text);
    }
}
