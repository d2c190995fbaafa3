// The sub-menu scene.
#include "growth/SubMenuScene.h"

#include "core/GameInfoMgr.h"
#include "core/ScreenScene.h"
#include "core/SoundManager.h"
#include "growth/PopupEvolutionResult.h"
#include "growth/PopupEvolutionTable.h"
#include "growth/SubMenuEvolution.h"
#include "java/And_BackBtnMgr.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

// Routes the frames and touches of the sub-menu screen: the resource bar sits over one page, and
// an open pop-up takes the page's place as receiver. The page, the result and the class table are
// built on first need and then kept, and each built flag goes up only once its object is complete.
// The page asks for its pop-ups through two callbacks, and the result's close callback ends the
// round by resetting the page. The back key arrives as a flag, polled at the start of each update.
engine::Scene* SubMenuScene::scene() {
    auto* layer = new SubMenuScene();
    return ScreenScene::sceneWithLayer(layer, layer->init(), "SubMenuScene");
}

SubMenuScene::SubMenuScene() = default;

// The parent test covers a layer whose init failed before the bar was added.
SubMenuScene::~SubMenuScene() {
    // The bar is a member: it leaves the layer before the layer lets go of its children.
    if (m_TopMenuLayer.getParent()) m_TopMenuLayer.removeFromParentAndCleanup(true);
}

bool SubMenuScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Director::getInstance()->setDisplayStats(false);
    setTouchEnabled(true);
    m_TopMenuLayer.initTopMenuLayer();
    addChild(&m_TopMenuLayer, 1);
    checkSubSceneState();
    scheduleUpdate();
    SoundManager::getInstance()->releaseSoundEffect();
    SoundManager::getInstance()->playBGM("Sound/BGM/submenu_background.mp3");
    m_bIsLeaving = false;
    // A press raised before this scene existed would still stand in the shared flag; dropped here,
    // it cannot close or leave anything on the first frame.
    And_BackBtnMgr::getInstance()->setChkFlag(false);
    return true;
}

void SubMenuScene::checkSubSceneState() {
    if (m_pEvolution) m_pEvolution->setVisible(false);
    if (GameInfoMgr::getInstance()->getSubMenuState() != SUBMENU_STATE_EVOLUTION) return;
    // A failed build leaves the flag down, so the next call tries again, and touches and frames
    // skip the page meanwhile.
    if (!m_bEvolutionBuilt) {
        SubMenuEvolution* page = SubMenuEvolution::create();
        if (!page || !page->initSubMenuEvolution()) {
            engine::log("SubMenuScene: the evolution page could not be built");
            return;
        }
        page->m_pInfoTarget = this;
        page->m_pfnInfoCallback = engine::selector(&SubMenuScene::openPopupEvolution);
        page->m_pStartTarget = this;
        page->m_pfnStartCallback = engine::selector(&SubMenuScene::openPopupEvolutionResult);
        addChild(page, 0);
        m_pEvolution = page;
        m_bEvolutionBuilt = true;
    }
    // Borrowed pointers for the back key: the page holds the references, and m_pEvolution keeps
    // the page alive as long as this scene.
    m_pPopupYesNo = m_pEvolution->getPopupYesNo();
    m_pPopupSystem = m_pEvolution->getPopupSystem();
    m_pEvolution->setVisible(true);
}

void SubMenuScene::openPopupEvolution() {
    if (!m_bTableBuilt) {
        PopupEvolutionTable* table = PopupEvolutionTable::create();
        if (!table || !table->initPopupEvolutionTable()) {
            engine::log("SubMenuScene: the class table could not be built");
            return;
        }
        addChild(table, 5);
        m_pPopupTable = table;
        m_bTableBuilt = true;
    }
    m_pPopupTable->openPopupEvolutionTable();
}

void SubMenuScene::openPopupEvolutionResult() {
    // The attempt is already paid when this runs, so the counters are refreshed before a failed
    // build can return.
    m_TopMenuLayer.setAsset();
    if (!m_bResultBuilt) {
        PopupEvolutionResult* result = PopupEvolutionResult::create();
        if (!result || !result->initPopupEvolutionResult()) {
            engine::log("SubMenuScene: the result pop-up could not be built");
            // The page would wait for a result that never closes: it goes back to its idle state.
            resetEvol();
            return;
        }
        result->m_pCloseTarget = this;
        result->m_pfnCloseCallback = engine::selector(&SubMenuScene::resetEvol);
        addChild(result, 5);
        m_pPopupResult = result;
        m_bResultBuilt = true;
    }
    m_pPopupResult->openPopupEvolutionResult();
}

void SubMenuScene::resetEvol(engine::Ref*) {
    m_TopMenuLayer.setTadpole();
    if (m_pEvolution) m_pEvolution->resetEvol();
}

