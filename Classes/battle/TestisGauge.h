// A base's warp gauge: two backs sized by the base's shape and the fill whose end makes the base's
// focused attack ready. The base updates it every frame, hidden or not.
#pragma once

#include "core/GameTypes.h"
#include "engine/scene/Node.h"

class Testis;
class TestisGaugeNode;

class TestisGauge : public engine::Node {
public:
    // The fill and the second back always use the player's file; the first back takes the camp's.
    static constexpr const char* kFile = "353_SpermGage.ap";

    TestisGauge();
    ~TestisGauge() override;

    void initTestisGauge(TESTIS_SHAPE shape);
    // Backs for the shape, with a shrink-and-grow to its size; the fill keeps its scale.
    void setTestisShape(TESTIS_SHAPE shape);
    // The camp's art (the hue value is not used); the gauge starts filling again.
    void setHue(float hue, TESTIS_TYPE camp);
    // The gauge starts filling again (after a focused attack).
    void resetGaugeAni();
    // The base whose ableGrpWarpAtk the full gauge calls; null calls nobody.
    void setFillTarget(Testis* base) { m_pTestis = base; }
    // The three sprites' frames; each tests only its own visibility.
    void update(float dt) override;

    // End callback of the fill.
    void fillEnded(engine::Node* fill);

    // The gauge file of a camp's first back.
    static const char* gaugeFileOfCamp(TESTIS_TYPE camp);
    // The backs' scale at a shape.
    static float scaleOfShape(TESTIS_SHAPE shape);

    TestisGaugeNode* getBackA() const { return m_pBackA; }
    TestisGaugeNode* getBackB() const { return m_pBackB; }
    TestisGaugeNode* getFill() const { return m_pFill; }
    TESTIS_SHAPE getTestisShape() const { return m_eShape; }

private:
    void restartFill();

    TestisGaugeNode* m_pBackA = nullptr;       // camp's back, child
    TestisGaugeNode* m_pBackB = nullptr;       // second back, child
    TestisGaugeNode* m_pFill = nullptr;        // the fill, child
    TESTIS_SHAPE m_eShape = TESTIS_SHAPE_NONE; // shape the backs are sized for
    Testis* m_pTestis = nullptr;               // base told when the gauge is full (not retained: it owns us)
};
