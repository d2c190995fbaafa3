// A unit: one swimmer sent by a base along a line or in a focused attack. It carries its unit
// class's stats, its owner base and camp, its damage and a sound flag, and dies with an animation.
#pragma once

#include "core/GameTypes.h"
#include "Manager/PXSpriteNode.h"
#include "engine/base/Ref.h"

class Testis;

class TadpoleNode : public PXSpriteNode {
public:
    // Animations of the unit file as the battle plays them.
    static constexpr int kAniSwim = 0;
    static constexpr int kAniPathAttack = 1;
    static constexpr int kAniDeath = 2;
    static constexpr int kAniWarpAttack = 6;
    // The collision box: from the unit's position, unturned and unscaled.
    static constexpr float kBoxWidth = 19.0f;
    static constexpr float kBoxHeight = 14.0f;

    // A new, autoreleased unit of a unit type; null when its animation file cannot be read.
    static TadpoleNode* create(TADPOLE_TYPE type);

    ~TadpoleNode() override;

    engine::Rect boundingBox() const override;
    // The base's frame step; the death animation ends in the end callback and the unit's removal.
    void overFrameCount() override;
    virtual bool getEffectSound() const { return m_bEffectSound; }
    virtual void setEffectSound(bool sound) { m_bEffectSound = sound; }

    // Owner, camp and the camp's art.
    void setTestisFrom(Testis* base);
    // Damage := damage x factor.
    void setCalculateDamage(float factor);
    // Death on the way: the crash sound (sometimes, only with `sound`), animation 2, the move stops.
    void setEffect(bool sound);
    // The end callback, at most once: the target is cleared before the call, since the callback
    // may erase the unit from its owner's list.
    void exe() override;
    // The end callback, then removal from the parent with clean-up; the last action of every move.
    void tadpoleRemove();
    // Unit type, stats and avatar as in create.
    void setTadpole(TADPOLE_TYPE type);

    TADPOLE_TYPE getTadpoleType() const { return m_eTadpoleType; }
    const TADPOLE_STAT& getTadpoleStat() const { return m_stTadpoleStat; }
    // Unit speed of the move times; a speed that is not positive was clamped to 1 with a log line.
    float getSpeed() const;
    Testis* getTestisFrom() const { return m_pTestisFrom.get(); }
    TESTIS_TYPE getCamp() const { return m_eCamp; }
    float getDamage() const { return m_fDamage; }
    void setDamage(float damage) { m_fDamage = damage; }
    bool isDying() const { return m_nSelectedAni == kAniDeath; }
    // The arrival at a base has run: a cut, reversal or withdrawal must not send the unit again.
    bool getIsArrived() const { return m_bArrived; }
    void setIsArrived(bool arrived) { m_bArrived = arrived; }

protected:
    TadpoleNode() = default;

    TADPOLE_TYPE m_eTadpoleType = TADPOLE_TYPE_NONE; // unit type
    TADPOLE_STAT m_stTadpoleStat;                    // stats of the type (clamped to 1..20)
    engine::RefPtr<Testis> m_pTestisFrom;            // the base that sent the unit
    TESTIS_TYPE m_eCamp = TESTIS_TYPE_NONE;          // the owner's camp at emission
    float m_fDamage = 1.0f;                          // units taken from an enemy base on arrival
    bool m_bEffectSound = true;                      // the unit may play sounds
    bool m_bArrived = false;                         // its arrival has run
};
