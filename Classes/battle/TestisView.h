// What a base asks of the sprites that show it: the body, the warp gauge, the info pop-up and the
// flashes of hits and line impacts. The battle field's views implement it; a base without a view
// (model tests, benchmarks) keeps every rule and shows nothing.
#pragma once

#include <functional>
#include <memory>

#include "core/GameTypes.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

class Testis;

class TestisView {
public:
    // Makes the view of a base during its set-up; installed by the battle field.
    using Factory = std::function<std::unique_ptr<TestisView>(Testis* base)>;

    // The factory every new base uses; an empty one leaves bases without a view.
    static void setFactory(Factory factory);
    static std::unique_ptr<TestisView> create(Testis* base);

    virtual ~TestisView() = default;

    // --- set-up -------------------------------------------------------------------------------
    // Builds the body as a child of the base at z 10 with the neutral look when the base is neutral
    // (`TestisNode::create(shape, camp == 1, false)`), gives it the base's camp (`changedData`), and
    // builds the gauge on the body at z 11 (`initTestisGauge(shape)`, `setHue` of the camp's hue).
    // The gauge's fill must call `base->ableGrpWarpAtk()` when it ends.
    virtual void initView(Testis* base, TESTIS_SHAPE shape, TESTIS_TYPE camp) = 0;
    // The body node (parent of the line lamps); null when there is none.
    virtual engine::Node* getBodyNode() = 0;

    // --- body ---------------------------------------------------------------------------------
    // Body camp := camp, then `changedData` (the look of a camp, also the tint of a neutral base).
    virtual void setBodyCamp(TESTIS_TYPE camp) = 0;
    // `TestisNode::setTestisType(shape, camp)`: the grow or shrink animation to a new shape.
    virtual void setTestisType(TESTIS_SHAPE shape, TESTIS_TYPE camp) = 0;
    virtual void changedData() = 0;
    // `TestisNode::setSelectedAni(animation)` and the animation the body plays.
    virtual void setBodyAni(int animation) = 0;
    virtual int getBodyAni() const = 0;
    virtual void setSelected(bool selected) = 0;
    virtual void unselectAni() = 0;
    // Hit test of the body at a point in world (design) coordinates.
    virtual bool isTouch(const engine::Point& point) = 0;
    // The body's box in its own space (by shape).
    virtual engine::Rect getBodyBox() = 0;
    virtual float getBodyScale() const = 0;
    // The body's frames (the base passes dt / 1.5) and the gauge's (dt).
    virtual void updateBody(float dt) = 0;
    virtual void updateGauge(float dt) = 0;

    // --- gauge --------------------------------------------------------------------------------
    // `TestisGauge::setHue(hue, camp)`: the camp's gauge art; the fill starts again.
    virtual void setGaugeHue(float hue, TESTIS_TYPE camp) = 0;
    virtual void setGaugeShape(TESTIS_SHAPE shape) = 0;
    virtual void setGaugeVisible(bool visible) = 0;
    // `TestisGauge::resetGaugeAni`: the fill starts again after a focused attack.
    virtual void resetGaugeAni() = 0;

    // --- info pop-up --------------------------------------------------------------------------
    // `TestisInfoLayer::initTestisInfoLayer(base)`, added to `parent` (the battle field) at z 11.
    virtual void addTestisInfo(engine::Node* parent) = 0;
    virtual void changeTestisType() = 0;
    virtual void viewTestisInfo(const engine::Point& position) = 0;
    virtual void hideTestisInfo() = 0;

    // --- flashes ------------------------------------------------------------------------------
    // A hit flash (`TestisBoom`) added to `parent` at z 2 with this placement.
    virtual void showBoom(engine::Node* parent, const engine::Point& position, float rotation, float scale) = 0;
    // An impact flash (`TestisEffect`) added to the base at z 11 playing `animation`.
    virtual void showImpact(int animation, float rotation, float scale) = 0;
};
