// The host's table of screens that no scene state reaches. Add a screen with one line in kScreens.
#include "app/HostScreens.h"

#include "app/DownloadScene.h"
#include "core/GameInfoMgr.h"
#include "engine/base/Log.h"
#include "campaign/FieldScene.h"
#include "core/WorldMapMgr.h"
#include "growth/ExplorationSelectScene.h"

namespace {

struct HostScreen {
    const char* name;           // the script's word
    SCENE_STATE state;          // the scene state while it shows (SCENE_STATE_PRE: keep the current one)
    engine::Scene* (*build)();  // makes the (autoreleased) scene
};

// The field map of the continent the world map has selected; with none selected (as the world map
// leaves it once its clouds part), of the continent that holds the reached stage.
engine::Scene* fieldOfTheCampaign() {
    WorldMapMgr* world = WorldMapMgr::getInstance();
    const int selected = world->getCurWorldState();
    if (selected < 0 || selected >= WORLD_CONTINENT_COUNT) {
        const int reached = world->getCurWorldArea(GameInfoMgr::getInstance()->getDoStage());
        if (reached >= 0 && reached < WORLD_CONTINENT_COUNT) world->setCurWorldState(static_cast<WORLD_STATE>(reached));
    }
    return FieldScene::scene();
}

constexpr HostScreen kScreens[] = {
    // The exploration area selection: a second world map, so the world map's state.
    {"exploselect", SCENE_STATE_WORLDMAP, &ExplorationSelectScene::scene},
    // The download progress screen: it leaves the scene state as it was.
    {"download", SCENE_STATE_PRE, &DownloadScene::scene},
    // The field map: a variant of the continent screen, so the continent's state.
    {"field", SCENE_STATE_CONTINENT, &fieldOfTheCampaign},
};

const HostScreen* find(std::string_view name) {
    for (const HostScreen& screen : kScreens) {
        if (name == screen.name) return &screen;
    }
    return nullptr;
}

} // namespace

bool HostScreens::has(std::string_view name) {
    return find(name) != nullptr;
}

std::string HostScreens::names() {
    std::string all;
    for (const HostScreen& screen : kScreens) {
        if (!all.empty()) all += ' ';
        all += screen.name;
    }
    return all;
}

bool HostScreens::open(std::string_view name) {
    const HostScreen* screen = find(name);
    if (!screen) {
        engine::log("HostScreens: no screen \"%s\" (screens: %s)", engine::printable(name).c_str(), names().c_str());
        return false;
    }
    engine::log("HostScreens: open %s", screen->name);
    GameInfoMgr::getInstance()->changeToBuiltScene(screen->state, screen->build);
    return true;
}
