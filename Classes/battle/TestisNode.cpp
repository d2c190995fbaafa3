// The base body: look table, animation rules, breathing, selection flash and rings, touch and box.
#include "battle/TestisNode.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "Manager/FrameNode.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteManager.h"
#include "battle/TestisSelectNode.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"

namespace {

// Leading number of the shape 1 file of each row of the look table.
int firstFileOfCamp(TESTIS_TYPE camp, bool nutrient) {
    // The nutrient flag wins over the camp, so a nutrient body of any camp takes the row from 909.
    // getTestisFileName adds the shape to this number: for COM2 and shape 3 it is 902 + 3 - 1 =
    // 904 with the letter c, giving "904_Level_A_c.ap".
    if (camp == TESTIS_TYPE_COM4 || nutrient) return 909;
    if (camp == TESTIS_TYPE_COM2) return 902;
    if (camp == TESTIS_TYPE_COM3) return 916;
    return 101;
}

// Each neutral file sits one number below the first file of its camp's row: 901 before 902, 915
// before 916, 908 before 909 and 100 before 101. The shape plays no part, so a neutral base looks
// alike at every shape.
int neutralFileOfCamp(TESTIS_TYPE camp) {
    switch (camp) {
    case TESTIS_TYPE_COM2: return 901;
    case TESTIS_TYPE_COM3: return 915;
    case TESTIS_TYPE_COM4: return 908;
    default: return 100;
    }
}

// Shapes outside 1 to 6 (7 before the first shape is set) show the nearest shape's art.
int shapeIndex(TESTIS_SHAPE shape) { return std::clamp(static_cast<int>(shape), 1, 6); }

} // namespace

TestisNode* TestisNode::create(TESTIS_SHAPE shape, bool neutralLook, bool nutrient) {
    auto* body = new TestisNode();
    if (!body->initWithTestisType(shape, neutralLook, nutrient)) {
        delete body;
        return nullptr;
    }
    body->autorelease();
    return body;
}

TestisNode::TestisNode() = default;

TestisNode::~TestisNode() = default;

// The three fields must be set before the file is loaded, as getLookFileName reads them. The camp
// is still NONE here, so the first art comes from the default row (or 909 for nutrient) until the
// caller sets the camp and calls changedData.
bool TestisNode::initWithTestisType(TESTIS_SHAPE shape, bool neutralLook, bool nutrient) {
    m_eShape = shape;
    m_bNeutral = neutralLook;
    m_bNutrient = nutrient;
    if (!initWithFile(getLookFileName())) return false;
    // The qualified call skips the body's own rules and starts no pulse; that begins with the
    // first changedData.
    PXSpriteNode::setSelectedAni(kAniIdle);

    m_pSelectNode = TestisSelectNode::create();
    m_pRingA = PXSpriteNode::spriteWithFile(kRingFile);
    m_pRingB = PXSpriteNode::spriteWithFile(kRingFile);
    if (!m_pSelectNode || !m_pRingA || !m_pRingB) return false;
    m_pSelectNode->m_pTarget = this;
    m_pSelectNode->m_pfnSelector = engine::selector(&TestisNode::selectedAni);
    m_pRingA->setSelectedAni(2);
    m_pRingB->setSelectedAni(3);
    // All three start hidden. setSelected shows the flash, and the rings appear once the flash has
    // ended its animation 0.
    for (PXSpriteNode* node : {static_cast<PXSpriteNode*>(m_pSelectNode), m_pRingA, m_pRingB}) {
        node->setIsUpdateEnable(true);
        node->setVisible(false);
        addChild(node, -1);
    }
    return true;
}

std::string TestisNode::getTestisFileName() const {
    const int shape = shapeIndex(m_eShape);
    char name[32];
    std::snprintf(name, sizeof name, "%d_Level_A_%c.ap", firstFileOfCamp(m_eCamp, m_bNutrient) + shape - 1,
                  static_cast<char>('a' + shape - 1));
    return name;
}

std::string TestisNode::getLookFileName() const {
    if (!m_bNeutral) return getTestisFileName();
    char name[32];
    std::snprintf(name, sizeof name, "%d_Level_A_z.ap", neutralFileOfCamp(m_eCamp));
    return name;
}

