// Reading the library's screen description.
#include "Sight.h"

#include <cmath>
#include <sstream>

namespace bot {
namespace {

bool finite(float v) { return std::isfinite(v); }

} // namespace

// Each line gets its own word stream, so a malformed line cannot upset the ones after it. An
// element is stored only once its required fields have all been read; words left over at the end
// of a line are ignored.
Sight Sight::parse(const std::string& text) {
    Sight sight;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        bool ok = true;
        if (key == "screen") {
            ok = static_cast<bool>(words >> sight.screen);
        } else if (key == "scene") {
            ok = static_cast<bool>(words >> sight.scene);
        } else if (key == "popup") {
            std::string name;
            ok = static_cast<bool>(words >> name);
            if (ok) sight.popups.push_back(name);
        } else if (key == "tap") {
            Tap tap;
            ok = static_cast<bool>(words >> tap.name >> tap.at.x >> tap.at.y) && finite(tap.at.x) && finite(tap.at.y);
            if (ok) sight.taps.push_back(tap);
        } else if (key == "value") {
            std::string name;
            double n = 0;
            // Trip::number rounds these values with std::lround, which has no meaningful result
            // for NaN or infinity.
            ok = static_cast<bool>(words >> name >> n) && std::isfinite(n);
            if (ok) sight.values[name] = n;
        } else if (key == "base") {
            Base b;
            ok = static_cast<bool>(words >> b.id >> b.camp >> b.count >> b.at.x >> b.at.y >> b.radius >> b.shape) &&
                 finite(b.at.x) && finite(b.at.y) && finite(b.radius);
            // The last two fields are optional but count only as a pair: a base line ending in "2"
            // with no maximum gives 0 and 0, not 2 of 0.
            if (ok && !(words >> b.lines >> b.maxLines)) b.lines = b.maxLines = 0;
            if (ok) sight.bases.push_back(b);
        } else if (key == "line") {
            Line l;
            ok = static_cast<bool>(words >> l.from >> l.to >> l.camp >> l.units);
            int confront = 0;
            // A missing flag leaves confront false and the line still counts as good.
            if (ok && (words >> confront)) l.confront = confront != 0;
            if (ok) sight.lines.push_back(l);
        } else if (key == "grpatk") {
            int id = 0, ready = 0;
            ok = static_cast<bool>(words >> id >> ready);
            if (ok) sight.grpAtk[id] = ready != 0;
        } else {
            // An unknown key is not an error, so it skips the count in bad below.
            sight.other.push_back(line);
            continue;
        }
        if (!ok) {
            ++sight.bad;
            sight.other.push_back(line);
        }
    }
    return sight;
}

bool Sight::hasPopup(const std::string& name) const {
    for (const std::string& p : popups) {
        if (p == name) return true;
    }
    return false;
}

const std::string& Sight::topPopup() const {
    // Static, so the reference returned for an empty list outlives the call.
    static const std::string none;
    return popups.empty() ? none : popups.back();
}

std::optional<Point> Sight::tap(const std::string& name) const {
    // When a name occurs twice, the earlier line wins.
    for (const Tap& t : taps) {
        if (t.name == name) return t.at;
    }
    return std::nullopt;
}

double Sight::value(const std::string& key, double fallback) const {
    auto it = values.find(key);
    // A stored 0 is returned as 0; the fallback stands only for an absent key.
    return it == values.end() ? fallback : it->second;
}

const Base* Sight::base(int id) const {
    for (const Base& b : bases) {
        // The pointer reaches into bases, so it holds only while this Sight lives and that vector
        // is unchanged.
        if (b.id == id) return &b;
    }
    return nullptr;
}

} // namespace bot