void SubMenuScene::backKey() {
    And_BackBtnMgr* back = And_BackBtnMgr::getInstance();
    if (!back->getChkFlag()) return;
    if (!m_bIsLeaving && m_bEvolutionBuilt) {
        // One press does one thing, in this order. With the class table open and no question or
        // message up, the first press closes the table and only the second leaves the scene.
        if (m_pPopupYesNo && m_pPopupYesNo->getActivation()) {
            m_pPopupYesNo->closePopupYesNo();
        } else if (m_pPopupSystem && m_pPopupSystem->getActivation()) {
            m_pPopupSystem->closePopupSystem();
        } else if (m_bTableBuilt && m_pPopupTable->getActivation()) {
            m_pPopupTable->closePopupEvolutionTable();
        } else {
            GameInfoMgr* game = GameInfoMgr::getInstance();
            const SCENE_STATE previous = game->getPreSceneState();
            if (previous < SCENE_STATE_WORLDMAP || previous >= SCENE_STATE_PRE) {
                // Nothing to go back to: the press is taken and the page stays usable.
                engine::log("SubMenuScene: no previous scene to go back to (state %d); the back key is ignored",
                            static_cast<int>(previous));
            } else {
                // Raised before the change is asked for, so a second press while the scene is
                // still running cannot ask again.
                m_bIsLeaving = true;
                game->SceneChange(SCENE_STATE_PRE);
            }
        }
    }
    // Lowered on every path past the first test, even when leaving or without a page; left up, the
    // same press would act again on the next frame.
    back->setChkFlag(false);
}

void SubMenuScene::update(float dt) {
    backKey();
    if (GameInfoMgr::getInstance()->getSubMenuState() != SUBMENU_STATE_EVOLUTION || !m_bEvolutionBuilt) return;
    // An open pop-up takes the frame alone, so the page's animations and button stand still behind
    // it.
    if (m_bResultBuilt && m_pPopupResult->getActivation()) {
        m_pPopupResult->update(dt);
    } else if (m_bTableBuilt && m_pPopupTable->getActivation()) {
        m_pPopupTable->update(dt);
    } else {
        m_pEvolution->update(dt);
    }
}

void SubMenuScene::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

// The result pop-up needs no test of its own: the page's attempt flag stays up until the result
// closes, so the bar is shut from the yes answer to the reset.
bool SubMenuScene::barTakesTouches() const {
    const bool tableOpen = m_bTableBuilt && m_pPopupTable->getActivation();
    const bool evolving = m_bEvolutionBuilt && m_pEvolution->getEvolIng();
    return !tableOpen && !evolving;
}

bool SubMenuScene::onTouchBegan(engine::Touch* touch) {
    const engine::Point point = touch->getLocation();
    if (barTakesTouches()) m_TopMenuLayer.touchBeganEvent(point);
    if (GameInfoMgr::getInstance()->getSubMenuState() == SUBMENU_STATE_EVOLUTION && m_bEvolutionBuilt) {
        // An open result gets neither the start nor the moves of a touch; it acts on the end
        // alone, in onTouchEnded.
        if (m_bTableBuilt && m_pPopupTable->getActivation()) {
            m_pPopupTable->touchBegan(point);
        } else if (!(m_bResultBuilt && m_pPopupResult->getActivation())) {
            m_pEvolution->touchBegan(point);
        }
    }
    // Claimed even when nothing was hit, since a targeted delegate gets the moves and the end only
    // of touches it claims.
    return true;
}

void SubMenuScene::onTouchMoved(engine::Touch* touch) {
    const engine::Point point = touch->getLocation();
    if (barTakesTouches()) m_TopMenuLayer.touchMoveEvent(point);
    if (GameInfoMgr::getInstance()->getSubMenuState() == SUBMENU_STATE_EVOLUTION && m_bEvolutionBuilt) {
        if (m_bTableBuilt && m_pPopupTable->getActivation()) {
            m_pPopupTable->touchMoved(point);
        } else if (!(m_bResultBuilt && m_pPopupResult->getActivation())) {
            m_pEvolution->touchMoved(point);
        }
    }
}

void SubMenuScene::onTouchEnded(engine::Touch* touch) {
    const engine::Point point = touch->getLocation();
    if (barTakesTouches()) m_TopMenuLayer.touchEndEvent(point);
    if (GameInfoMgr::getInstance()->getSubMenuState() != SUBMENU_STATE_EVOLUTION || !m_bEvolutionBuilt) return;
    if (m_bTableBuilt && m_pPopupTable->getActivation()) {
        m_pPopupTable->touchEnded(point);
    } else if (m_bResultBuilt && m_pPopupResult->getActivation()) {
        m_pPopupResult->touchEnded(point);
    } else {
        m_pEvolution->touchEnded(point);
    }
}
