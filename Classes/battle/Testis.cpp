// A base's set-up, production, count changes, shape steps, neutral pressure and captures.
#include "battle/Testis.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "battle/IngameLogicMgr.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "core/UserInfoMgr.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"

namespace {

bool isCampIndex(int camp) { return camp >= 0 && camp < Testis::kCampCount; }

} // namespace

Testis::~Testis() {
    // The registry's lists are plain pointers: a base that goes never leaves one behind.
    IngameLogicMgr::getInstance()->forgetTestis(this);
}

bool Testis::initTestis(TESTIS_TYPE camp, const TESTIS_INFO& info) {
    m_eTestisType = camp;
    m_stInfo = info;
    // A delay of 3 starts the AI clock at 1.99, so a longer delay means a lower start. A capture
    // restarts it at 0 instead.
    m_fAITime = 4.99f - static_cast<float>(m_stInfo.nAIDelay);

    if (camp != TESTIS_TYPE_NEUTRAL &&
        (m_stInfo.nTadpoleType < TADPOLE_TYPE_MIN || m_stInfo.nTadpoleType > TADPOLE_TYPE_MAX)) {
        const int clamped = std::clamp(m_stInfo.nTadpoleType, static_cast<int>(TADPOLE_TYPE_MIN),
                                       static_cast<int>(TADPOLE_TYPE_MAX));
        engine::log("Testis: unit type %d of the base at (%d, %d) is outside 1..45; using %d",
                    m_stInfo.nTadpoleType, m_stInfo.nX, m_stInfo.nY, clamped);
        m_stInfo.nTadpoleType = clamped;
    }

    m_ptOrigin = engine::Point(static_cast<float>(m_stInfo.nX), static_cast<float>(m_stInfo.nY));
    setPosition(m_ptOrigin);

    GameInfoMgr* game = GameInfoMgr::getInstance();
    m_nMaxCnt = game->getMaxTestis(static_cast<TESTIS_CLASS>(m_stInfo.nClass));
    m_fTestisCnt = static_cast<float>(camp == TESTIS_TYPE_NEUTRAL ? m_stInfo.nNeutralCnt : m_stInfo.nStartCnt);
    m_eStartShape = game->getTestisShape(static_cast<int>(m_fTestisCnt));
    m_eTestisShape = m_eStartShape;
    m_stStat = game->getTestisStat(m_eTestisShape);

    m_pView = TestisView::create(this);
    if (m_pView) {
        m_pView->initView(this, m_eTestisShape, m_eTestisType);
        m_pView->setGaugeShape(m_eTestisShape);
    }

    checkTentacleType();
    checkTentacle();
    createLabel();
    deriveAttackKind();
    m_bFirstAI = true;
    return true;
}

bool Testis::isPossibleAttack() {
    return m_eTestisType != TESTIS_TYPE_NEUTRAL && m_nConnectCnt < m_stStat.nMaxLine;
}

void Testis::update(float dt) {
    if (m_pView) {
        m_pView->updateBody(dt / 1.5f);
        m_pView->updateGauge(dt);
    }
    const float step = IngameLogicMgr::getBattleTimeStep(dt);
    m_fAITime += step;
    m_fPoisonTime -= step;
    // Poison stops production but not the AI clock. The progress made so far is kept and goes on
    // when the time runs out.
    if (m_fPoisonTime > 0.0f) return;

    m_fProduceTime += step;
    const TADPOLE_STAT unitStat = GameInfoMgr::getInstance()->getTadpoleStat(getTadpoleType());
    // Each outgoing line adds one full period: a 1.0 s shape with a 0.5 s unit gives one unit
    // every 1.5 s with no line and every 4.5 s with two.
    const float period = (m_stStat.fProduceTime + unitStat.fStat[0]) * static_cast<float>(m_nConnectCnt + 1);
    if (m_fProduceTime >= period) {
        // Whatever ran past the period is dropped: production follows the frame rate.
        m_fProduceTime = 0.0f;
        if (static_cast<int>(m_fTestisCnt) < m_nMaxCnt && m_eTestisType != TESTIS_TYPE_NEUTRAL) {
            addTestisCnt(1.0f, this);
        }
    }
}

