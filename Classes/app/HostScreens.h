// Screens the desktop host can open by name although no scene state leads to them (the script's
// "open NAME"): one table of names and the builders of their scenes.
#pragma once

#include <string>
#include <string_view>

class HostScreens {
public:
    // True when `name` is in the table.
    static bool has(std::string_view name);
    // The table's names, separated by single spaces, in table order.
    static std::string names();
    // On the game thread: switches to the named screen as GameInfoMgr::SceneChange switches (the
    // outgoing scene frozen and its hooks cleared, then the fade). False, with a log line, for a name
    // not in the table; nothing changes then.
    static bool open(std::string_view name);
};
