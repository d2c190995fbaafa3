// The bot's view of the screens that lead into the campaign and through it: the title,
// touch-to-start, the continent with its stage markers and the stage pop-up.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/BotView.h"
#include "app/LoginScene.h"
#include "app/TitleScene.h"
#include "campaign/ContinentAreaLayer.h"
#include "campaign/ContinentLayer.h"
#include "campaign/ContinentScene.h"
#include "campaign/PopupStageInfo.h"
#include "campaign/WorldMapAreaLayer.h"
#include "campaign/WorldMapLayer.h"
#include "campaign/WorldMapScene.h"
#include "core/GameInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "Manager/DRUSpriteNode.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "ui/PopupOption.h"
#include "ui/PopupSystem.h"
#include "ui/PopupTribute.h"
#include "ui/PopupYesNo.h"

void describeTitle(BotView& view) {
    auto* title = view.layerAs<TitleScene>();
    if (!title) return;
    // The logo plays by itself; nothing takes a touch here.
    view.value("titleFrame", static_cast<long long>(title->getFrameCount()));
}

void describeLogin(BotView& view) {
    auto* login = view.layerAs<LoginScene>();
    if (!login) return;
    PopupYesNo* question = login->getExitPopup();
    if (question && question->getActivation()) {
        view.popup("exit");
        view.tapNode("exit-yes", question->getYesMenu() && !question->getYesMenu()->getChildren().empty()
                                     ? question->getYesMenu()->getChildren().front()
                                     : nullptr);
        view.tapNode("exit-no", question->getNoMenu() && !question->getNoMenu()->getChildren().empty()
                                    ? question->getNoMenu()->getChildren().front()
                                    : nullptr);
        return;
    }
    // The first tap anywhere starts: the middle of the screen is as good as any.
    if (login->getTouchReady()) view.tapAtDesign("start", 568.0f, 320.0f);
}

namespace {

const engine::Node* firstItem(const engine::Menu* menu) {
    return menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
}

void describeQuestion(BotView& view, const char* name, PopupYesNo* question) {
    if (!question || !question->getActivation()) return;
    view.popup(name);
    view.tapNode(std::string(name) + "-yes", firstItem(question->getYesMenu()));
    view.tapNode(std::string(name) + "-no", firstItem(question->getNoMenu()));
}

// A tap on a marker also enters the cave when it lands on the cave's picture too. Where a marker's
// middle lies on the cave, the point of the marker's tap area nearest its middle that only the
// marker takes (no marker before it, not the cave); false where the middle is clear already or no
// such point exists.
bool stageTapClearOfTheCave(ContinentLayer& map, ContinentAreaLayer& marker, engine::Point& out) {
    DRUSpriteNode* cave = map.getCave();
    const engine::Node* hit = marker.getHitImage();
    if (!cave || !cave->isVisible() || !hit) return false;
    const engine::Rect caveRect = cave->rectForSprite(1.0f, 1.0f);
    auto onCave = [&](const engine::Point& p) {
        const std::optional<engine::Point> local = map.convertToNodeSpace(p);
        return local && caveRect.containsPoint(*local);
    };
    auto onlyThisMarker = [&](const engine::Point& p) {
        for (ContinentAreaLayer* other : map.getMarkers()) {
            if (other && other->touchEndEvent(p)) return other == &marker;
        }
        return false;
    };
    const engine::Size& size = hit->getContentSize();
    const engine::Point middle = hit->convertToWorldSpace(engine::Point(size.width / 2.0f, size.height / 2.0f));
    if (!onCave(middle)) return false;
    // Offsets every 4 points over the marker's reach, nearest first, made once: the view is asked
    // every frame, and the first offset that only the marker takes ends the search.
    static const std::vector<engine::Point> offsets = [] {
        std::vector<engine::Point> all;
        for (float dy = -80.0f; dy <= 80.0f; dy += 4.0f) {
            for (float dx = -120.0f; dx <= 120.0f; dx += 4.0f) all.emplace_back(dx, dy);
        }
        std::stable_sort(all.begin(), all.end(), [](const engine::Point& a, const engine::Point& b) {
            return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
        });
        return all;
    }();
    for (const engine::Point& offset : offsets) {
        const engine::Point p = middle + offset;
        if (onCave(p) || !onlyThisMarker(p)) continue;
        out = p;
        return true;
    }
    return false;
}

} // namespace