void Testis::addTestisCnt(float delta, Testis* source) {
    if (!source) source = this;
    // NaN would pass both limits below and stay in the count for good, so it is dropped before the
    // sum.
    if (!std::isfinite(delta)) {
        engine::log("Testis: ignored a count change that is not a number");
        return;
    }
    m_fTestisCnt += delta;
    // The extra 0.01 is lost in the truncation: with a maximum of 50 the count becomes 50.01,
    // shows 50 and stops production.
    if (m_fTestisCnt > static_cast<float>(m_nMaxCnt)) m_fTestisCnt = static_cast<float>(m_nMaxCnt) + 0.01f;
    if (m_fTestisCnt < 0.0f) m_fTestisCnt = 0.0f;

    if (m_eTestisType == TESTIS_TYPE_NEUTRAL) {
        addNeutralPressure(delta, source);
        showCount();
        return;
    }

    const int result = updateType();
    if (result == 2) {
        // Shape 1 with less than one unit left is a defeat, also when the same call has just
        // shrunk it from shape 2. A source of the same camp, such as poison or production,
        // captures nothing and the base stays with its camp.
        if (m_fTestisCnt < 1.0f && m_eTestisShape == TESTIS_SHAPE_1) {
            if (source->getTestisType() != m_eTestisType) captureBy(source, source->getTestisType(), 2);
        } else if (m_nConnectCnt == 3 || (m_fTestisCnt < 3.0f && m_eTestisType == TESTIS_TYPE_USER)) {
            IngameLogicMgr::getInstance()->lastDisconnectWithAttacker(this);
        }
        setLevel();
    } else if (result == 1) {
        setLevel();
    } else if (m_eTestisType != TESTIS_TYPE_USER && m_fTestisCnt < 5.0f) {
        // A computer base short of 5 units gives up a line even without a shape change; for the
        // user this takes a shrink step and either three lines or fewer than 3 units.
        IngameLogicMgr::getInstance()->lastDisconnectWithAttacker(this);
    }
    showCount();
}

void Testis::showCount() {
    if (m_pCntLabel && m_fTestisCnt >= 0.0f) m_pCntLabel->setString(std::to_string(static_cast<int>(m_fTestisCnt)));
}

void Testis::addNeutralPressure(float delta, Testis* source) {
    const int hitter = source->getTestisType();
    if (!isCampIndex(hitter)) {
        engine::log("Testis: a neutral base ignored pressure from camp %d", hitter);
        return;
    }
    // The lowest counter leads. A hit of -1 lowers the hitter by 1 and raises each other camp by
    // 1. The cap at 0 wipes out a hitter's backlog at once: at +4, a hit of -1 gives 0, not 3, and
    // the next one gives -1.
    for (int camp = 0; camp < kCampCount; ++camp) {
        if (camp == hitter) {
            m_fCampPoint[camp] = std::min(0.0f, m_fCampPoint[camp] + delta);
        } else {
            m_fCampPoint[camp] -= delta;
        }
    }

    const int leader = getMaxCampIndex();
    // The counter truncated towards 0, then negated.
    const int pressure = -static_cast<int>(m_fCampPoint[leader]);
    // The pressure must exceed the neutral count: with 10, a counter of -10.9 reads as 10 and is
    // not enough, while -11 is.
    const int threshold = m_stInfo.nNeutralCnt;
    if (threshold < pressure) {
        captureBy(source, static_cast<TESTIS_TYPE>(leader), 6);
    } else if ((2 * pressure) / 3 < threshold) {
        // The body tints towards whichever camp leads.
        if (m_pView) {
            m_pView->setBodyCamp(static_cast<TESTIS_TYPE>(leader));
            m_pView->setBodyAni(2);
        }
    }
}

