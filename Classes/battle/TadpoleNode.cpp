// Units: creation by unit type, the camp's art, damage, death and removal.
#include "battle/TadpoleNode.h"

#include <algorithm>

#include "core/GameInfoMgr.h"
#include "battle/IngameLogicMgr.h"
#include "core/SoundManager.h"
#include "Manager/SpriteManager.h"
#include "battle/Testis.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"

namespace {

// Avatar of the unit file by unit type.
std::uint8_t avatarOfType(int type) {
    // Types 1 to 4 share avatar 1, then each pair moves on by one: 5 and 6 give 2, 17 and 18 give
    // 8. From 19 up it is 9.
    if (type <= 2) return 1;
    if (type <= 18) return static_cast<std::uint8_t>((type - 1) / 2);
    return 9;
}

// COM3 takes file 324 and COM4 file 323, so the file number cannot be computed from the camp.
// Neutral and unknown camps give null, and the unit then keeps its present art.
const char* fileOfCamp(int camp) {
    switch (camp) {
    case TESTIS_TYPE_USER: return "321_MiniSperm_A.ap";
    case TESTIS_TYPE_COM2: return "322_MiniSperm_B.ap";
    case TESTIS_TYPE_COM3: return "324_MiniSperm_D.ap";
    case TESTIS_TYPE_COM4: return "323_MiniSperm_C.ap";
    default: return nullptr;
    }
}

} // namespace

TadpoleNode* TadpoleNode::create(TADPOLE_TYPE type) {
    TadpoleNode* unit = new TadpoleNode();
    if (!unit->init() || !unit->initWithFile("321_MiniSperm_A.ap")) {
        delete unit;
        return nullptr;
    }
    unit->setTadpole(type);
    unit->autorelease();
    return unit;
}

TadpoleNode::~TadpoleNode() { IngameLogicMgr::getInstance()->forgetTadpole(this); }

void TadpoleNode::setTadpole(TADPOLE_TYPE type) {
    if (type < TADPOLE_TYPE_MIN || type > TADPOLE_TYPE_MAX) {
        const int clamped = std::clamp(static_cast<int>(type), static_cast<int>(TADPOLE_TYPE_MIN),
                                       static_cast<int>(TADPOLE_TYPE_MAX));
        engine::log("TadpoleNode: unit type %d is outside 1..45; using %d", static_cast<int>(type), clamped);
        type = static_cast<TADPOLE_TYPE>(clamped);
    }
    m_eTadpoleType = type;
    m_stTadpoleStat = GameInfoMgr::getInstance()->getTadpoleStat(type);
    // The negated test also catches NaN. The correction goes into this unit's own copy of the row.
    if (!(m_stTadpoleStat.fStat[1] > 0.0f)) {
        engine::log("TadpoleNode: unit type %d has speed %g; moving at speed 1", static_cast<int>(type),
                    static_cast<double>(m_stTadpoleStat.fStat[1]));
        m_stTadpoleStat.fStat[1] = 1.0f;
    }
    setAvatarIdx(avatarOfType(type));
}

float TadpoleNode::getSpeed() const { return m_stTadpoleStat.fStat[1]; }

engine::Rect TadpoleNode::boundingBox() const {
    return engine::Rect(getPosition(), engine::Size(kBoxWidth, kBoxHeight));
}

void TadpoleNode::setTestisFrom(Testis* base) {
    m_pTestisFrom = base;
    if (!base) return;
    m_eCamp = base->getTestisType();
    const char* file = fileOfCamp(m_eCamp);
    if (!file) return;
    if (STSpriteData* data = SpriteManager::loadFile(file, SpriteManager::kHueNone)) setSpriteData(data);
}

void TadpoleNode::setCalculateDamage(float factor) { m_fDamage *= factor; }

void TadpoleNode::setEffect(bool sound) {
    // About three deaths in ten are heard, and both the unit's own flag and the argument must
    // allow it.
    if (m_bEffectSound && sound && engine::sys::rand() % 10000 < 3000) {
        SoundManager::getInstance()->playEffect("Sound/crash_tadpole.mp3", 0.6f, false);
    }
    setSelectedAni(kAniDeath);
    // Stopping the move also drops its closing tadpoleRemove; from here overFrameCount removes the
    // unit when the death animation has run through.
    stopAllActions();
}

void TadpoleNode::exe() {
    if (!m_pTarget) return;
    // The local reference keeps the target alive through its own callback, even if that releases
    // the last other one.
    engine::RefPtr<engine::Ref> target(m_pTarget);
    const engine::NodeSelector selector = m_pfnSelector;
    m_pTarget = nullptr;
    m_pfnSelector = nullptr;
    if (selector) (target.get()->*selector)(this);
}

void TadpoleNode::tadpoleRemove() {
    // Both the callback and the removal may release the unit, which must outlive this call.
    engine::RefPtr<TadpoleNode> keep(this);
    exe();
    removeFromParentAndCleanup(true);
}

void TadpoleNode::overFrameCount() {
    PXSpriteNode::overFrameCount();
    // Animations 2 to 5 end the unit; swimming (0), the path attack (1) and the warp attack (6) go
    // on past their last frame.
    if (m_nSelectedAni >= 2 && m_nSelectedAni <= 5) {
        engine::RefPtr<TadpoleNode> keep(this);
        exe();
        removeFromParentAndCleanup(true);
    }
}
