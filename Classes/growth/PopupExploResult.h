// The find of a successful exploration: a cell appears with a white flash, a tap on it starts the
// analysis with its 1.9 s gauge, the item and its amount show, and OK sends the items flying to the
// resource bar. Every third OK shows an interstitial before the pop-up closes (none in store 21).
// The find was credited and saved before the pop-up opened; it only shows it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/LayerColor.h"
#include "ui/WorldMapGetAreaItemLayer.h"

class DRUSpriteNode;
namespace engine {
class AtlasLabel;
class Menu;
class Sprite;
} // namespace engine

class PopupExploResult : public engine::LayerColor {
public:
    static constexpr float kGaugeTime = 1.9f;
    static constexpr int kCloseFrames = 15;
    static constexpr const char* kCellFile = "2068_Cell_discovery_01.ap";
    static constexpr const char* kAnalysisFile = "2069_Cell_discovery_02.ap";

    enum Phase { PHASE_APPEAR = 0, PHASE_WAIT = 1, PHASE_ANALYSE = 2, PHASE_SHOWN = 3 };

    PopupExploResult();
    ~PopupExploResult() override;

    // Builds the children; the pop-up stays hidden and inactive, OK hidden and disabled.
    bool initPopupExploResult();
    // Adds the dim layer and the flying items to the pop-up's parent (once, after it was added).
    void initParent();
    // Opens with the amounts GameInfoMgr holds.
    void openPopupExploResult();
    // The delayed close, the four animations and the gauge.
    void update(float dt) override;
    // A tap on the cell while it waits starts the analysis; every other touch does nothing.
    void touchEnded(const engine::Point& point);

    void closeCallback(engine::Ref* sender);
    void addWallview();
    void reserveClosePopup(engine::Ref* sender);
    void closePopupExploResult();
    void appear();
    void wait(engine::Node* sender);
    void itemNode(engine::Node* sender);
    void research();
    void researchEnd(engine::Node* sender);
    void end();
    void effectEnd(engine::Node* sender);
    // The item animation appear chooses: 7 for 57 DNA or more, else 2.
    int checkItemAni() const;

    virtual bool getActivation() const { return m_bActivation; }

    engine::Ref* m_pCloseTarget = nullptr;              // the owner (its waitExplo)
    engine::ObjectSelector m_pfnCloseCallback = nullptr; // called with the pop-up when it closes

    int getPhase() const { return m_nPhase; }
    int getKind() const { return m_nKind; }
    int getDnaAmount() const { return m_nDna; }
    int getBroccoliAmount() const { return m_nBroccoli; }
    int getCloseCountdown() const { return m_nCloseCount; }
    float getGaugeTimer() const { return m_fGaugeTime; }
    float getGaugeWidth() const { return m_fGaugeWidth; }
    engine::Sprite* getGauge() const { return m_pGauge; }
    engine::Menu* getOkMenu() const { return m_pOkMenu; }
    DRUSpriteNode* getCellNode() const { return m_pCellNode; }
    DRUSpriteNode* getItemNodeSprite() const { return m_pItemNode; }
    DRUSpriteNode* getAnalysisNode() const { return m_pAnalysisNode; }
    DRUSpriteNode* getEffectNode() const { return m_pEffectNode; }
    engine::AtlasLabel* getDnaLabel() const { return m_pDnaLabel; }
    engine::AtlasLabel* getBroccoliLabel() const { return m_pBroLabel; }
    engine::LayerColor* getDimLayer() const { return m_pDimLayer; }
    WorldMapGetAreaItemLayer* getItemLayer() const { return m_pItemLayer.get(); }
    // The tap area of the cell's current frame in the pop-up's space.
    engine::Rect cellTapArea();

private:
    void finishClose();

    int m_nCloseCount = 0;                         // frames left before a delayed close
    engine::LayerColor* m_pDimLayer = nullptr;     // red dim over the scene (the parent's child)
    engine::LayerColor* m_pFlashLayer = nullptr;   // white flash (a child)
    DRUSpriteNode* m_pCellNode = nullptr;          // the cell
    DRUSpriteNode* m_pItemNode = nullptr;          // the item inside it
    engine::Sprite* m_pPanel = nullptr;            // analysis panel
    engine::Sprite* m_pGauge = nullptr;            // filled by its texture rectangle
    DRUSpriteNode* m_pAnalysisNode = nullptr;      // the analysis
    engine::AtlasLabel* m_pDnaLabel = nullptr;     // found DNA
    engine::AtlasLabel* m_pBroLabel = nullptr;     // found broccoli
    DRUSpriteNode* m_pEffectNode = nullptr;        // the burst at the result
    int m_nPhase = PHASE_SHOWN;                    // 0 appearing, 1 waiting, 2 analysing, 3 shown
    engine::RefPtr<WorldMapGetAreaItemLayer> m_pItemLayer; // flying items (the parent's child, z 2)
    engine::Menu* m_pOkMenu = nullptr;             // OK
    int m_nDna = 0;                                // found DNA (0 for broccoli)
    int m_nBroccoli = 0;                           // found broccoli
    int m_nKind = 1;                               // 0 DNA, 1 broccoli
    float m_fGaugeWidth = 0.0f;                    // the gauge picture's width
    float m_fGaugeTime = kGaugeTime;               // seconds of the fill; 1.9 or more: not running
    bool m_bActivation = false;                    // open
};