void Testis::captureBy(Testis* source, TESTIS_TYPE camp, int bodyAni) {
    // The unit type before the camp (setCamp derives the attack kind from it), the rules after it.
    m_stInfo.nTadpoleType = source->getTestisInfo().nTadpoleType;
    setCamp(camp);
    const TESTIS_INFO& rules = source->getTestisInfo();
    // These fields are copied one by one because place, class and the capture and neutral counts
    // must stay this base's own.
    m_stInfo.nAIMode = rules.nAIMode;
    m_stInfo.nAtkType = rules.nAtkType;
    m_stInfo.nTargetRule = rules.nTargetRule;
    m_stInfo.nGrowCond = rules.nGrowCond;
    m_stInfo.nCutRule = rules.nCutRule;
    changeTestisColor(nullptr);
    if (m_pView) m_pView->setBodyAni(bodyAni);
}

void Testis::changeTestisColor(engine::Node* node) {
    (void)node;
    if (m_pView) m_pView->setBodyCamp(m_eTestisType);
    m_fAITime = 0.0f;
    if (m_pView) m_pView->setGaugeHue(getTestisHue(m_eTestisType), m_eTestisType);
    m_bGrpWarpAtk = false;
}

int Testis::getMaxCampIndex() const {
    // Camp 1 is never a leader; ties go to the lower camp.
    int leader = TESTIS_TYPE_USER;
    for (int camp : {2, 3, 4}) {
        if (m_fCampPoint[camp] < m_fCampPoint[leader]) leader = camp;
    }
    return leader;
}

void Testis::setHue(TESTIS_TYPE camp) {
    if (m_pView) m_pView->setBodyCamp(camp);
}

float Testis::getCampPoint(int camp) const { return isCampIndex(camp) ? m_fCampPoint[camp] : 0.0f; }

// Moves the shape by at most one step a call and returns 1 after growth, 2 after shrinking, 0
// otherwise; 2 also means under one unit at shape 1, where the shape stays. Growth reads the next
// row and shrinking the present one: if row 3 grows at 30 and shrinks at 20, a base enters shape 3
// at 30 and leaves it at 20, so small swings between do not flip it.
int Testis::updateType() {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    auto row = [game](int shape) { return game->getTestisStat(static_cast<TESTIS_SHAPE>(shape)); };
    const int shape = m_eTestisShape;
    if (shape <= TESTIS_SHAPE_1) {
        if (m_fTestisCnt >= static_cast<float>(row(2).nGrowCnt)) {
            m_eTestisShape = TESTIS_SHAPE_2;
            return 1;
        }
        return m_fTestisCnt < 1.0f ? 2 : 0;
    }
    if (shape >= TESTIS_SHAPE_6) {
        if (m_fTestisCnt <= static_cast<float>(row(6).nShrinkCnt)) {
            m_eTestisShape = TESTIS_SHAPE_5;
            return 2;
        }
        return 0;
    }
    if (m_fTestisCnt >= static_cast<float>(row(shape + 1).nGrowCnt)) {
        m_eTestisShape = static_cast<TESTIS_SHAPE>(shape + 1);
        return 1;
    }
    if (m_fTestisCnt <= static_cast<float>(row(shape).nShrinkCnt)) {
        m_eTestisShape = static_cast<TESTIS_SHAPE>(shape - 1);
        return 2;
    }
    return 0;
}

void Testis::setLevel() {
    if (m_pView) m_pView->setTestisType(m_eTestisShape, m_eTestisType);
    m_stStat = GameInfoMgr::getInstance()->getTestisStat(m_eTestisShape);
    // The new row must be loaded first: falling from a shape with two lines to one with a single
    // line while both are out calls for a disconnection.
    if (m_stStat.nMaxLine < m_nConnectCnt) IngameLogicMgr::getInstance()->lastDisconnectWithAttacker(this);
    if (m_pView) {
        m_pView->changedData();
        m_pView->setGaugeShape(m_eTestisShape);
    }
    checkTentacle();
}