// Calls the base class directly. An animation that has just ended is still the current one, and
// the rules in setSelectedAni would refuse to leave it for idle.
void TestisNode::playAni(int ani) { PXSpriteNode::setSelectedAni(ani); }

void TestisNode::changedData() {
    // A grow or shrink plays on the old file; its end brings the new one.
    if (!m_bNeutral && (m_nSelectedAni == kAniGrow || m_nSelectedAni == kAniShrink)) return;
    setSpriteData(SpriteManager::loadFile(getLookFileName(), SpriteManager::kHueAll));
    // This goes through the rules, so a hit or attack in progress carries on with its number over
    // the new file.
    setSelectedAni(kAniIdle);
}

// The new shape is compared with the old one and stored last, so the grow or shrink plays and
// pulses with the old shape's values. An unchanged shape other than 1 only records the camp.
void TestisNode::setTestisType(TESTIS_SHAPE shape, TESTIS_TYPE camp) {
    m_eCamp = camp;
    if (shape < m_eShape) {
        setSelectedAni(kAniShrink);
    } else if (shape > m_eShape) {
        setSelectedAni(kAniGrow);
    } else if (shape == TESTIS_SHAPE_1) {
        setSpriteData(SpriteManager::loadFile(getLookFileName(), SpriteManager::kHueAll));
        exe();
        setSelectedAni(kAniDrained);
    }
    m_eShape = shape;
}

void TestisNode::setSelectedAni(int ani) {
    if (!m_bNeutral) {
        // Nothing gets past a drained animation here, not even a grow; overFrameCount leaves it
        // through playAni.
        if (m_nSelectedAni == kAniDrained) return;
        if ((ani == kAniIdle || ani == kAniSelected) && m_nSelectedAni >= kAniHit) return;
    } else if (m_nSelectedAni == kAniAttack) {
        return;
    }
    if (m_bSelected && ani >= 7 && ani <= 9) ani -= 3;
    playAni(ani);
    breathAni();
}

void TestisNode::breathAni() {
    if (m_bNeutral || m_nSelectedAni == kAniShrink || m_nSelectedAni == kAniDrained) return;
    stopAllActions();
    const float peak = 1.15f - 0.02f * static_cast<float>(static_cast<int>(m_eShape) - 1);
    runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(1.2f, peak), engine::ScaleTo::create(1.2f, 1.0f))));
}

void TestisNode::overFrameCount() {
    PXSpriteNode::overFrameCount();
    const int ended = m_nSelectedAni;
    if (m_bNeutral) {
        if (ended == kAniAttack) {
            // Idle has to be current before changedData runs, because its own idle request is
            // refused while the attack number stands. The neutral flag must also fall first, or
            // the neutral file would be loaded again.
            playAni(kAniIdle);
            // The capture is over: the base shows its captor's art from now on.
            m_bNeutral = false;
            changedData();
            breathAni();
        }
        return;
    }
    switch (ended) {
    case kAniHit:
        playAni(m_bSelected ? kAniSelected : kAniIdle);
        break;
    case kAniAttack:
        playAni(kAniIdle);
        break;
    case kAniGrow:
    case kAniShrink:
        // changedData returns at once while grow or shrink is current, so the body must be back at
        // idle before the new shape's file can load.
        playAni(kAniIdle);
        changedData();
        break;
    case kAniDrained:
        playAni(kAniIdle);
        if (m_eShape == TESTIS_SHAPE_1) {
            changedData();
            breathAni();
        }
        break;
    default:
        break;
    }
}

// The rings keep their angle when stopped; callers read ring B's rotation afterwards to line up
// the release flash.
void TestisNode::stopRings() {
    for (PXSpriteNode* ring : {m_pRingA, m_pRingB}) {
        ring->setVisible(false);
        ring->stopAllActions();
    }
}

