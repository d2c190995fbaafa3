// What the bot sees: the library's screen description (BotView's lines) parsed into the screen,
// its pop-ups, the controls it can touch, its numbers and the battle field.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bot {

struct Point {
    float x = 0.0f; // window points, y downwards
    float y = 0.0f;
};

struct Tap {
    std::string name;
    Point at;
};

// A base on the battle field.
struct Base {
    int id = 0;
    int camp = 0;     // 0 the player, 1 neutral, 2 to 4 computer camps
    int count = 0;    // units in it
    Point at;
    float radius = 0; // touch radius
    int shape = 0;    // size class
    int lines = 0;    // outgoing lines it holds
    int maxLines = 0; // the most its shape allows
};

// A line in place between two bases.
struct Line {
    int from = 0;
    int to = 0;
    int camp = 0;  // the camp that drew it
    int units = 0; // on the way
    bool confront = false; // the target answers on it
};

struct Sight {
    std::string screen; // "SCENE_STATE_..." ("" before the first view)
    std::string scene;  // the running screen's class
    std::vector<std::string> popups; // topmost last
    std::vector<Tap> taps;
    std::map<std::string, double> values;
    std::vector<Base> bases;
    std::vector<Line> lines;
    std::map<int, bool> grpAtk; // the player's focused attacks by base: ready or not
    // Lines of keys the reader does not know, whole, for describers and errands of their own.
    std::vector<std::string> other;

    // Parses BotView's text. Lines that do not read are kept in `other` and counted in `bad`.
    static Sight parse(const std::string& text);
    int bad = 0;

    bool hasPopup(const std::string& name) const;
    const std::string& topPopup() const;
    std::optional<Point> tap(const std::string& name) const;
    bool canTap(const std::string& name) const { return tap(name).has_value(); }
    double value(const std::string& key, double fallback = 0.0) const;
    bool hasValue(const std::string& key) const { return values.count(key) != 0; }
    const Base* base(int id) const;
    bool inBattle() const { return screen == "SCENE_STATE_INGAME" && scene == "IngameScene"; }
};

} // namespace bot
