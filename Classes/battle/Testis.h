// A base of the battlefield: its camp, unit count, production over battle time, shape steps, line
// count, neutral pressure and capture.
#pragma once

#include <memory>

#include "core/GameTypes.h"
#include "battle/TestisView.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class AtlasLabel;
class Sprite;
}

class Testis : public engine::Node {
public:
    // Camps with a pressure counter on a neutral base (0 to 4).
    static constexpr int kCampCount = 5;

    ~Testis() override;

    // Set-up from a stage record; always succeeds.
    virtual bool initTestis(TESTIS_TYPE camp, const TESTIS_INFO& info);
    // Not neutral and a line free at the current shape.
    virtual bool isPossibleAttack();
    virtual bool getIsSelected() const { return m_bIsSelected; }
    virtual engine::Point getOriginPos() const { return m_ptOrigin; }
    virtual float getAITime() const { return m_fAITime; }
    virtual bool getGrpWarpAtk() const { return m_bGrpWarpAtk; }
    virtual int getTadpoleAtkType() const { return m_nTadpoleAtkType; }

    // Production and timers; the battle field calls it once per frame with the engine's dt.
    void update(float dt) override;

    // The single path of every change of the unit count. `source` is the base whose action caused
    // it (this base for production and poison); null counts as this base.
    void addTestisCnt(float delta, Testis* source);
    // A capture: the new camp, its start count, every line of the base cut.
    void setCamp(TESTIS_TYPE camp);
    // One shape step: 0 same, 1 grew, 2 shrank (or below 1 unit at shape 1).
    int updateType();
    // Applies the current shape: ability row, views, line limit.
    void setLevel();

    // Line ends. `connected` counts a line only below the current limit and says whether it did;
    // `disconnected` gives one back when any is held.
    bool connected(Testis* target, float length);
    void disconnected(Testis* target);
    bool checkConnectCount();

    // Damage of one line unit and of one focused-attack unit sent by this base.
    float getAtkDamage();
    float getGrpWarpAtkDamage();

    // Hazard poison: `units` lost at once (when above 0), production stopped for `seconds`.
    void setPoisonStat(float units, float seconds);

    // Focused attack support: the gauge empties after an attack and fills again.
    void grpAtk();
    void ableGrpWarpAtk();
    void checkGrpWarpAtk();

    // Impact of a line that has finished growing into this base from `from`, turned by `angle`.
    void pipeAttacked(const engine::Point& from, float angle);
    // Knocked away from `from` by `distance` over 0.2 s of engine time, then back to the origin
    // over 0.8 s. With `fromOrigin` the base first jumps back to its origin.
    void knockBack(const engine::Point& from, float distance, bool fromOrigin);

    // Line lamps on the body: the camp's sprites built again, and their places and visibility.
    void checkTentacleType();
    void checkTentacle();
    engine::Sprite* getLamp(bool lit, int index) const;

    // The count label of the camp's digits ("" when the camp has none).
    void createLabel();
    static const char* getLabelFontFile(int camp);

    // Touch and selection support of the battle field.
    bool isTouch(const engine::Point& point);
    void setSelected(bool selected);
    void unselectAni();
    void addTestisInfo();
    // The body's box in battle-field coordinates.
    engine::Rect getBox();

    // Hue of a camp's art in degrees (0 for anything outside 0 to 4).
    static float getTestisHue(int camp);
    // Row (type - 1) of the unit-class sheet, read directly for damage, assist, emission and focused
    // attacks; a zero row (logged) for a type the sheet has no row for.
    static TADPOLE_STAT getTadpoleClassRow(int type);

    // The line update calls these; a base has no line sounds of its own.
    void effectSoundOn() {}
    void effectSoundOff() {}

    // The colour change of a capture or a pressure lead, done in place by addTestisCnt.
    void changeTestisColor(engine::Node* node);
    int getMaxCampIndex() const;
    void setHue(TESTIS_TYPE camp);

