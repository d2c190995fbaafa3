// A hazard item: it shows up after its delay, spins and drifts towards a player base, breaks after
// its taps, and poisons the first player base it comes close to (units lost at once, production
// stopped for a while) before it goes.
#pragma once

#include <functional>

#include "core/GameTypes.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class DRUSpriteNode;
class Testis;

class Estrogen : public engine::Node {
public:
    static constexpr const char* kFile = "183_Estrogen.ap";
    // Item animations: idle, the breaking ones after 2, 1 and 0 taps left, the damaged idles.
    static constexpr int kAniIdle = 0;
    static constexpr int kAniBurst = 5;
    // Effect animations: the tap flash and the poison cloud.
    static constexpr int kAniFlash = 6;
    static constexpr int kAniCloud = 7;

    // A new, autoreleased item of a record on the scene's battle clock; null (logged) when its file
    // gives nothing to show.
    static Estrogen* create(const ESTROGEN_INFO& record, float* battleTime);
    ~Estrogen() override;

    bool initEstrogen(const ESTROGEN_INFO& record, float* battleTime);
    // Called by the battle field each frame (nothing is scheduled).
    void update(float dt) override;
    // A tap: true when it hit the item, the item is in view and taps are left.
    bool isTouch(const engine::Point& point);
    // The item came within reach of a player base: it poisons it.
    void collision(Testis* base);
    // Taps left; 0 once broken or once it has poisoned.
    virtual int getCnt() const { return m_nCnt; }
    // In view: its delay and its scale-in are over.
    bool isShown() const { return m_bShown; }

    // Action and end callbacks.
    void appear();
    void estrogenNextAni(engine::Node* sender);
    void estrogenPoisonEnd(engine::Node* sender);
    void aniNodeVisibleFalse(engine::Node* node);

    // Called with the item when it asks to be taken away (the battle field's removeEstrogen).
    std::function<void(Estrogen*)> m_fnRemove;

    DRUSpriteNode* getItemSprite() const { return m_pItem; }
    DRUSpriteNode* getEffectSprite() const { return m_pEffect; }
    Testis* getTarget() const { return m_pTarget.get(); }
    const engine::Point& getDirection() const { return m_ptDir; }
    const ESTROGEN_STAT& getStat() const { return m_stStat; }
    bool getIsPoisoning() const { return m_bPoisoning; }
    bool getIsRemoveRequested() const { return m_bRemove; }

protected:
    Estrogen() = default;

private:
    DRUSpriteNode* m_pItem = nullptr;     // the item (a child), looping
    DRUSpriteNode* m_pEffect = nullptr;   // tap flash and poison cloud (a child at z 1), hidden at first
    engine::RefPtr<Testis> m_pTarget;     // the player base aimed at, then the poisoned one
    engine::Point m_ptDir;                // unit vector of the drift
    ESTROGEN_INFO m_stInfo;               // the record: place, delay, copies, level
    float* m_pBattleTime = nullptr;       // the scene's battle clock, not owned
    bool m_bPoisoning = false;            // the cloud sits on a base
    float m_fPoisonTime = 0.0f;           // battle seconds of the cloud so far
    ESTROGEN_STAT m_stStat;               // the hazard sheet's row of its level
    bool m_bRemove = false;               // removal requested
    int m_nCnt = 0;                       // taps left
    bool m_bShown = false;                // in view: taps and pick-ups count from here
};