void describeContinent(BotView& view) {
    auto* scene = view.layerAs<ContinentScene>();
    if (!scene) return;
    GameInfoMgr* game = GameInfoMgr::getInstance();
    view.value("continent", static_cast<long long>(WorldMapMgr::getInstance()->getCurWorldState()));
    // Touches wait for the cloud to open and for a stage or continent being opened.
    const bool cloudOpen = scene->getCloud() && scene->getCloud()->m_nSelectedAni == 1;
    const bool open = cloudOpen && !game->getNewStage() && !game->getNewContinent();
    view.value("tapsOpen", static_cast<long long>(open ? 1 : 0));
    view.value("leaving", static_cast<long long>(scene->isLeaving() ? 1 : 0));
    ContinentLayer* map = scene->getContinentLayer();
    if (map) view.value("stageCount", static_cast<long long>(map->getStageCount()));

    bool covered = false;
    if (PopupOption* option = scene->getOption(); option && option->getActivation()) {
        view.popup("option");
        covered = true;
    }
    if (PopupStageInfo* info = scene->getStageInfo(); info && info->getActivation()) {
        view.popup("stageinfo");
        view.value("popupStage", static_cast<long long>(info->getStage()));
        if (!info->getLeaving()) view.tapNode("start", firstItem(info->getStartMenu()));
        view.tapNode("stageinfo-close", firstItem(info->getCloseMenu()));
        covered = true;
    }
    if (PopupSystem* message = scene->getSystemPopup(); message && message->getActivation()) {
        view.popup("message");
        view.tapNode("message-ok", firstItem(message->getOkMenu()));
        covered = true;
    }
    for (const auto& [name, question] : {std::pair<const char*, PopupYesNo*>{"review", scene->getReviewPopup()},
                                         std::pair<const char*, PopupYesNo*>{"identity", scene->getIdentityPopup()}}) {
        if (question && question->getActivation()) covered = true;
        describeQuestion(view, name, question);
    }
    if (covered || !open || scene->isLeaving() || !map) return;
    // The markers a tap opens: every cleared stage and the reached one.
    for (ContinentAreaLayer* marker : map->getMarkers()) {
        if (!marker || marker->getCAState() != 1) continue;
        const std::string name = "stage-" + std::to_string(marker->getStageIdx());
        engine::Point clear;
        if (stageTapClearOfTheCave(*map, *marker, clear)) view.tapAtDesign(name, clear.x, clear.y);
        else view.tapNode(name, marker->getHitImage(), true);
    }
}

// The world map as the campaign road needs it: the continent markers, the continent the reached
// stage lies on, the tribute pop-up and the tribute tutorial. (Tributes, videos and the other
// side trips are described beside their own screens.)
void describeWorldMapRoad(BotView& view) {
    auto* scene = view.layerAs<WorldMapScene>();
    if (!scene) return;
    GameInfoMgr* game = GameInfoMgr::getInstance();
    WorldMapMgr* world = WorldMapMgr::getInstance();
    view.value("continent", static_cast<long long>(world->getCurWorldState()));
    view.value("targetContinent", static_cast<long long>(world->getCurWorldArea(game->getDoStage())));
    const bool tutorial = scene->getTutoLabel() != nullptr;
    view.value("worldTutorial", static_cast<long long>(tutorial ? 1 : 0));
    view.value("cloudOpened", static_cast<long long>(scene->getCloudOpened() ? 1 : 0));
    view.value("leaving", static_cast<long long>(scene->getIsLeaving() ? 1 : 0));
    WorldMapLayer* map = scene->getWorldMap();
    const bool entering = !map || map->getIsEntering();
    view.value("entering", static_cast<long long>(entering ? 1 : 0));

    bool covered = game->getNewContinent() || (!tutorial && !scene->getCloudOpened());
    if (PopupTribute* tribute = scene->getTributePopup(); tribute && tribute->getActivation()) {
        view.popup("tribute");
        view.tapNode("tribute-ok", firstItem(tribute->getOkMenu()));
        covered = true;
    }
    if (PopupOption* option = scene->getOptionPopup(); option && option->getActivation()) {
        view.popup("option");
        covered = true;
    }
    if (PopupSystem* message = scene->getMessagePopup(); message && message->getActivation()) {
        view.popup("message");
        view.tapNode("message-ok", firstItem(message->getOkMenu()));
        covered = true;
    }
    for (const auto& [name, question] : {std::pair<const char*, PopupYesNo*>{"exit", scene->getExitPopup()},
                                         std::pair<const char*, PopupYesNo*>{"video", scene->getVideoPopup()}}) {
        if (question && question->getActivation()) covered = true;
        describeQuestion(view, name, question);
    }
    if (!map || !map->getMarkersBuilt()) return;
    for (int i = 0; i < WORLD_CONTINENT_COUNT; ++i) {
        WorldMapAreaLayer* area = map->getArea(i);
        if (!area) continue;
        view.line("worldarea", std::to_string(i) + " " + std::to_string(static_cast<int>(area->getWaiState())));
        if (covered || entering || area->getWaiState() == WAI_STATE_LOCK) continue;
        view.tapNode("continent-" + std::to_string(i), area->getMarkerNode());
    }
}
