// The bot's view of the running game: the scene, then every part's describer in table order.
#include "app/BotView.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "core/GameInfoMgr.h"
#include "engine/platform/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace {

// Every part of the game that describes itself, in the order its lines appear.
constexpr BotDescriber kDescribers[] = {
    describeScreen,
    describeTitle,
    describeLogin,
    describeContinent,
    describeWorldMapRoad,
    describeBattle,
    describeWorldMap,
    describeGrowth,
    describeOptions,
    describeFaults,
};

// Must match the height of the window the bot taps in, since windowY subtracts from it.
constexpr float kDesignHeight = 640.0f;

// Names the dynamic type the caller passes as typeid(*object); a null object gives "none".
std::string className(const void* object, const std::type_info& type) {
    if (!object) return "none";
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so the pointer frees it with std::free. When
    // demangling fails, the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // Class names without their namespace ("TransitionFade", not "engine::TransitionFade").
    std::string text = status == 0 && name ? name.get() : type.name();
    // Cuts after the last "::", so nested namespaces go too; a name without one is returned whole.
    const size_t colons = text.rfind("::");
    return colons == std::string::npos ? text : text.substr(colons + 2);
}

// Two decimals, so 12.345678 prints as "12.35". NaN and infinity print as "0", which keeps the
// field readable as a number.
std::string number(double n) {
    if (!std::isfinite(n)) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", n);
    return text;
}

// The words are part of the line format the bot matches, so they stay fixed even if an enumerator
// is renamed. SCENE_STATE_PRE and values outside the enum fall through to SCENE_STATE_NONE.
const char* stateName(SCENE_STATE state) {
    switch (state) {
    case SCENE_STATE_WORLDMAP: return "SCENE_STATE_WORLDMAP";
    case SCENE_STATE_CONTINENT: return "SCENE_STATE_CONTINENT";
    case SCENE_STATE_EXPLORATION: return "SCENE_STATE_EXPLORATION";
    case SCENE_STATE_SHOP: return "SCENE_STATE_SHOP";
    case SCENE_STATE_SUBMENU: return "SCENE_STATE_SUBMENU";
    case SCENE_STATE_INGAME: return "SCENE_STATE_INGAME";
    case SCENE_STATE_PRE: break;
    }
    return "SCENE_STATE_NONE";
}

} // namespace

// Each call starts from an empty view. look() has to run before the describers, because they find
// their screen through layerAs and return at once when the layer is of another class.
std::string BotView::describeGame() {
    BotView view;
    view.look();
    for (BotDescriber describe : kDescribers) describe(view);
    return view.text();
}

void BotView::look() {
    m_scene = engine::Director::getInstance()->getRunningScene();
    m_layer = nullptr;
    // With the layer left null during a transition, layerAs gives null for any type, so screens
    // offer no taps while one fades into the next.
    if (!m_scene || dynamic_cast<engine::TransitionScene*>(m_scene)) return;
    for (engine::Node* child : m_scene->getChildren()) {
        if (auto* layer = dynamic_cast<engine::Layer*>(child)) {
            m_layer = layer;
            return;
        }
    }
}

void BotView::screen(const std::string& name) { line("screen", name); }

void BotView::scene(const std::string& name) { line("scene", name); }

void BotView::popup(const std::string& name) { line("popup", name); }

// Only y is flipped: a design point (100, 200) becomes "100.00 440.00".
void BotView::tapAtDesign(const std::string& name, float x, float y) {
    line("tap", name + " " + number(x) + " " + number(windowY(y)));
}

// With `hidden` the check starts at the parent, so the node's own flag is skipped but a hidden
// ancestor still suppresses the line. The centre is taken in the node's own space and then
// converted, so the position and scale of its parents count.
bool BotView::tapNode(const std::string& name, const engine::Node* node, bool hidden) {
    if (!node || !shown(hidden ? node->getParent() : node)) return false;
    const engine::Size& size = node->getContentSize();
    const engine::Point centre = node->convertToWorldSpace(engine::Point(size.width / 2.0f, size.height / 2.0f));
    tapAtDesign(name, centre.x, centre.y);
    return true;
}

void BotView::value(const std::string& key, long long n) { line("value", key + " " + std::to_string(n)); }

void BotView::value(const std::string& key, double n) { line("value", key + " " + number(n)); }

// The other writers end up here, so lines stand in the order of the calls. Nothing is escaped: a
// space or newline inside a name would shift the fields for the reader.
void BotView::line(const std::string& key, const std::string& words) {
    m_text += key;
    if (!words.empty()) {
        m_text += ' ';
        m_text += words;
    }
    m_text += '\n';
}

// A null node counts as shown, which is what tapNode gets for a hidden node without a parent.
bool BotView::shown(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

float BotView::windowY(float designY) { return kDesignHeight - designY; }

// The screen and scene lines, and the numbers every screen shares.
void describeScreen(BotView& view) {
    engine::Scene* running = view.runningScene();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // While a scene fades in, the screen is the one coming.
    engine::Layer* shown = view.layer();
    // view.layer() is null during a transition, so the incoming scene is searched for its first
    // layer here.
    if (auto* fade = dynamic_cast<engine::TransitionScene*>(running); fade && fade->getInScene()) {
        for (engine::Node* child : fade->getInScene()->getChildren()) {
            // The assignment runs for each child, so `shown` ends null when the incoming scene has
            // no layer.
            if ((shown = dynamic_cast<engine::Layer*>(child))) break;
        }
    }
    // Kept apart from `shown`: the screen line names what is coming, the scene line what runs now.
    engine::Layer* const layer = view.layer();
    const std::string layerClass = layer ? className(layer, typeid(*layer)) : "";
    const std::string shownClass = shown ? className(shown, typeid(*shown)) : "";
    // The title, login and download screens have no name in stateName, so their layer class
    // overrides the state. The check for no running scene comes last and wins over them.
    std::string screen = stateName(game->getSceneState());
    if (shownClass == "TitleScene") screen = "SCENE_STATE_TITLE";
    if (shownClass == "LoginScene") screen = "SCENE_STATE_LOGIN";
    if (shownClass == "DownloadScene") screen = "SCENE_STATE_DOWNLOAD";
    if (!running) screen = "SCENE_STATE_NONE";
    view.screen(screen);
    if (!running) {
        view.scene("none");
    } else if (dynamic_cast<engine::TransitionScene*>(running)) {
        view.scene(className(running, typeid(*running)));
    } else {
        // A scene without a layer child is named by its own class.
        view.scene(layerClass.empty() ? className(running, typeid(*running)) : layerClass);
    }
    // The casts choose the long long overload of value(); a plain int would be ambiguous between
    // it and the double one.
    view.value("doStage", static_cast<long long>(game->getDoStage()));
    view.value("curStage", static_cast<long long>(game->getCurStage()));
    view.value("broccoli", static_cast<long long>(game->getBroccoli()));
    view.value("dna", static_cast<long long>(game->getDna()));
    view.value("gold", static_cast<long long>(game->getGold()));
}
