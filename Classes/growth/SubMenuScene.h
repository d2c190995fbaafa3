// The sub-menu scene (scene state 4): the resource bar over the page of the sub-menu state, which in
// this game is the evolution page with its result pop-up and class table.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "ui/TopMenuLayer.h"

class PopupEvolutionResult;
class PopupEvolutionTable;
class PopupSystem;
class PopupYesNo;
class SubMenuEvolution;

namespace engine {
class Scene;
}

class SubMenuScene : public engine::Layer {
public:
    // An engine scene holding a new sub-menu scene (empty when its init fails).
    static engine::Scene* scene();
    ~SubMenuScene() override;

    // Frame statistics off, touch on, the bar, the page of the sub-menu state, the update, the music.
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // The back key, then the open pop-up's or the page's frame.
    void update(float dt) override;

    // Shows the page of the sub-menu state (building the evolution page on first use).
    void checkSubSceneState();
    // The page's info callback: the class table.
    void openPopupEvolution();
    // The page's started callback: the counters, then the result pop-up.
    void openPopupEvolutionResult();
    // The result's close callback: the bar's class picture, then the page reset.
    void resetEvol(engine::Ref* sender = nullptr);

    TopMenuLayer& getTopMenu() { return m_TopMenuLayer; }
    SubMenuEvolution* getEvolution() const { return m_pEvolution.get(); }
    PopupEvolutionResult* getPopupResult() const { return m_pPopupResult.get(); }
    PopupEvolutionTable* getPopupTable() const { return m_pPopupTable.get(); }
    bool getIsLeaving() const { return m_bIsLeaving; }
    bool isEvolutionBuilt() const { return m_bEvolutionBuilt; }
    bool isResultBuilt() const { return m_bResultBuilt; }
    bool isTableBuilt() const { return m_bTableBuilt; }

protected:
    SubMenuScene();

private:
    void backKey();
    bool barTakesTouches() const;

    TopMenuLayer m_TopMenuLayer;                       // the resource bar (z 1)
    engine::RefPtr<SubMenuEvolution> m_pEvolution;     // the evolution page, built on first use
    engine::RefPtr<PopupEvolutionResult> m_pPopupResult; // built at the first attempt
    engine::RefPtr<PopupEvolutionTable> m_pPopupTable; // built at the first info tap
    PopupYesNo* m_pPopupYesNo = nullptr;               // the page's question pop-up
    PopupSystem* m_pPopupSystem = nullptr;             // the page's message pop-up
    bool m_bEvolutionBuilt = false;                    // the page exists
    bool m_bResultBuilt = false;                       // the result pop-up exists
    bool m_bTableBuilt = false;                        // the class table exists
    bool m_bIsLeaving = false;                         // the back key started the change to the previous scene
};
