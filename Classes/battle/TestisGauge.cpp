// The warp gauge: backs by shape and camp, the fill and its restart.
#include "battle/TestisGauge.h"

#include "Manager/SpriteManager.h"
#include "battle/Testis.h"
#include "battle/TestisGaugeNode.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"

// Runs three sprites as one gauge and tells a base when the fill reaches its end. initTestisGauge
// has to come first, because the other methods skip sprites that do not exist yet. After that,
// shape changes resize the two backs, while camp changes and resets send the fill back to its
// start. Each update passes the frame time to the sprites, and the end of the fill comes back
// through fillEnded to the base.
TestisGauge::TestisGauge() = default;

TestisGauge::~TestisGauge() = default;

const char* TestisGauge::gaugeFileOfCamp(TESTIS_TYPE camp) {
    switch (camp) {
    case TESTIS_TYPE_COM2: return "922_SpermGage.ap";
    case TESTIS_TYPE_COM3: return "924_SpermGage.ap";
    case TESTIS_TYPE_COM4: return "923_SpermGage.ap";
    default: return kFile;
    }
}

float TestisGauge::scaleOfShape(TESTIS_SHAPE shape) {
    switch (shape) {
    case TESTIS_SHAPE_1: return 0.55f;
    case TESTIS_SHAPE_2: return 0.6f;
    case TESTIS_SHAPE_3: return 0.64f;
    case TESTIS_SHAPE_4: return 0.68f;
    case TESTIS_SHAPE_5:
    case TESTIS_SHAPE_6: return 0.95f;
    default: return 1.0f;
    }
}

void TestisGauge::initTestisGauge(TESTIS_SHAPE shape) {
    (void)shape; // the base sets the shape right after
    m_pBackA = TestisGaugeNode::create(kFile);
    m_pBackB = TestisGaugeNode::create(kFile);
    m_pFill = TestisGaugeNode::create(kFile);
    if (!m_pBackA || !m_pBackB || !m_pFill) return;
    m_pBackA->setSelectedAni(0);
    m_pBackB->setSelectedAni(1);
    m_pFill->setSelectedAni(TestisGaugeNode::kAniFill);
    m_pFill->m_pTarget = this;
    m_pFill->m_pfnSelector = engine::selector(&TestisGauge::fillEnded);
    addChild(m_pBackA);
    addChild(m_pBackB);
    addChild(m_pFill);
    // Applies the stored shape, so the animations 0 and 1 chosen above stay only for shape 5.
    setTestisShape(m_eShape);
}

void TestisGauge::setTestisShape(TESTIS_SHAPE shape) {
    m_eShape = shape;
    if (!m_pBackA || !m_pBackB) return;
    // Both backs take over the first back's frame, so a new shape neither restarts them nor lets
    // them drift apart.
    const std::uint16_t frame = m_pBackA->m_nFrame;
    const bool five = shape == TESTIS_SHAPE_5;
    m_pBackA->setSelectedAni(five ? 0 : 2);
    m_pBackB->setSelectedAni(five ? 1 : 3);
    const float x = shape == TESTIS_SHAPE_5 || shape == TESTIS_SHAPE_6 ? 0.0f : 1.0f;
    for (TestisGaugeNode* back : {m_pBackA, m_pBackB}) {
        back->m_nFrame = frame;
        back->setPositionX(x);
        // A new shape replaces the previous shape's resize.
        back->stopAllActions();
        // One second in all: shape 3, for example, shrinks to 0.2 and then grows to 0.64.
        back->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.2f),
                                                 engine::ScaleTo::create(0.5f, scaleOfShape(shape))));
    }
}

void TestisGauge::restartFill() {
    if (!m_pFill) return;
    // A full gauge loops in kAniFull, which never calls back; only a return to kAniFill lets the
    // base be told again.
    m_pFill->setSelectedAni(TestisGaugeNode::kAniFill);
    m_pFill->m_nFrame = 0;
}

void TestisGauge::setHue(float hue, TESTIS_TYPE camp) {
    (void)hue;
    if (!m_pBackA || !m_pBackB) return;
    m_pBackA->setSpriteData(SpriteManager::loadFile(gaugeFileOfCamp(camp), SpriteManager::kHueAll));
    m_pBackA->m_nFrame = 0;
    m_pBackB->m_nFrame = 0;
    restartFill();
}

void TestisGauge::resetGaugeAni() {
    if (!m_pBackA || !m_pBackB) return;
    m_pBackA->m_nFrame = 0;
    m_pBackB->m_nFrame = 0;
    restartFill();
}

void TestisGauge::update(float dt) {
    for (TestisGaugeNode* node : {m_pBackA, m_pBackB, m_pFill}) {
        if (node) node->update(dt);
    }
}

void TestisGauge::fillEnded(engine::Node* fill) {
    (void)fill;
    if (m_pTestis) m_pTestis->ableGrpWarpAtk();
}
