// The map of the continent screen: the continent's picture, a marker per stage, the roads between
// them, the arrow over the stage to play next, and the cave with its arrow. The scene pans and zooms
// it through its position, anchor and scale, forwards the end point of a tap and calls its update.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

class ContinentAreaLayer;
class DRUSpriteNode;

namespace engine {
class Sprite;
}

class ContinentLayer : public engine::Node {
public:
    static ContinentLayer* create();

    virtual int getSelectStage() const { return m_nSelectStage; }

    // Background (its unscaled size becomes the map's size) and stage count of the current continent.
    void initContinentLayer();
    // The background grows to full size over 0.5 s, then visibleWorldMap.
    virtual void startVisible();
    // Markers, roads, the stage arrow, the cave and its arrow.
    virtual void visibleWorldMap();
    // Advances the cave, the markers, the roads and the arrows, then the road being drawn.
    void update(float dt) override;
    // A tap's end point in design coordinates: the first selectable marker hit, then the cave.
    virtual void touchEndEvent(const engine::Point& point);
    void touchBeganEvent(const engine::Point& point);
    void touchMoveEvent(const engine::Point& point);

    // The markers' clear-end and open-end callbacks, and the end of a road being drawn.
    virtual void chkClearEff();
    virtual void areaEffectEnd();
    virtual void loadEffectEnd(engine::Node* sender);
    // To the world map: the end of the scene's continent-clear effect.
    void exploNodeEff();
    void exploNodeEffEnd();
    void arrowNodeEnd(engine::Node* sender);
    // Members that only count in a field nothing reads.
    void loadLeaderBoard();
    void loadProfileImg();
    void setProfileImg();

    engine::Ref* m_pStageTarget = nullptr;            // stage tap, called with the map
    engine::ObjectSelector m_pfnStageCallback = nullptr;
    engine::Ref* m_pClearTarget = nullptr;            // continent cleared
    engine::VoidSelector m_pfnClearCallback = nullptr;
    engine::Ref* m_pReviewTarget = nullptr;           // marker stars finished (copied into the markers)
    engine::VoidSelector m_pfnReviewCallback = nullptr;
    engine::Ref* m_pStage3Target = nullptr;           // the message after opening stage 3
    engine::VoidSelector m_pfnStage3Callback = nullptr;

    engine::Sprite* getBackground() const { return m_pBackground; }
    const std::vector<ContinentAreaLayer*>& getMarkers() const { return m_vecArea; }
    const std::vector<DRUSpriteNode*>& getRoads() const { return m_vecRoad; }
    DRUSpriteNode* getCave() const { return m_pCave; }
    DRUSpriteNode* getCaveArrow() const { return m_pCaveArrow; }
    DRUSpriteNode* getStageArrow() const { return m_pStageArrow; }
    int getStageCount() const { return m_nStageCount; }
    bool getRoadOpening() const { return m_bRoadOpening; }
    // The screen has started a scene change (the cave, the clear effect's end, or one of the
    // scene's own): no other change may start from it.
    bool getLeaving() const { return m_bLeaving; }
    void setLeaving(bool leaving) { m_bLeaving = leaving; }

protected:
    ContinentLayer() = default;

    // One marker of the current continent, built; the field map makes its own kind.
    virtual ContinentAreaLayer* makeMarker(int index);
    // Every marker of the continent with the map's callbacks, each a child at z 1.
    void buildMarkers();
    // The first selectable marker under the point selects its stage and runs the stage-tap
    // callback; true when one was hit.
    bool tapMarker(const engine::Point& point);
    static void run(engine::Ref* target, engine::VoidSelector callback);
    ContinentAreaLayer* reachedMarker() const;
    int reachedIndex() const;
    void setStageCount(int count) { m_nStageCount = count; }
    void setRoadOpening(bool opening) { m_bRoadOpening = opening; }

private:
    // The road joining the marker before the reached stage and the reached stage's marker.
    DRUSpriteNode* openingRoad() const;

    engine::Sprite* m_pBackground = nullptr;          // the continent picture (a child)
    std::vector<ContinentAreaLayer*> m_vecArea;       // markers in stage order (children at z 1)
    std::vector<DRUSpriteNode*> m_vecRoad;            // road i joins marker i and i + 1 (children)
    DRUSpriteNode* m_pCave = nullptr;                 // the cave entrance (a child)
    DRUSpriteNode* m_pCaveArrow = nullptr;            // the arrow above it (a child)
    DRUSpriteNode* m_pStageArrow = nullptr;           // the arrow over the stage to play next
    int m_nStageCount = 0;                            // stages of the continent
    int m_nProfileCount = 0;                          // counted by the leader-board members only
    int m_nSelectStage = 0;                           // global index of the last tapped stage
    bool m_bRoadOpening = false;                      // a road is being drawn
    bool m_bRoadSound = false;                        // its sound played for this group of three frames
    bool m_bLeaving = false;                          // a scene change has started from the screen
};
