// The base info pop-up: art by camp, placement towards the centre, line lamps and the count label.
#include "battle/TestisInfoLayer.h"

#include <algorithm>
#include <string>

#include "core/LanguageMgr.h"
#include "core/ResourceManager.h"
#include "battle/Testis.h"

namespace {

// Letter of a unit level: "A" for type 1 up to "T" for type 20 and above.
char levelLetter(int unitType) { return static_cast<char>('A' + std::clamp(unitType, 1, 20) - 1); }

// These camps show a level letter, a class name and line lamps. A neutral base shows its count
// instead, and any other camp gets no background at all.
bool showsLevel(TESTIS_TYPE camp) {
    return camp == TESTIS_TYPE_USER || camp == TESTIS_TYPE_COM2 || camp == TESTIS_TYPE_COM3 ||
           camp == TESTIS_TYPE_COM4;
}

engine::Sprite* picture(const std::string& name) {
    return ResourceManager::getInstance()->createSpr((std::string(TestisInfoLayer::kFolder) + name).c_str());
}

} // namespace

TestisInfoLayer::TestisInfoLayer() = default;

TestisInfoLayer::~TestisInfoLayer() = default;

// The base is stored first because changeTestisType reads its camp. The lamps are built once here
// and outlive camp changes, since removeArt leaves them alone.
void TestisInfoLayer::initTestisInfoLayer(Testis* base) {
    m_pTestis = base;
    changeTestisType();
    for (int i = 0; i < kLampCount; ++i) {
        m_pUsedLamp[i] = picture("Battle_Popup_CountL.png");
        m_pFreeLamp[i] = picture("Battle_Popup_Count.png");
        m_pUsedLamp[i]->setVisible(false);
        m_pFreeLamp[i]->setVisible(false);
        addChild(m_pUsedLamp[i], 1);
        addChild(m_pFreeLamp[i], 1);
    }
    setVisible(false);
}

void TestisInfoLayer::removeArt() {
    for (engine::Node* node : {static_cast<engine::Node*>(m_pBackground), static_cast<engine::Node*>(m_pCountLabel),
                               static_cast<engine::Node*>(m_pLevel), static_cast<engine::Node*>(m_pClassName)}) {
        if (node) node->removeFromParentAndCleanup(true);
    }
    // The pointers are cleared because the new camp may not build the same parts, and
    // viewTestisInfo tests the background and the label for null.
    m_pBackground = nullptr;
    m_pCountLabel = nullptr;
    m_pLevel = nullptr;
    m_pClassName = nullptr;
}

void TestisInfoLayer::changeTestisType() {
    removeArt();
    if (!m_pTestis) return;
    const TESTIS_TYPE camp = m_pTestis->getTestisType();
    if (showsLevel(camp)) {
        // Type 3 gives "C" and so SpermLevel_C.png; type 25 is held at "T".
        const char letter = levelLetter(m_pTestis->getTadpoleType());
        m_pBackground = picture("Battle_Popup.png");
        m_pLevel = picture(std::string("SpermLevel_") + letter + ".png");
        m_pLevel->setPosition(-5, 5);
        addChild(m_pLevel, 1);
        m_pClassName = picture(LanguageMgr::getInstance()->getResourceFileName(std::string("Battle_Level") + letter));
        m_pClassName->setPosition(0, 50);
        addChild(m_pClassName, 1);
    } else if (camp == TESTIS_TYPE_NEUTRAL) {
        m_pBackground = picture("Battle_PopupB.png");
        m_pCountLabel = engine::TrueTypeLabel::create("", kFont, 24, engine::Size(175, 55),
                                                      engine::TextHAlignment::Center,
                                                      engine::TextVAlignment::Center);
        m_pCountLabel->setPosition(0, 0);
        addChild(m_pCountLabel, 1);
        // A fresh label shows nothing yet: the next view writes it whatever the count.
        m_nShownCnt = -1;
    }
    if (m_pBackground) addChild(m_pBackground);
    // Zeroes make the next view lay out the lamps again as soon as the base has a line limit above
    // 0.
    m_nShownConnect = 0;
    m_nShownMaxConnect = 0;
}

void TestisInfoLayer::viewTestisInfo(const engine::Point& position) {
    if (!m_pTestis) return;
    // The place is chosen on the first view that has a background, whose size it needs; later
    // views keep it.
    if (m_nCorner == kCornerUnplaced && m_pBackground) {
        const engine::Size size = m_pBackground->getContentSize();
        // Half the size plus a gap of 25, cut to a whole number: a width of 175 gives 112.
        const float w = static_cast<float>(static_cast<int>(size.width / 2 + 25));
        const float h = static_cast<float>(static_cast<int>(size.height / 2 + 25));
        // The pop-up moves away from the nearer edges. A position of (600, 100) is right and not
        // top, so it gets corner 1 and shifts left by w and up by h.
        const bool right = position.x >= 568, top = position.y >= 320;
        m_nCorner = right ? (top ? 0 : 1) : (top ? 2 : 3);
        setPosition(position.x + (right ? -w : w), position.y + (top ? -h : h));
    }
    const TESTIS_TYPE camp = m_pTestis->getTestisType();
    const int used = m_pTestis->getConnectCnt();
    const int maxLines = m_pTestis->getTestisStat().nMaxLine;
    // Lamps are touched only when the lines in use or the limit differ from what was last drawn.
    if (showsLevel(camp) && (used != m_nShownConnect || maxLines != m_nShownMaxConnect)) {
        for (int i = 0; i < kLampCount; ++i) {
            if (i < maxLines) {
                // Centres the row with steps of 20: three lines give x of -20, 0 and 20, two give
                // -10 and 10.
                const engine::Point at(static_cast<float>(10 + 20 * i - 10 * maxLines), -52.0f);
                m_pUsedLamp[i]->setPosition(at);
                m_pFreeLamp[i]->setPosition(at);
                // Both lamps of a slot share one place and exactly one shows. With a limit of 3
                // and 1 line in use, slot 0 is lit and slots 1 and 2 are free.
                m_pUsedLamp[i]->setVisible(i < used);
                m_pFreeLamp[i]->setVisible(i >= used);
            } else {
                m_pUsedLamp[i]->setVisible(false);
                m_pFreeLamp[i]->setVisible(false);
            }
        }
        m_nShownConnect = used;
        m_nShownMaxConnect = maxLines;
    }
    // The fraction is dropped, so 12.7 shows as 12, and the text is rebuilt only when the whole
    // number changes.
    const int count = static_cast<int>(m_pTestis->getTestisCnt());
    if (m_pCountLabel && count != m_nShownCnt) {
        m_pCountLabel->setString(std::to_string(count) + "/" + std::to_string(m_pTestis->getMaxCnt()));
        m_nShownCnt = count;
    }
    setVisible(true);
}

// Only the visibility changes; the corner, the art and the remembered values stay for the next
// view.
void TestisInfoLayer::hideTestisInfo() { setVisible(false); }
