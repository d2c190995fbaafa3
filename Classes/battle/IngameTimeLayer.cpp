// The battle's clock bar.
#include "battle/IngameTimeLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/ResourceManager.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"

namespace {

// The callers test the result, so a picture that cannot be made leaves out its own part of the bar
// and the rest is still built.
engine::Sprite* barSprite(const char* name) {
    return ResourceManager::getInstance()->createSpr((std::string(IngameTimeLayer::kFolder) + name).c_str());
}

// x is the right end of the digits, because the anchor sits on the label's right edge; the text
// grows to the left.
engine::AtlasLabel* clockLabel(float x) {
    engine::AtlasLabel* label =
        engine::AtlasLabel::create("", std::string(IngameTimeLayer::kFolder) + "Time_Font.png", 14, 19, '0');
    if (!label) return nullptr;
    label->setAnchorPoint(engine::Point(1.0f, 0.5f));
    label->setPosition(x, IngameTimeLayer::kBarY);
    return label;
}

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

IngameTimeLayer* IngameTimeLayer::create() {
    auto* layer = new IngameTimeLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Needs m_fFullWidth and m_fBarLength, so initIngameTimeLayer sets both before it places a mark.
// With a gauge 400 wide, a bar of 200 s and a limit of 50 s, left is 608 - 200 = 408 and the share
// 0.25, which gives x = 508. A negative limit lands on the left end. Without the gauge picture the
// width is 0 and the marks all fall on kCentreX.
float IngameTimeLayer::markX(float limit) const {
    const float left = kCentreX - m_fFullWidth / 2.0f;
    // A bar of no length (a damaged row) counts as full from the start.
    const float share = m_fBarLength > 0.0f ? std::min(limit / m_fBarLength, 1.0f) : 1.0f;
    return left + std::max(share, 0.0f) * m_fFullWidth;
}

// create does not call this; the owner does, once the current stage is set. The gauge comes before
// the stars because markX measures against its width.
bool IngameTimeLayer::initIngameTimeLayer() {
    const int stage = GameInfoMgr::getInstance()->getCurStage();
    const STAGE_CONSUME consume = DefaultData::getInstance()->readStageConsume(stage);
    m_fBarLength = static_cast<float>(consume[1]);
    if (m_fBarLength <= 0.0f) {
        engine::log("IngameTimeLayer: stage %d has a clock bar of %d s; the bar shows full", stage, consume[1]);
    }

    if (engine::Sprite* frame = barSprite("TimeBar_Frame.png")) {
        frame->setPosition(kCentreX, kBarY);
        addChild(frame);
    }
    m_pGauge = barSprite("TimeBar_Gage.png");
    if (m_pGauge) {
        m_fFullWidth = m_pGauge->getTextureRect().size.width;
        m_fGaugeHeight = m_pGauge->getTextureRect().size.height;
        m_pGauge->setAnchorPoint(engine::Point(0.0f, 0.5f));
        m_pGauge->setPosition(kCentreX - m_fFullWidth / 2.0f, kBarY);
        addChild(m_pGauge, 1);
    }
    m_pGaugeEnd = barSprite("TimeBar_Gageb.png");
    if (m_pGaugeEnd) {
        m_pGaugeEnd->setAnchorPoint(engine::Point(0.0f, 0.5f));
        addChild(m_pGaugeEnd, 1);
    }
    static const char* const kLetters[3] = {"C", "B", "A"};
    for (int k = 0; k < 3; ++k) {
        // The limits are read from entries 2, 4 and 6 of the row, for the letters C, B and A in
        // that order.
        const float x = markX(static_cast<float>(consume[2 + 2 * k]));
        if (engine::Sprite* star = barSprite((std::string("TimeBar_Star") + kLetters[k] + ".png").c_str())) {
            star->setPosition(x, kStarY);
            addChild(star);
        }
        if (engine::Sprite* mark = barSprite("TimeBar_StarMark.png")) {
            mark->setPosition(x, kBarY);
            addChild(mark);
            m_pStarMark[k] = mark;
        }
    }
    m_pMinLabel = clockLabel(225.0f);
    if (m_pMinLabel) addChild(m_pMinLabel, 1);
    if (engine::Sprite* separator = barSprite("Time_FontB.png")) {
        separator->setPosition(230.0f, kBarY);
        addChild(separator, 1);
    }
    m_pSecLabel = clockLabel(265.0f);
    if (m_pSecLabel) addChild(m_pSecLabel, 1);
    setTime();
    return true;
}

void IngameTimeLayer::update(float) { setTime(); }

// A clock that is null or negative reads as 0, so this can run before setBattleTime. Fractions are
// dropped: 125.9 s shows as 02 and 05.
void IngameTimeLayer::setTime() {
    const float t = m_pTime ? std::max(*m_pTime, 0.0f) : 0.0f;
    const int whole = static_cast<int>(t);
    if (m_pMinLabel) m_pMinLabel->setString(twoDigits(whole / 60));
    if (m_pSecLabel) m_pSecLabel->setString(twoDigits(whole % 60));
    float share = m_fBarLength > 0.0f ? t / m_fBarLength : 1.0f;
    // The share is held at 1 so that the cut does not reach past the gauge picture. At exactly 1
    // the end piece still shows.
    if (share > 1.0f || m_fBarLength <= 0.0f) {
        if (m_pGaugeEnd) m_pGaugeEnd->setVisible(false);
        share = 1.0f;
    }
    if (!m_pGauge) return;
    // The picture is cut, not scaled, and its left anchor keeps the start in place.
    m_pGauge->setTextureRect(engine::Rect(0.0f, 0.0f, share * m_fFullWidth, m_fGaugeHeight));
    if (m_pGaugeEnd) {
        m_pGaugeEnd->setPosition(m_pGauge->getPositionX() + share * m_fFullWidth, m_pGauge->getPositionY());
    }
}
