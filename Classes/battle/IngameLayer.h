// The battlefield of one battle: builds the stage's background, bases, walls and hazard items,
// drives everything on it once per frame in a fixed order, and turns touches into the player's
// commands: drag a line, tap-tap a focused attack, swipe a cut.
#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "battle/TestisView.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class ArrowSprite;
class BladeTrail;
class Estrogen;
class IngameStageObjects;
class Testis;

class IngameLayer : public engine::Node {
public:
    // Background pictures: this folder, a letter "A" to "G" by stage modulo 7, ".jpg".
    static constexpr const char* kBackgroundFolder = "Source/Background/";
    static constexpr int kTrailPoints = 15;
    // Swipe sampling: one segment per 0.01 battle seconds; segments of 5 px or less are not
    // tested, swipe points closer than 20 px to the last one are not kept.
    static constexpr float kCutSampleTime = 0.01f;
    static constexpr float kCutMinSegment = 5.0f;
    static constexpr float kCutPointSpacing = 20.0f;
    // A drag that leaves a second own base this fast hands the drag over to it.
    static constexpr float kHandOverMove = 10.0f;
    // Computer bases decide every 5 battle seconds.
    static constexpr float kComputerTurn = 5.0f;

    // Who makes the walls and hazard items of stages (a later part of the battle); not owned.
    static void setStageObjects(IngameStageObjects* objects);
    static IngameStageObjects* getStageObjects();
    // The views the field's set-up gives its bases; empty (the default) means the battle field's
    // own (TestisNodeView). Tests put views of their own on top of those.
    static void setTestisViews(TestisView::Factory views);

    IngameLayer();
    // A field that still stands in its owner (a scene holding it as a member) leaves it first, so
    // the owner never keeps a child that is gone.
    ~IngameLayer() override;

    // The scene's battle clock, handed to hazard items; set before initIngameLayer.
    void setBattleTime(float* battleTime) { m_pBattleTime = battleTime; }
    float* getBattleTime() const { return m_pBattleTime; }

    // Set-up from the current stage, in this order: background, trail, arrow, stage records,
    // registry cleared, bases of camps 0 to 4, walls, hazard items.
    bool initIngameLayer();
    // The battle driver: finished lines, the arrow's wall test, the swipe sampler, bases (with the
    // computer turns and hazard pick-ups), lines, walls, hazard items, focused-attack units.
    void update(float dt) override;

    // Touches in design coordinates, from the battle scene.
    void touchBeganEvent(const engine::Point& point);
    void touchMoveEvent(const engine::Point& previous, const engine::Point& point);
    void touchEndEvent(const engine::Point& point);
    void touchCancelEvent(const engine::Point& point);

    // Remove callback of hazard items: unregistered and taken off the field.
    void removeEstrogen(Estrogen* item);

    // Steps of the set-up and the update.
    void addAITestis();
    void addWall();
    void addEstrogen();
    void removeConnect();

    // The command state, read by the scene's tutorial and by tests.
    Testis* getSourceTestis() const { return m_pSource; }
    Testis* getTargetTestis() const { return m_pTarget; }
    BladeTrail* getBladeTrail() const { return m_pBladeTrail; }
    ArrowSprite* getArrow() const { return m_pArrow; }
    const std::vector<engine::Point>& getCutPoints() const { return m_vecCutPoints; }
    bool getIsEstrogenTouched() const { return m_bEstrogenTouched; }

private:
    void computerTurn(Testis* base, const std::vector<Testis*>& bases);
    void hazardPickUp(Testis* base, const std::vector<Estrogen*>& items);
    void showArrowAt(Testis* base);
    void hideArrow();
    // Deselects a base and forgets it when it is the source or the target.
    void releaseTestis(Testis*& base);

    BladeTrail* m_pBladeTrail = nullptr;        // the swipe trail, child at z 1
    ArrowSprite* m_pArrow = nullptr;            // the drag arrow, child at z 1
    Testis* m_pSource = nullptr;                // the selected base a command starts from
    Testis* m_pTarget = nullptr;                // the base under the finger, or the second tap
    std::vector<engine::Point> m_vecCutPoints;  // swipe points waiting to be tested
    float* m_pBattleTime = nullptr;             // the scene's battle clock, not owned
    float m_fCutTime = 0.0f;                    // battle seconds since the last swipe sample
    bool m_bEstrogenTouched = false;            // the touch began on a hazard item
};