void Testis::setCamp(TESTIS_TYPE camp) {
    if (camp == m_eTestisType) return;
    const float captureCount = static_cast<float>(m_stInfo.nCaptureCnt);
    // The old camp decides, so this comes before the assignment below. With a capture count of 60
    // and a maximum of 50, a base taken from another camp gets 50 and a neutral one 60.
    m_fTestisCnt = m_eTestisType == TESTIS_TYPE_NEUTRAL
                       ? captureCount
                       : std::min(static_cast<float>(m_nMaxCnt), captureCount);
    m_eTestisType = camp;
    IngameLogicMgr::getInstance()->allDisconnectFromTarget(this);
    m_nConnectCnt = 0;

    // The result is not needed, since setLevel runs in any case and reloads the row of the new
    // shape. The lamps are made before it so that its own checkTentacle can place them by the new
    // line limit.
    updateType();
    checkTentacleType();
    checkTentacle();
    setLevel();
    createLabel();
    deriveAttackKind();
    if (m_pView) m_pView->changeTestisType();
}

bool Testis::connected(Testis* target, float length) {
    (void)target;
    (void)length;
    if (m_nConnectCnt >= m_stStat.nMaxLine) return false;
    ++m_nConnectCnt;
    checkTentacle();
    return true;
}

void Testis::disconnected(Testis* target) {
    (void)target;
    // The floor at 0 covers a line that reports its end after setCamp has already cleared the
    // counter.
    if (m_nConnectCnt > 0) --m_nConnectCnt;
    checkTentacle();
}

bool Testis::checkConnectCount() { return m_nConnectCnt < m_stStat.nMaxLine; }

float Testis::getAtkDamage() { return getTadpoleClassRow(getTadpoleType()).fStat[3] * m_stStat.fDamageRate; }

float Testis::getGrpWarpAtkDamage() {
    return getTadpoleClassRow(getTadpoleType()).fStat[5] * m_stStat.fDamageRate;
}

TADPOLE_STAT Testis::getTadpoleClassRow(int type) {
    const std::vector<TADPOLE_STAT>& sheet = DefaultData::getInstance()->vecTadpoleStat;
    if (type < TADPOLE_TYPE_MIN || static_cast<std::size_t>(type) > sheet.size()) {
        // Lines read the row every frame: one line per missing type is enough.
        static std::set<int> reported;
        if (reported.insert(type).second) engine::log("Testis: no unit-class row for unit type %d", type);
        return TADPOLE_STAT();
    }
    return sheet[static_cast<std::size_t>(type - 1)];
}

void Testis::setPoisonStat(float units, float seconds) {
    // The base itself is the source, so poison can empty it but not hand it to another camp. The
    // new time replaces the old: 3 s given with 5 s left leaves 3 s.
    if (units > 0.0f) addTestisCnt(-units, this);
    m_fPoisonTime = seconds;
}

void Testis::grpAtk() {
    if (m_pView) {
        if (m_eTestisShape == TESTIS_SHAPE_1) {
            if (m_pView->getBodyAni() != 5) m_pView->setBodyAni(6);
        } else {
            m_pView->setBodyAni(5);
        }
    }
    m_bGrpWarpAtk = false;
    if (m_pView) m_pView->resetGaugeAni();
}

void Testis::ableGrpWarpAtk() { m_bGrpWarpAtk = true; }

void Testis::checkGrpWarpAtk() { deriveAttackKind(); }

void Testis::deriveAttackKind() {
    const int type = m_stInfo.nTadpoleType;
    // Checked from the top: above the last path type is kind 2, from 1 up kind 1, below that 0. A
    // neutral base keeps its kind but hides the gauge, so the camp must be set before this runs.
    if (type > TADPOLE_TYPE_LAST_PATH_ATTACK) {
        m_nTadpoleAtkType = 2;
    } else if (type >= TADPOLE_TYPE_MIN) {
        m_nTadpoleAtkType = 1;
    } else {
        m_nTadpoleAtkType = 0;
    }
    if (m_pView) {
        const bool shown = m_eTestisType != TESTIS_TYPE_NEUTRAL && (m_nTadpoleAtkType == 1 || m_nTadpoleAtkType == 2);
        m_pView->setGaugeVisible(shown);
    }
}

