// The base views put together: what a base's rules ask of its body, gauge, pop-up and flashes.
#include "battle/TestisNodeView.h"

#include "battle/Testis.h"
#include "battle/TestisBoom.h"
#include "battle/TestisEffect.h"
#include "battle/TestisGauge.h"
#include "battle/TestisInfoLayer.h"
#include "battle/TestisNode.h"

// Affects views created after this call, so it must run before the bases are set up. The lambda
// ignores its argument, since initView hands the base over.
void TestisNodeView::install() {
    TestisView::setFactory([](Testis*) { return std::unique_ptr<TestisView>(new TestisNodeView()); });
}

TestisNodeView::TestisNodeView() = default;

TestisNodeView::~TestisNodeView() {
    // The body is the base's child and goes with it; the pop-up stands on the battle field.
    if (m_pInfo && m_pInfo->getParent()) m_pInfo->removeFromParentAndCleanup(true);
}

void TestisNodeView::initView(Testis* base, TESTIS_SHAPE shape, TESTIS_TYPE camp) {
    m_pTestis = base;
    // A failed body leaves this pointer null; the methods below then do nothing or return a plain
    // default such as scale 1.
    m_pBody.reset(TestisNode::create(shape, camp == TESTIS_TYPE_NEUTRAL, false));
    if (m_pBody) {
        base->addChild(m_pBody.get(), 10);
        // The body was created without a camp, so its camp must be set before changedData picks
        // the right file.
        m_pBody->setTestisCamp(camp);
        m_pBody->changedData();
    }
    auto* gauge = new TestisGauge();
    // The pointer takes its own reference first, then release drops the one from new. The other
    // order would destroy the gauge before it was held.
    m_pGauge.reset(gauge);
    gauge->release();
    gauge->init();
    gauge->initTestisGauge(shape);
    gauge->setHue(Testis::getTestisHue(camp), camp);
    gauge->setFillTarget(base);
    // As a child of the body the gauge follows its pulse. Without a body it is still held and
    // updated, but has no parent.
    if (m_pBody) m_pBody->addChild(gauge, 11);
}

engine::Node* TestisNodeView::getBodyNode() { return m_pBody.get(); }

void TestisNodeView::setBodyCamp(TESTIS_TYPE camp) {
    if (!m_pBody) return;
    m_pBody->setTestisCamp(camp);
    m_pBody->changedData();
}

void TestisNodeView::setTestisType(TESTIS_SHAPE shape, TESTIS_TYPE camp) {
    if (m_pBody) m_pBody->setTestisType(shape, camp);
}

void TestisNodeView::changedData() {
    if (m_pBody) m_pBody->changedData();
}

void TestisNodeView::setBodyAni(int animation) {
    if (m_pBody) m_pBody->setSelectedAni(animation);
}

// The fallback 0 is the idle animation.
int TestisNodeView::getBodyAni() const { return m_pBody ? m_pBody->m_nSelectedAni : 0; }

void TestisNodeView::setSelected(bool selected) {
    if (m_pBody) m_pBody->setSelected(selected);
}

void TestisNodeView::unselectAni() {
    if (m_pBody) m_pBody->unselectAni();
}

bool TestisNodeView::isTouch(const engine::Point& point) { return m_pBody && m_pBody->isTouch(point); }

engine::Rect TestisNodeView::getBodyBox() { return m_pBody ? m_pBody->getBox() : engine::Rect(); }

// The value includes the breathing pulse, so it changes from frame to frame.
float TestisNodeView::getBodyScale() const { return m_pBody ? m_pBody->getScale() : 1.0f; }

void TestisNodeView::updateBody(float dt) {
    if (m_pBody) m_pBody->update(dt);
}

void TestisNodeView::updateGauge(float dt) {
    if (m_pGauge) m_pGauge->update(dt);
}

void TestisNodeView::setGaugeHue(float hue, TESTIS_TYPE camp) {
    if (m_pGauge) m_pGauge->setHue(hue, camp);
}

void TestisNodeView::setGaugeShape(TESTIS_SHAPE shape) {
    if (m_pGauge) m_pGauge->setTestisShape(shape);
}

void TestisNodeView::setGaugeVisible(bool visible) {
    if (m_pGauge) m_pGauge->setVisible(visible);
}

void TestisNodeView::resetGaugeAni() {
    if (m_pGauge) m_pGauge->resetGaugeAni();
}

void TestisNodeView::addTestisInfo(engine::Node* parent) {
    // The pop-up is built once, from the base stored by initView, which must have run before.
    // Later calls only attach it if it has no parent, so a second parent is ignored while it hangs
    // on the first.
    if (!m_pInfo) {
        auto* info = new TestisInfoLayer();
        m_pInfo.reset(info);
        info->release();
        info->init();
        info->initTestisInfoLayer(m_pTestis);
    }
    if (parent && !m_pInfo->getParent()) parent->addChild(m_pInfo.get(), 11);
}

// This and the two methods below have no effect until addTestisInfo has built the pop-up.
void TestisNodeView::changeTestisType() {
    if (m_pInfo) m_pInfo->changeTestisType();
}

void TestisNodeView::viewTestisInfo(const engine::Point& position) {
    if (m_pInfo) m_pInfo->viewTestisInfo(position);
}

void TestisNodeView::hideTestisInfo() {
    if (m_pInfo) m_pInfo->hideTestisInfo();
}

// The position is in the parent's space, and the view keeps no pointer to the flash.
void TestisNodeView::showBoom(engine::Node* parent, const engine::Point& position, float rotation, float scale) {
    TestisBoom* boom = TestisBoom::node();
    if (!boom || !parent) return;
    boom->setRotation(rotation);
    boom->setScale(scale);
    boom->setPosition(position);
    parent->addChild(boom, 2);
}

void TestisNodeView::showImpact(int animation, float rotation, float scale) {
    TestisEffect* effect = TestisEffect::create();
    if (!effect || !m_pTestis) return;
    effect->setSelectedAni(animation);
    effect->setRotation(rotation);
    effect->setScale(scale);
    // The flash hangs on the base itself, so its rotation and scale are relative to the base; z 11
    // puts it above the body at 10.
    m_pTestis->addChild(effect, 11);
}
