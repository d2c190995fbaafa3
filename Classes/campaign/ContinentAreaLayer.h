// One stage marker of a continent map: its look (locked, reached, cleared), its stars and name
// strip, the tap test, and the effects of a stage just cleared (clear effect, stars one by one) or
// just opened. The map advances it from its own update.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

class DRUSpriteNode;

namespace engine {
class Sprite;
}

class ContinentAreaLayer : public engine::Node {
public:
    static constexpr int kStars = 3;
    static constexpr float kNameRowHeight = 15.0f;

    static ContinentAreaLayer* create();

    virtual int getStageIdx() const { return m_nStageIdx; }
    virtual int getCAState() const { return m_nState; }

    // Builds the marker of stage `index` of the current continent.
    bool initContinentAreaLayer(int index);
    // Advances the holder, the stars and sparkles at 1.2 x dt, and the stage effect.
    void update(float dt) override;
    // True when the point (in the map's space) is on a selectable marker.
    bool touchEndEvent(const engine::Point& point);

    // The clear effect's end, and the star sequence: appear, shine (with a sparkle), rest.
    void clearStageEnd(engine::Node* sender);
    void starEffect1(engine::Node* sender);
    void starEffectEnd1(engine::Node* sender);
    void starEffect2(engine::Node* sender);
    void starEffectEnd2(engine::Node* sender);
    void starEffect3(engine::Node* sender);
    void starEffectEnd3(engine::Node* sender);
    void starEffectNodeEnd(engine::Node* sender);
    // The opening of this stage at the end of a road being drawn.
    void openStage();
    void openStageEnd(engine::Node* sender);
    // Members that nothing calls: a star's appear step on its own, the lock's end.
    void starEffectStart1();
    void starEffectStart2();
    void starEffectStart3();
    void stageLockEffectEnd(engine::Node* sender);

    engine::Ref* m_pClearTarget = nullptr;          // clear-end callback (the map's chkClearEff)
    engine::VoidSelector m_pfnClearCallback = nullptr;
    engine::Ref* m_pOpenTarget = nullptr;           // open-end callback (the map's areaEffectEnd)
    engine::VoidSelector m_pfnOpenCallback = nullptr;
    engine::Ref* m_pStarsTarget = nullptr;          // stars-done callback (the scene's review check)
    engine::VoidSelector m_pfnStarsCallback = nullptr;

    engine::Sprite* getHitImage() const { return m_pHitImage; }
    DRUSpriteNode* getStageEffect() const { return m_pStageEffect; }
    DRUSpriteNode* getStarHolder() const { return m_pStarHolder; }
    DRUSpriteNode* getStar(int k) const { return k >= 0 && k < kStars ? m_pStar[k] : nullptr; }
    DRUSpriteNode* getSparkle(int k) const { return k >= 0 && k < kStars ? m_pSparkle[k] : nullptr; }
    engine::Sprite* getNameStrip() const { return m_pNameStrip; }
    int getStarCount() const { return m_nStarCount; }
    int getIndex() const { return m_nIndex; }

protected:
    ContinentAreaLayer() = default;
    // A marker without the name strip (the field map's) answers false.
    virtual bool hasNameStrip() const { return true; }
    void setState(int state) { m_nState = state; }

private:
    void starShine(int k);
    void starRest(int k);
    void starAppear(int k);
    static void run(engine::Ref* target, engine::VoidSelector callback);

    engine::Sprite* m_pHitImage = nullptr;        // hidden; its size is the tap area
    DRUSpriteNode* m_pStageEffect = nullptr;      // the marker's look
    DRUSpriteNode* m_pStarHolder = nullptr;       // the three places, on reached stages
    DRUSpriteNode* m_pStar[kStars] = {};          // one per star earned
    DRUSpriteNode* m_pSparkle[kStars] = {};       // one per star, shown while it shines
    engine::Sprite* m_pNameStrip = nullptr;       // the stage's row of the continent's name strip
    int m_nStarCount = 0;                         // stars of the best clear, 0-3
    int m_nIndex = 0;                             // index within the continent
    int m_nStageIdx = 0;                          // global stage index
    int m_nState = 0;                             // 0 locked, 1 selectable
};