// More than a query: a hit opens the info panel at the base and a miss closes it, so testing a
// base also updates its panel.
bool Testis::isTouch(const engine::Point& point) {
    const bool hit = m_pView && m_pView->isTouch(point);
    if (m_pView) {
        if (hit) {
            m_pView->viewTestisInfo(getPosition());
        } else {
            m_pView->hideTestisInfo();
        }
    }
    return hit;
}

void Testis::setSelected(bool selected) {
    m_bIsSelected = selected;
    if (!m_pView) return;
    m_pView->setSelected(selected);
    if (!selected) m_pView->hideTestisInfo();
}

void Testis::unselectAni() {
    if (!m_pView) return;
    m_pView->unselectAni();
    m_pView->hideTestisInfo();
}

void Testis::addTestisInfo() {
    if (m_pView && getParent()) m_pView->addTestisInfo(getParent());
}

engine::Rect Testis::getBox() {
    if (!m_pView) return engine::Rect();
    // The body's box is turned into the parent's coordinates and so follows a knocked base;
    // without a view the box is empty.
    return getNodeToParentTransform().apply(m_pView->getBodyBox());
}

float Testis::getTestisHue(int camp) {
    static const float kHue[kCampCount] = {0.0f, 0.0f, -180.0f, 80.0f, -120.0f};
    return isCampIndex(camp) ? kHue[camp] : 0.0f;
}

const char* Testis::getLabelFontFile(int camp) {
    switch (camp) {
    case TESTIS_TYPE_USER: return "Source/1_Core_Font.png";
    case TESTIS_TYPE_NEUTRAL: return "Source/5_zero_font.png";
    case TESTIS_TYPE_COM2: return "Source/2_Enemy_Font.png";
    case TESTIS_TYPE_COM3: return "Source/3_Enemy_VFont.png";
    case TESTIS_TYPE_COM4: return "Source/4_Enemy_WFont.png";
    default: return "";
    }
}

void Testis::createLabel() {
    if (m_pCntLabel) {
        // The font is fixed when a label is made, so a new camp needs a new label. An unknown camp
        // has no font and is left without one, which showCount allows for.
        m_pCntLabel->removeFromParentAndCleanup(true);
        m_pCntLabel = nullptr;
    }
    const char* font = getLabelFontFile(m_eTestisType);
    if (!*font) return;
    m_pCntLabel = engine::AtlasLabel::create(std::to_string(static_cast<int>(m_fTestisCnt)), font, 12, 16, '0');
    m_pCntLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
    m_pCntLabel->setPosition(engine::Point(0.0f, 0.0f));
    addChild(m_pCntLabel, 11);
}

void Testis::pipeAttacked(const engine::Point& from, float angle) {
    SoundManager::getInstance()->playEffect("Sound/crash_testis.mp3", 0.6f, false);
    if (UserInfoMgr::getInstance()->getVibOp()) engine::AudioEngine::getInstance().vibrate(0.5f);
    knockBack(from, 15.0f, false);
    if (m_pView) {
        static const int kImpactAni[6] = {0, 1, 1, 2, 3, 4};
        const int shape = std::clamp(static_cast<int>(m_eTestisShape), 1, 6);
        m_pView->showImpact(kImpactAni[shape - 1], angle, 2.0f * m_pView->getBodyScale());
        if (m_eTestisType != TESTIS_TYPE_NEUTRAL) m_pView->setBodyAni(2);
    }
}

