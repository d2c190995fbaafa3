// The bot's view of the growth screens: the continent's cave, the exploration with its find
// pop-up, the evolution page with its slots, question and result, and the shop's products.
#include <string>

#include "app/BotView.h"
#include "app/BotViewParts.h"
#include "campaign/ContinentLayer.h"
#include "campaign/ContinentScene.h"
#include "campaign/PopupStageInfo.h"
#include "core/ExploMgr.h"
#include "core/GameInfoMgr.h"
#include "growth/ChargeLayer.h"
#include "growth/ChargeScene.h"
#include "growth/EvolutionBtnLayer.h"
#include "growth/EvolutionRules.h"
#include "growth/ExploRules.h"
#include "growth/ExplorationScene.h"
#include "growth/PopupEvolutionResult.h"
#include "growth/PopupEvolutionTable.h"
#include "growth/PopupExploResult.h"
#include "growth/SubMenuEvolution.h"
#include "growth/SubMenuScene.h"
#include "java/IapManager.h"
#include "Manager/DRUSpriteNode.h"
#include "ui/NetworkLoading.h"
#include "ui/PopupOption.h"
#include "ui/TopMenuLayer.h"
#include "engine/scene/Sprite.h"

// Lines (window points):
//   value stamina N                  the exploration's stamina (every screen)
//   tap cave X Y                     the continent screen's cave, while it is on the screen and the
//                                    screen takes taps; value exploreStaminaCost, exploreGoldCost
//   exploration: value exploreRun 0|1 (1 while a run or its outcome shows), value exploreReady 0|1,
//     tap explore-stamina|explore-gold X Y; popup explore-result, value explorePhase N (0 appear,
//     1 waiting for the cell's tap, 2 analysing, 3 shown), tap explore-cell|explore-ok X Y
//   value tadpoleType N, evolutionBroccoliPerSlot N, evolutionDnaCost N   the next evolution's
//                                    costs (every screen)
//   evolution: value evolutionSelected N, evolutionReady 0|1, slot-I 0|1; tap slot-I|evolve|evolution-info X Y;
//     popup evolution-question (tap evolution-question-yes/-no), popup evolution-message,
//     popup evolution-result with value evolutionTouchReady 0|1 and tap evolution-result-close,
//     popup evolution-table
//   shop: value shopTab N, value purchasePending 0|1, tap shop-broccoli|shop-dna|product-I X Y,
//     popup shop-message (tap shop-message-ok), popup shop-question
//   tap back X Y                     the resource bar's back button where it takes taps
namespace {

constexpr float kWindowWidth = 1136.0f;
constexpr float kWindowHeight = 640.0f;
constexpr float kBarHeight = 80.0f; // the resource bar over the top of every screen

// The back button of a screen's resource bar, while the bar takes touches.
void tapBack(BotView& view, TopMenuLayer& bar) {
    if (bar.getMenuEnable() && !bar.getIsLeaving()) botview::tapButton(view, "back", bar.getBackBtn());
}

void describeCave(BotView& view, ContinentScene& continent) {
    const SEARCH_AREA_INFO row = ExploRules::currentRow();
    view.value("exploreStaminaCost", static_cast<long long>(row.nStamina));
    view.value("exploreGoldCost", static_cast<long long>(row.nGold));
    ContinentLayer* map = continent.getContinentLayer();
    if (!map || continent.isLeaving() || map->getLeaving()) return;
    if (continent.getStageInfo() && continent.getStageInfo()->getActivation()) return;
    if (continent.getOption() && continent.getOption()->getActivation()) return;
    if (continent.getTutorialLabel()) return;
    // Touches wait for the screen's cloud to open and for a stage or continent being opened.
    GameInfoMgr* game = GameInfoMgr::getInstance();
    DRUSpriteNode* cloud = continent.getCloud();
    if (!cloud || cloud->m_nSelectedAni != 1 || game->getNewStage() || game->getNewContinent()) return;
    DRUSpriteNode* cave = map->getCave();
    if (!cave || !BotView::shown(cave)) return;
    // The cave's touch area (in the map's space) with stage markers round it: its upper left
    // quarter is what a finger aims at, clear of the markers beside and below it.
    const engine::Rect area = cave->rectForSprite(1.0f, 1.0f);
    const engine::Point local(area.origin.x + area.size.width * 0.25f, area.origin.y + area.size.height * 0.75f);
    const engine::Point at = map->convertToWorldSpace(local);
    // Only where a finger reaches it: inside the window and below the resource bar.
    const float y = BotView::windowY(at.y);
    if (at.x < 0.0f || at.x > kWindowWidth || y < kBarHeight || y > kWindowHeight) return;
    view.tapAtDesign("cave", at.x, at.y);
}

void describeExploration(BotView& view, ExplorationScene& explo) {
    const SEARCH_AREA_INFO row = ExploRules::currentRow();
    view.value("exploreStaminaCost", static_cast<long long>(row.nStamina));
    view.value("exploreGoldCost", static_cast<long long>(row.nGold));
    view.value("exploreRun", static_cast<long long>(explo.getRunState() == 1));
    if (explo.getIsLeaving()) return;
    if (botview::describeMessage(view, "explore-message", explo.getPopupSystem())) return;
    PopupExploResult* result = explo.getPopupResult();
    if (result && result->getActivation()) {
        view.popup("explore-result");
        view.value("explorePhase", static_cast<long long>(result->getPhase()));
        if (result->getPhase() == PopupExploResult::PHASE_WAIT) {
            const engine::Rect area = result->cellTapArea();
            if (area.size.width > 0.0f && area.size.height > 0.0f) {
                view.tapAtDesign("explore-cell", area.getMidX(), area.getMidY());
            } else {
                view.tapAtDesign("explore-cell", 568.0f, 320.0f);
            }
        }
        if (result->getPhase() == PopupExploResult::PHASE_SHOWN) botview::tapMenu(view, "explore-ok", result->getOkMenu());
        return;
    }
    const bool idle = explo.getRunState() == 0;
    view.value("exploreReady", static_cast<long long>(idle));
    if (!idle) return;
    botview::tapButton(view, "explore-stamina", explo.getStaminaBtn());
    botview::tapButton(view, "explore-gold", explo.getGoldBtn());
    tapBack(view, explo.getTopMenu());
}

void describeEvolution(BotView& view, SubMenuScene& menu) {
    SubMenuEvolution* page = menu.getEvolution();
    if (!page || menu.getIsLeaving()) return;
    view.value("evolutionSelected", static_cast<long long>(page->selectedCount()));
    if (menu.isTableBuilt() && menu.getPopupTable()->getActivation()) {
        view.popup("evolution-table");
        return;
    }
    if (menu.isResultBuilt() && menu.getPopupResult()->getActivation()) {
        view.popup("evolution-result");
        const bool ready = menu.getPopupResult()->getTouchReady();
        view.value("evolutionTouchReady", static_cast<long long>(ready));
        if (ready) view.tapAtDesign("evolution-result-close", 568.0f, 320.0f);
        return;
    }
    if (botview::describeMessage(view, "evolution-message", page->getPopupSystem())) return;
    if (botview::describeQuestion(view, "evolution-question", page->getPopupYesNo())) return;
    if (page->getEvolIng()) {
        view.value("evolving", 1LL);
        return;
    }
    for (int i = 0; i < SubMenuEvolution::kSlotCount; ++i) {
        EvolutionBtnLayer* slot = page->getSlot(i);
        if (!slot) continue;
        const std::string name = "slot-" + std::to_string(i);
        view.value(name, static_cast<long long>(slot->getSelected()));
        view.tapNode(name, slot);
    }
    DRUSpriteNode* evolve = page->getEvolBtn();
    const bool ready = page->getEvolReady() && evolve &&
                       (evolve->m_nSelectedAni == SubMenuEvolution::EVOL_SWITCHING_ON ||
                        evolve->m_nSelectedAni == SubMenuEvolution::EVOL_ON);
    view.value("evolutionReady", static_cast<long long>(ready));
    if (ready) view.tapNode("evolve", evolve);
    botview::tapButton(view, "evolution-info", page->getInfoBtn());
    tapBack(view, menu.getTopMenu());
}

void describeShop(BotView& view, ChargeScene& shop) {
    ChargeLayer* panel = shop.getChargeLayer();
    view.value("purchasePending", static_cast<long long>(IapManager::getInstance()->hasPendingPurchase()));
    if (!panel || shop.getIsLeaving()) return;
    view.value("shopTab", static_cast<long long>(panel->getChargeState()));
    if (botview::describeMessage(view, "shop-message", shop.getPopupSystem())) return;
    if (botview::describeQuestion(view, "shop-question", shop.getPopupYesNo())) return;
    if (NetworkLoading::getInstance()->getStarted()) return;
    const int tab = panel->getChargeState();
    if (tab == CHARGE_STATE_BROCCOLI || tab == CHARGE_STATE_DNA) {
        for (int cell = 0; cell < ChargeLayer::kCells; ++cell) {
            view.tapNode("product-" + std::to_string(ChargeLayer::cellProduct(cell)),
                         panel->getCell(tab == CHARGE_STATE_DNA, cell).picture);
        }
    }
    botview::tapButton(view, "shop-broccoli", panel->getBroBtn());
    botview::tapButton(view, "shop-dna", panel->getDnaBtn());
    tapBack(view, shop.getTopMenu());
}

} // namespace

void describeGrowth(BotView& view) {
    view.value("stamina", static_cast<long long>(ExploMgr::getInstance()->getStamina()));
    // What the next evolution costs, as the evolution page shows it (0 at the highest unit type).
    const int type = EvolutionRules::currentType();
    const EVOLUTION_INFO row = EvolutionRules::evolutionRow(type);
    view.value("tadpoleType", static_cast<long long>(type));
    view.value("evolutionBroccoliPerSlot", static_cast<long long>(EvolutionRules::broccoliPerSlot(row)));
    view.value("evolutionDnaCost", static_cast<long long>(EvolutionRules::dnaCost(row)));
    if (auto* continent = view.layerAs<ContinentScene>()) describeCave(view, *continent);
    if (auto* explo = view.layerAs<ExplorationScene>()) describeExploration(view, *explo);
    if (auto* menu = view.layerAs<SubMenuScene>()) describeEvolution(view, *menu);
    if (auto* shop = view.layerAs<ChargeScene>()) describeShop(view, *shop);
}
