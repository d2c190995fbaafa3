// The battle field's view of a base: its body, warp gauge and info pop-up, and the hit and impact
// flashes, as the base asks for them.
#pragma once

#include "battle/TestisView.h"
#include "engine/base/Ref.h"

class TestisGauge;
class TestisInfoLayer;
class TestisNode;

class TestisNodeView : public TestisView {
public:
    // Makes every new base show itself with these views (the battle field's set-up).
    static void install();

    TestisNodeView();
    // The pop-up leaves the battle field with its base, so the field keeps no pop-up whose base
    // is gone.
    ~TestisNodeView() override;

    void initView(Testis* base, TESTIS_SHAPE shape, TESTIS_TYPE camp) override;
    engine::Node* getBodyNode() override;

    void setBodyCamp(TESTIS_TYPE camp) override;
    void setTestisType(TESTIS_SHAPE shape, TESTIS_TYPE camp) override;
    void changedData() override;
    void setBodyAni(int animation) override;
    int getBodyAni() const override;
    void setSelected(bool selected) override;
    void unselectAni() override;
    bool isTouch(const engine::Point& point) override;
    engine::Rect getBodyBox() override;
    float getBodyScale() const override;
    void updateBody(float dt) override;
    void updateGauge(float dt) override;

    void setGaugeHue(float hue, TESTIS_TYPE camp) override;
    void setGaugeShape(TESTIS_SHAPE shape) override;
    void setGaugeVisible(bool visible) override;
    void resetGaugeAni() override;

    void addTestisInfo(engine::Node* parent) override;
    void changeTestisType() override;
    void viewTestisInfo(const engine::Point& position) override;
    void hideTestisInfo() override;

    void showBoom(engine::Node* parent, const engine::Point& position, float rotation, float scale) override;
    void showImpact(int animation, float rotation, float scale) override;

    TestisNode* getBody() const { return m_pBody.get(); }
    TestisGauge* getGauge() const { return m_pGauge.get(); }
    TestisInfoLayer* getInfoLayer() const { return m_pInfo.get(); }

private:
    Testis* m_pTestis = nullptr;              // the base shown (it owns this view)
    engine::RefPtr<TestisNode> m_pBody;       // child of the base at z 10
    engine::RefPtr<TestisGauge> m_pGauge;     // child of the body at z 11
    engine::RefPtr<TestisInfoLayer> m_pInfo;  // child of the battle field at z 11, once added
};
