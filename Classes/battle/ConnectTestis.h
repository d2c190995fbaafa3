// A line between two bases: it grows as a pipe from the sender to the target, then carries the
// sender's units (and, in a confrontation, the target's units the other way), and can be cut.
#pragma once

#include <vector>

#include "DRULib/PT_LINE.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class HueSprite;
class TadpoleNode;
class Testis;

class ConnectTestis : public engine::Node {
public:
    // Pixels per growth segment, and the battle seconds a segment takes at least.
    static constexpr float kSegmentLength = 20.0f;
    static constexpr float kSegmentTime = 0.05f;

    // A new, autoreleased line from `from` to `to`; null on failure.
    static ConnectTestis* create(Testis* from, Testis* to);

    ~ConnectTestis() override;

    virtual bool initWithTestis(Testis* from, Testis* to);
    // The case: 1 when both ends are of one camp, 0 otherwise (3 before the line is set up).
    virtual int getCts() const { return m_nCase; }

    // Growth, traffic, unit frames, head-on collisions and unit sounds; the battle field calls it.
    void update(float dt) override;

    // Cuts the line at a point in battle-field coordinates: units between the sender and the point
    // go home, the others go on. A line is cut once; later calls do nothing.
    void disconnect(const engine::Point& point);
    // Starts a confrontation (different camps), reverses a friendly line (one camp), or ends one
    // side of a confrontation (`on` false: `base` withdraws its units).
    void setConfront(bool on, Testis* base);
    // The computer's cut rule: cut at the sender when the damage on the line passes its limit.
    void cutAI(Testis* sender, float damage);
    // Emits one unit of `from` towards `to`.
    void createBullet(Testis* from, Testis* to);
    void atkFromTestis(Testis* from, Testis* to) { createBullet(from, to); }
    // End callback of every unit on the line.
    void removeTadpoleNode(engine::Node* unit);
    // Sum of the units' damage.
    float sumTadpoles(const std::vector<TadpoleNode*>& units) const;
    // Sends a unit to `base` over segments x (5.2 / unit speed) x factor seconds of engine time,
    // turned to `angle`, ending in the base's arrival and the unit's removal. `point` is where it
    // goes (the base's position).
    void setBulletMove(TadpoleNode* unit, float factor, const engine::Point& point, float angle, Testis* base);

    PT_LINE getLine() const;
    bool isSameCheck(Testis* from, Testis* to) const { return m_pFrom == from && m_pTo == to; }
    // Recomputes the case from the two camps and stores it.
    int getCase();

    Testis* getFrom() const { return m_pFrom; }
    Testis* getTo() const { return m_pTo; }
    bool getIsDisconnect() const { return m_bDisconnect; }
    bool getIsConfront() const { return m_bConfront; }
    bool isGrown() const { return m_nGrowCnt >= static_cast<int>(m_fSegments); }
    int getGrowCnt() const { return m_nGrowCnt; }
    float getSegments() const { return m_fSegments; }
    float getAngle() const { return m_fAngle; }
    HueSprite* getPipe() const { return m_pPipe; }
    // Whether this line holds one of the sender's lines in use, and one of the target's (its answer).
    bool getIsFromCounted() const { return m_bFromCounted; }
    bool getIsToCounted() const { return m_bToCounted; }
    const std::vector<TadpoleNode*>& getForwardUnits() const { return m_vecForward; }
    const std::vector<TadpoleNode*>& getBackwardUnits() const { return m_vecBackward; }

protected:
    ConnectTestis() = default;

    void grow();
    void runTraffic();
    // Head-on collisions of the forward units with the backward units; stops once the line has
    // changed (cut, reversed or withdrawn) under it.
    void collideUnits();
    void setUnitSounds();
    // Sends a unit on from where it is to `base` over `seconds`, ending in its arrival there.
    void sendUnitTo(TadpoleNode* unit, Testis* base, float seconds);
    // Exchanges the ends (and which end holds a counted line) and turns the angle.
    void swapEnds();
    // The first backward unit, in list order, that can still collide and whose box meets `box`.
    TadpoleNode* findHeadOn(const engine::Rect& box, const std::vector<TadpoleNode*>& backward, bool manyBackward);

    std::vector<TadpoleNode*> m_vecForward;  // units from the sender to the target, in emission order
    std::vector<TadpoleNode*> m_vecBackward; // units from the target to the sender
    Testis* m_pFrom = nullptr;               // sender (bases live for the whole battle)
    Testis* m_pTo = nullptr;                 // target
    HueSprite* m_pPipe = nullptr;            // the drawn line, a child; null once cut
    int m_nGrowCnt = 0;                      // segments grown so far
    float m_fFwdTime = 0.0f;                 // battle seconds: growth pace, then the sender's emission
    float m_fBwdTime = 0.0f;                 // battle seconds: the target's emission in a confrontation
    float m_fSegments = 0.0f;                // distance / 20
    float m_fAngle = 0.0f;                   // degrees, the engine's clockwise rotation sender -> target
    float m_fPipeSpan = 0.0f;                // distance / 300
    bool m_bDisconnect = false;              // cut
    bool m_bConfront = false;                // the target sends units back
    bool m_bGrowSound = false;               // the growth sound has played
    int m_nCase = 3;                         // 1 one camp, 0 different camps, 3 not yet set
    bool m_bFromCounted = false;             // the sender's line count holds this line
    bool m_bToCounted = false;               // the target's line count holds its answer
    unsigned int m_nChangeStamp = 0;         // rises whenever the ends, lists or cut state change
};