void TestisNode::setSelected(bool selected) {
    if (selected && !m_bSelected) {
        m_pSelectNode->setRotation(0.0f);
        m_pSelectNode->PXSpriteNode::setSelectedAni(0);
        m_pSelectNode->m_nFrame = 0;
        m_pSelectNode->setVisible(true);
    }
    // Repeating the current state ends here, so a running flash or ring is not restarted.
    if (selected == m_bSelected) return;
    m_bSelected = selected;
    if (selected) {
        if (m_nSelectedAni < kAniDrained) {
            if (!m_bNeutral) {
                setSelectedAni(kAniSelected);
            } else if (m_nSelectedAni < 4) {
                // The neutral look has a selected twin three numbers up: idle 0 becomes 3, and the
                // release takes 3 back to 0.
                setSelectedAni(m_nSelectedAni + 3);
            }
        }
        float flashScale = 1.0f;
        if (m_eShape == TESTIS_SHAPE_3) flashScale = 1.1f;
        if (m_eShape >= TESTIS_SHAPE_4 && m_eShape <= TESTIS_SHAPE_6) flashScale = 1.2f;
        m_pSelectNode->setScale(flashScale);
    } else {
        if (!m_bNeutral) {
            // During a hit this request is dropped, but m_bSelected is already false, so the end
            // of the hit chooses idle by itself.
            setSelectedAni(kAniIdle);
        } else if (m_nSelectedAni >= 3 && m_nSelectedAni <= 5) {
            setSelectedAni(m_nSelectedAni - 3);
        }
        stopRings();
        // The release flash starts at the angle where ring B stopped, so the turn seems to go on
        // without a jump.
        m_pSelectNode->setRotation(m_pRingB->getRotation());
        m_pSelectNode->PXSpriteNode::setSelectedAni(1);
    }
    m_pSelectNode->m_nFrame = 0;
    m_pSelectNode->setVisible(true);
}

void TestisNode::selectedAni(engine::Node* flash) {
    auto* node = static_cast<PXSpriteNode*>(flash);
    node->setVisible(false);
    node->setRotation(0.0f);
    // Both flash animations end here, but only the selection (0) starts the rings. A quick release
    // switches the flash to 1, so no rings appear on a base that is no longer selected.
    if (node->m_nSelectedAni != 0) return;
    m_pRingA->setRotation(0.0f);
    m_pRingB->setRotation(0.0f);
    m_pRingA->setVisible(true);
    m_pRingB->setVisible(true);
    m_pRingA->stopAllActions();
    m_pRingB->stopAllActions();
    m_pRingA->runAction(engine::RepeatForever::create(engine::RotateBy::create(18.0f, 360.0f)));
    m_pRingB->runAction(engine::RepeatForever::create(engine::RotateBy::create(18.0f, -360.0f)));
}

// Plays the release flash alone; m_bSelected and the body's animation stay as they are.
void TestisNode::unselectAni() {
    stopRings();
    m_pSelectNode->setRotation(m_pRingB->getRotation());
    m_pSelectNode->PXSpriteNode::setSelectedAni(1);
    m_pSelectNode->m_nFrame = 0;
    m_pSelectNode->setVisible(true);
}

bool TestisNode::isTouch(engine::Point point) {
    STSpriteData* data = getSpriteData();
    if (!data) return false;
    const int count = data->getFrameCount(m_nSelectedAni);
    if (count <= 0) return false;
    // The frame counter may stand past the last frame, so it is limited to count - 1.
    FrameNode* frame = data->getFrameNode(m_nSelectedAni, std::min<int>(m_nFrame, count - 1), 255);
    const std::optional<engine::Point> local = convertToNodeSpace(point);
    if (!frame || !local) return false;
    const engine::AffineTransform& frameToBody = frame->getNodeToParentTransform();
    for (engine::Node* part : frame->getChildren()) {
        const engine::Rect r = frameToBody.apply(part->boundingBox());
        // The box shrinks about its centre: a part of 100 by 80 at the origin becomes 65 by 52
        // from (17.5, 14). This keeps touches on the outer edge from counting.
        const float w = r.size.width * 0.65f, h = r.size.height * 0.65f;
        const engine::Rect shrunk(r.getMidX() - w / 2, r.getMidY() - h / 2, w, h);
        if (shrunk.containsPoint(*local)) return true;
    }
    return false;
}

engine::Rect TestisNode::getBox() {
    switch (m_eShape) {
    case TESTIS_SHAPE_1:
    case TESTIS_SHAPE_2: return engine::Rect(-38, -38, 77, 77);
    case TESTIS_SHAPE_3:
    case TESTIS_SHAPE_4: return engine::Rect(-55, -55, 104, 104);
    case TESTIS_SHAPE_5:
    case TESTIS_SHAPE_6: return engine::Rect(-71, -71, 141, 141);
    default: return engine::Rect();
    }
}
