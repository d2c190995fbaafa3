// The bot's view of the world map beyond the campaign road: whether the screen takes taps, each
// continent marker's tribute state, the tribute under way, and the screen's buttons.
#include <string>

#include "app/BotView.h"
#include "app/BotViewParts.h"
#include "campaign/WorldMapAreaLayer.h"
#include "campaign/WorldMapLayer.h"
#include "campaign/WorldMapScene.h"
#include "core/GameInfoMgr.h"
#include "core/WorldMapMgr.h"
#include "ui/PopupOption.h"
#include "ui/PopupSystem.h"
#include "ui/PopupTribute.h"
#include "ui/PopupYesNo.h"
#include "ui/TopMenuLayer.h"

// Lines (window points; the markers' taps, the tribute pop-up, the tutorial, the message and the
// exit question come with the campaign road's lines):
//   value worldmapReady 0|1      the clouds have parted, the markers stand, no opening plays, no
//                                tutorial runs and no pop-up shows: the screen takes a player's taps
//   value continent-I STATE      marker I's state: 0 locked, 1 tribute ready, 4 waiting for the
//                                next tribute hour, 5 the frontier continent
//   value collecting-I 1         marker I's tribute is being granted (its animation runs)
//   value tributeRequest N       the marker whose rewarded video was asked for (-1: none)
//   tap evolution|option|shop|achievement|ranking X Y   the screen's buttons, while it takes taps
void describeWorldMap(BotView& view) {
    auto* map = view.layerAs<WorldMapScene>();
    if (!map) return;
    WorldMapLayer* layer = map->getWorldMap();
    const bool markers = layer && layer->getMarkersBuilt();
    PopupOption* option = map->getOptionPopup();
    PopupTribute* tribute = map->getTributePopup();
    const bool popupShown = (option && option->getActivation()) || (tribute && tribute->getActivation()) ||
                            (map->getMessagePopup() && map->getMessagePopup()->getActivation()) ||
                            (map->getExitPopup() && map->getExitPopup()->getActivation()) ||
                            (map->getVideoPopup() && map->getVideoPopup()->getActivation());
    const bool ready = map->getCloudOpened() && markers && !GameInfoMgr::getInstance()->getNewContinent() &&
                       !map->getIsLeaving() && !layer->getIsEntering() && !map->getTutoLabel() && !popupShown;
    view.value("worldmapReady", static_cast<long long>(ready));
    if (!markers) return;
    view.value("tributeRequest", static_cast<long long>(layer->getRequestIndex()));
    for (int i = 0; i < WORLD_CONTINENT_COUNT; ++i) {
        WorldMapAreaLayer* area = layer->getArea(i);
        if (!area) continue;
        view.value("continent-" + std::to_string(i), static_cast<long long>(area->getWaiState()));
        if (area->isCollecting()) view.value("collecting-" + std::to_string(i), 1LL);
    }
    if (!ready) return;
    botview::tapButton(view, "evolution", map->getEvolutionBtn());
    botview::tapButton(view, "option", map->getOptionBtn());
    botview::tapButton(view, "achievement", map->getAchieveBtn());
    botview::tapButton(view, "ranking", map->getRankingBtn());
    if (TopMenuLayer* bar = map->getTopMenu(); bar && bar->getMenuEnable() && !bar->getIsLeaving()) {
        botview::tapButton(view, "shop", bar->getShopBtn());
    }
}