    // --- state read by lines, the registry, the field and the computer camps -----------------
    TESTIS_TYPE getTestisType() const { return m_eTestisType; }
    float getTestisCnt() const { return m_fTestisCnt; }
    TESTIS_SHAPE getTestisShape() const { return m_eTestisShape; }
    TESTIS_SHAPE getStartShape() const { return m_eStartShape; }
    int getMaxCnt() const { return m_nMaxCnt; }
    int getConnectCnt() const { return m_nConnectCnt; }
    const TESTIS_INFO& getTestisInfo() const { return m_stInfo; }
    TADPOLE_TYPE getTadpoleType() const { return static_cast<TADPOLE_TYPE>(m_stInfo.nTadpoleType); }
    const TESTIS_STAT& getTestisStat() const { return m_stStat; }
    float getCampPoint(int camp) const;
    float getProduceTime() const { return m_fProduceTime; }
    float getPoisonTime() const { return m_fPoisonTime; }
    bool getIsAttacked() const { return m_bAttacked; }
    void setIsAttacked(bool attacked) { m_bAttacked = attacked; }
    bool getFirstAI() const { return m_bFirstAI; }
    void setFirstAI(bool first) { m_bFirstAI = first; }
    void setAITime(float seconds) { m_fAITime = seconds; }
    TestisView* getView() const { return m_pView.get(); }
    engine::AtlasLabel* getCntLabel() const { return m_pCntLabel; }

protected:
    Testis() = default;

    // Capture by `camp` after a hit from `source`: the source's unit type and computer rules, the
    // new camp's look, a zeroed computer timer and an empty gauge; the body plays `bodyAni`.
    void captureBy(Testis* source, TESTIS_TYPE camp, int bodyAni);
    // Attack kind from the unit type, and the gauge shown for kinds 1 and 2 of a non-neutral base.
    void deriveAttackKind();
    // The label shows the whole count.
    void showCount();
    // Pressure rules of a neutral base after its count changed by `delta`.
    void addNeutralPressure(float delta, Testis* source);

    std::unique_ptr<TestisView> m_pView; // body, gauge and info pop-up (none in model-only runs)
    TESTIS_INFO m_stInfo;                // copy of the stage record; a capture overwrites some of it
    TESTIS_TYPE m_eTestisType = TESTIS_TYPE_NONE; // camp
    bool m_bFirstAI = false;             // the computer's first decision is still to come
    bool m_bAttacked = false;            // an enemy line targets this base
    engine::AtlasLabel* m_pCntLabel = nullptr; // the count, a child at z 11; null for camp 5
    engine::Sprite* m_pDarkLamp[3] = {};  // a line the shape allows, children of the body
    engine::Sprite* m_pLitLamp[3] = {};   // a line in use
    TESTIS_STAT m_stStat;                // base-ability row of the current shape
    TESTIS_SHAPE m_eStartShape = TESTIS_SHAPE_NONE;  // shape at set-up
    TESTIS_SHAPE m_eTestisShape = TESTIS_SHAPE_NONE; // current shape
    float m_fTestisCnt = 0.0f;           // units in the base
    float m_fCampPoint[kCampCount] = {}; // pressure per camp while neutral (negative: that camp leads)
    int m_nConnectCnt = 0;               // outgoing lines held
    int m_nMaxCnt = 0;                   // maximum unit count
    float m_fProduceTime = 0.0f;         // battle seconds since the last production step
    float m_fPoisonTime = 0.0f;          // battle seconds of poison left; no production above 0
    bool m_bIsSelected = false;          // selected by the player's touch
    engine::Point m_ptOrigin;            // position at set-up; knock-backs return here
    float m_fAITime = 0.0f;              // battle seconds since the computer's last decision
    bool m_bGrpWarpAtk = false;          // gauge full: a focused attack is possible
    int m_nTadpoleAtkType = 3;           // 0 none, 1 path, 2 warp, 3 not yet derived
};