void Testis::knockBack(const engine::Point& from, float distance, bool fromOrigin) {
    // An earlier knock is stopped first, or two moves would pull at the base. The way back aims at
    // the fixed origin, so hits in quick succession leave no lasting shift.
    stopAllActions();
    if (fromOrigin) setPosition(m_ptOrigin);
    // A unit of the base itself comes from where the base stands: no direction, no knock.
    const engine::Point away = (m_ptOrigin - from).normalized() * distance;
    // A hit from (100, 40) on a base with its origin at (100, 100) and a distance of 15 shifts it
    // by (0, 15): 0.2 s out, 0.8 s back. MoveBy starts wherever an interrupted knock left it.
    engine::FiniteTimeAction* out = fromOrigin ? static_cast<engine::FiniteTimeAction*>(
                                                     engine::MoveTo::create(0.2f, m_ptOrigin + away))
                                               : engine::MoveBy::create(0.2f, away);
    runAction(engine::Sequence::create(out, engine::MoveTo::create(0.8f, m_ptOrigin)));
}

void Testis::checkTentacleType() {
    struct LampFiles {
        const char* dark;
        const char* lit;
    };
    // Indexed by camp; the neutral row is empty and is skipped by the return below. Camp 3 uses
    // the D pictures and camp 4 the C ones, as in the unit files.
    static const LampFiles kFiles[kCampCount] = {
        {"Source/Battle/Battle_TectacleAD.png", "Source/Battle/Battle_TectacleAL.png"},
        {nullptr, nullptr},
        {"Source/Battle/Battle_TectacleBD.png", "Source/Battle/Battle_TectacleBL.png"},
        {"Source/Battle/Battle_TectacleDD.png", "Source/Battle/Battle_TectacleDL.png"},
        {"Source/Battle/Battle_TectacleCD.png", "Source/Battle/Battle_TectacleCL.png"},
    };
    if (m_eTestisType == TESTIS_TYPE_NEUTRAL) return;
    for (int i = 0; i < 3; ++i) {
        for (engine::Sprite** lamp : {&m_pDarkLamp[i], &m_pLitLamp[i]}) {
            if (*lamp) (*lamp)->removeFromParentAndCleanup(true);
            *lamp = nullptr;
        }
    }
    engine::Node* body = m_pView ? m_pView->getBodyNode() : nullptr;
    if (!body || !isCampIndex(m_eTestisType)) return;
    ResourceManager* resources = ResourceManager::getInstance();
    for (int i = 0; i < 3; ++i) {
        m_pDarkLamp[i] = resources->createSpr(kFiles[m_eTestisType].dark);
        m_pLitLamp[i] = resources->createSpr(kFiles[m_eTestisType].lit);
        body->addChild(m_pDarkLamp[i], 10);
        body->addChild(m_pLitLamp[i], 10);
    }
}

void Testis::checkTentacle() {
    if (m_eTestisType == TESTIS_TYPE_NEUTRAL) return;
    const int maxLines = m_stStat.nMaxLine;
    for (int i = 0; i < 3; ++i) {
        // Centres the row for the line limit: one lamp at 0, two at -6 and 6, three at -12, 0 and
        // 12. Both lamps of a pair share the place; with one of two lines in use the first is lit
        // and the second shows dark.
        const engine::Point place(static_cast<float>(6 + 12 * i - 6 * maxLines), -23.0f);
        if (m_pLitLamp[i]) {
            m_pLitLamp[i]->setPosition(place);
            m_pLitLamp[i]->setVisible(i < m_nConnectCnt);
        }
        if (m_pDarkLamp[i]) {
            m_pDarkLamp[i]->setPosition(place);
            m_pDarkLamp[i]->setVisible(i < maxLines);
        }
    }
    if (m_nConnectCnt == 3 && m_pDarkLamp[1]) m_pDarkLamp[1]->setPositionY(-20.0f);
    if (maxLines == 3 && m_pLitLamp[1]) m_pLitLamp[1]->setPositionY(-20.0f);
}

engine::Sprite* Testis::getLamp(bool lit, int index) const {
    // Null also comes back for a valid index while no lamps have been built, as on a base that
    // began neutral.
    if (index < 0 || index > 2) return nullptr;
    return lit ? m_pLitLamp[index] : m_pDarkLamp[index];
}
