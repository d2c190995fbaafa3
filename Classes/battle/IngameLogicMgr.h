// The battle registry: the current battle's bases, lines, walls, hazard items and focused-attack
// units, the win-test hook, the player's group-send level, and the rules that act on several lines
// at once (opening a line, the wall test, the capture cut, withdrawal, the swipe cut).
#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "core/UserInfoMgr.h"
#include "battle/IngameLogicMgrHooks.h"
#include "DRULib/PT_LINE.h"
#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

class ConnectTestis;
class Estrogen;
class TadpoleNode;
class Testis;

// An engine node that is never added to a scene (it is the target of unit end callbacks); one object
// for the whole process.
class IngameLogicMgr : public engine::Node {
public:
    static constexpr int kMinGrpPerIdx = UserInfoMgr::kMinGrpPerIdx;
    static constexpr int kMaxGrpPerIdx = UserInfoMgr::kMaxGrpPerIdx;

    static IngameLogicMgr* getInstance();

    // The battle time that one frame of engine time dt adds to every timer of the battle model:
    // (battle speed / 1.5) x dt / 1.5, so battle time runs 1, 2.25 or 4 times as fast as real time.
    static float getBattleTimeStep(float dt);
    // Camps 2, 3 and 4.
    static bool isComputer(int camp) { return camp >= 2 && camp <= 4; }

    // The focused-attack share: a player's focused attack sends (level + 1) x 10 % of a base's
    // units. A stored 0 is kept (start-up then puts the Option row back); any other value outside
    // 1 to 4 is clamped with a log line.
    // The group-send level, kept by UserInfoMgr with the other options.
    virtual int getGrpPerIdx() const;
    virtual void setGrpPerIdx(int level);
    // The lists, as copies: callers may change the registry while they walk them.
    virtual std::vector<Testis*> getVecTestis() const { return m_vecTestis; }
    virtual std::vector<ConnectTestis*> getVecConnectTestis() const { return m_vecConnectTestis; }
    virtual std::vector<IngameWall*> getVecWall() const { return m_vecWall; }
    virtual std::vector<Estrogen*> getVecEstrigen() const { return m_vecEstrogen; }
    virtual std::vector<TadpoleNode*> getVecGrpTadpole() const { return m_vecGrpTadpole; }

    // Start-up step: a stored level of 0 puts the whole Option row back to its first-run values
    // before the row is loaded again.
    void initIngameLogicMgr();

    // The share of a base's units that a focused attack sends, within [0, 1]: (level + 1) / 10 for
    // the player (level taken as 1 to 4), the unit class's computer share for the other camps.
    float getGrpSendShare(Testis* from) const;

    // --- the battle's lists -------------------------------------------------------------------
    // Empties the five lists (battle set-up).
    void clear();
    void addTestis(Testis* base);
    void addWall(IngameWall* wall);
    void addEstrogen(Estrogen* item);
    void addGrpTadpole(TadpoleNode* unit);
    void removeEstrogen(Estrogen* item);
    // End callback of focused-attack units: removes the first occurrence.
    void removeTadpole(engine::Node* unit);
    // Removes every occurrence of the line.
    void removeConnectTestis(ConnectTestis* line);
    // The objects call these as they are destroyed, so no list keeps a pointer to a dead object.
    void forgetTestis(Testis* base);
    void forgetConnectTestis(ConnectTestis* line);
    void forgetTadpole(TadpoleNode* unit);

    // The win-test hook: called with a null sender after every capture cut.
    void setWinHook(engine::Ref* target, engine::ObjectSelector selector);
    template <class T>
    void setWinHook(T* target, void (T::*method)(engine::Ref*)) {
        setWinHook(static_cast<engine::Ref*>(target), engine::selector(method));
    }
    // Drops the hook when it still points at `target` (a battle scene that goes away).
    void clearWinHook(engine::Ref* target);
    // True while the hook points at `target`.
    bool isWinHook(const engine::Ref* target) const { return target && m_pWinTarget == target; }

    // The later rules' seams: who launches focused attacks and who decides for computer bases.
    void setGrpAtk(IngameGrpAtk* grpAtk) { m_pGrpAtk = grpAtk; }
    void setComAI(IngameComAI* comAI) { m_pComAI = comAI; }
    IngameComAI* getComAI() const { return m_pComAI; }
    IngameGrpAtk* getGrpAtk() const { return m_pGrpAtk; }
    // A focused attack from one base at another, when a focused-attack rule is installed.
    void goGrpAtk(Testis* from, Testis* to);

    // --- line rules ---------------------------------------------------------------------------
    // The first line still running (not cut) from `from` to `to`; the opposite direction does not
    // count.
    ConnectTestis* hasConnect(Testis* from, Testis* to);
    // The line request of the player's drag and of the computer: an existing line does nothing, a
    // wall in the way does nothing, a line the other way is answered (or turned round within one
    // camp), otherwise a new line on `parent` (the battle field, z 1) when `from` has a free one.
    void addConnectTestis(Testis* from, Testis* to, engine::Node* parent);
    // True when the segment properly crosses an edge of a wall's obstacle rectangle; `edge`, when
    // given, receives that edge in the wall's node space.
    bool isCrossToWall(const PT_LINE& segment, PT_LINE* edge = nullptr);
    // The side of `sides` (the box's four) where a segment that touches the box at two distinct
    // points with the midpoint strictly inside meets it first; null otherwise.
    static const PT_LINE* touchesThrough(const PT_LINE& segment, const engine::Rect& box, const PT_LINE* sides);
    // Cuts every line of a base whose camp has just changed, then runs the win test once.
    void allDisconnectFromTarget(Testis* base);
    // The base withdraws its most recent outgoing line (running lines only; one per call).
    void lastDisconnectWithAttacker(Testis* base);
    // A swipe segment in battle-field coordinates: cuts the player's lines it crosses and withdraws
    // the player's side of the confrontations it crosses. Cut lines are passed over.
    void checkCutLine(const engine::Point& p, const engine::Point& q);
    // Where a line stands in the line list (-1 when it is not there); the first three are heard.
    int getConnectTestisIndex(const ConnectTestis* line) const;

    Testis* getLastFrom() const { return m_pLastFrom; }
    Testis* getLastTo() const { return m_pLastTo; }

    IngameLogicMgr(const IngameLogicMgr&) = delete;
    IngameLogicMgr& operator=(const IngameLogicMgr&) = delete;

protected:
    IngameLogicMgr() = default;
    ~IngameLogicMgr() override = default;

    engine::Ref* m_pWinTarget = nullptr;             // win-test hook target (the battle scene), not retained
    engine::ObjectSelector m_pfnWinSelector = nullptr; // win-test hook member
    Testis* m_pLastFrom = nullptr;                   // from of the last line request
    Testis* m_pLastTo = nullptr;                     // to of the last line request
    std::vector<Testis*> m_vecTestis;                // bases in set-up order
    std::vector<ConnectTestis*> m_vecConnectTestis;  // lines in creation order
    std::vector<IngameWall*> m_vecWall;              // walls
    std::vector<Estrogen*> m_vecEstrogen;            // hazard items
    std::vector<TadpoleNode*> m_vecGrpTadpole;       // units of running focused attacks
    IngameGrpAtk* m_pGrpAtk = nullptr;               // focused-attack rule, not owned; null: none
    IngameComAI* m_pComAI = nullptr;                 // computer decisions, not owned; null: none
};
