// The battle-field fixture and its stand-ins for walls, hazard items, focused attacks and computer
// decisions.
#include "FieldFixture.h"

#include "battle/AITestis.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "engine/platform/Director.h"

namespace bftest {

namespace {

// Updates the field once per frame from the scheduler, as the battle scene's own update does.
class FieldDriver : public engine::Node {
public:
    // Both pointers are borrowed. Since an update goes through m_field unchecked, the driver has
    // to leave the scene together with the field it drives.
    explicit FieldDriver(IngameLayer* field, float* clock) : m_field(field), m_clock(clock) {}
    void update(float dt) override {
        // The field updates before the clock moves, so whatever reads the clock during this call
        // sees the time as it stood at the end of the previous frame.
        m_field->update(dt);
        *m_clock += IngameLogicMgr::getBattleTimeStep(dt);
    }

private:
    IngameLayer* m_field;
    float* m_clock;
};

} // namespace

void FakeHazard::update(float) {
    // The flag is cleared only after the removal call, and the log below is reached through a
    // member too, so the field has to keep a removed item alive until its update returns.
    if (removeInUpdate && field) {
        field->removeEstrogen(FakeStageObjects::item(this));
        removeInUpdate = false;
    }
    if (m_log) m_log->push_back("hazard");
}

IngameWall* FakeStageObjects::createWall(const WALL_INFO& record) {
    auto* wall = new FakeWall(m_log, wallSize);
    wall->init();
    // The reference from new goes to the autorelease pool, so the wall lives on only if the caller
    // retains it, for instance by adding it as a child, before the pool drains.
    wall->autorelease();
    wall->setPosition(static_cast<float>(record.nX), static_cast<float>(record.nY));
    return wall;
}

Estrogen* FakeStageObjects::createEstrogen(const ESTROGEN_INFO& record, float* battleTime, IngameLayer* field) {
    auto* h = new FakeHazard(m_log);
    h->field = field;
    h->init();
    h->autorelease();
    h->setPosition(static_cast<float>(record.nX), static_cast<float>(record.nY));
    lastClock = battleTime;
    made.push_back(h);
    // The returned pointer is a FakeHazard under another type. It may only be handed back to these
    // hooks, where hazard() reverses the cast, and never dereferenced as an Estrogen.
    return item(h);
}

bool FakeStageObjects::isEstrogenTouch(Estrogen* item, const engine::Point& point) {
    FakeHazard* h = hazard(item);
    // A point exactly on the radius still counts. With the default single tap and radius 20, a
    // touch 20 away hits and logs, and a second one returns false and logs nothing.
    if (h->taps < 1 || h->getPosition().distance(point) > h->radius) return false;
    --h->taps;
    m_log->push_back("tap");
    return true;
}

void FakeStageObjects::estrogenCollision(Estrogen* item, Testis* base) {
    FakeHazard* h = hazard(item);
    if (!h->keepTaps) h->taps = 0;
    h->poisoned = base;
    m_log->push_back("poison " + (names ? (*names)[base] : std::string("?")));
}

void FakeGrpAtk::goGrpAtk(Testis* from, Testis* to) {
    m_log->push_back("grp " + (*m_names)[from] + "->" + (*m_names)[to]);
}

Testis* FakeComAI::comAI(AITestis* base, const std::vector<Testis*>&) {
    const Testis* key = base;
    // Logged before the lookup, so a base without a target still shows that it was asked; its
    // timer is then left as it was.
    m_log->push_back("ai " + (*m_names)[key]);
    auto it = targets.find(key);
    if (it == targets.end()) return nullptr;
    base->setAITime(0.0f);
    return it->second;
}

void FieldFixture::SetUp() {
    SceneFixture::SetUp();
    m_objects.names = &m_names;
    IngameLayer::setStageObjects(&m_objects);
    IngameLogicMgr::getInstance()->setGrpAtk(&m_grpAtk);
    IngameLogicMgr::getInstance()->setComAI(&m_comAI);
    GameInfoMgr::getInstance()->setIngameSpd(true, 0);
}

void FieldFixture::TearDown() {
    if (m_field) m_field->removeFromParentAndCleanup(true);
    if (m_driver) m_driver->removeFromParentAndCleanup(true);
    m_field = nullptr;
    m_driver = nullptr;
    // The registered fakes are members of this fixture, so their addresses must be withdrawn
    // before it is destroyed. The field goes first, while its hooks are still in place.
    IngameLogicMgr::getInstance()->setGrpAtk(nullptr);
    IngameLogicMgr::getInstance()->setComAI(nullptr);
    IngameLayer::setStageObjects(nullptr);
    IngameLayer::setTestisViews({});
    TestisView::setFactory({});
    GameInfoMgr::getInstance()->setIngameSpd(false, 0);
    SceneFixture::TearDown();
}

void FieldFixture::buildField(int stage, const std::vector<Base>& layout, const std::vector<WALL_INFO>& walls,
                              const std::vector<ESTROGEN_INFO>& items) {
    // A field built before in the same test goes first.
    if (m_field) m_field->removeFromParentAndCleanup(true);
    if (m_driver) m_driver->removeFromParentAndCleanup(true);
    m_field = nullptr;
    m_driver = nullptr;
    // These pointers belonged to the field just removed; clearing them makes index 0 the first
    // item of the new field.
    m_objects.made.clear();
    GameInfoMgr* game = GameInfoMgr::getInstance();
    DefaultData* data = DefaultData::getInstance();
    // A stage other than the loaded one is read now; the field's own set-up then keeps it.
    if (game->getCurStage() != stage) game->setStageInfo(stage);
    // Walls and items count only together with a layout. With an empty layout both arguments are
    // ignored and the stage's own objects stay.
    if (!layout.empty()) {
        // Every camp is emptied, including those the layout doesn't use, or the stage's own bases
        // would remain beside the test's. This has to follow the stage load above, which would
        // otherwise overwrite the new lists.
        for (int camp = TESTIS_TYPE_USER; camp <= TESTIS_TYPE_COM4; ++camp) data->getStageTestisList(camp)->clear();
        for (const Base& b : layout) {
            TESTIS_INFO info;
            info.nX = b.x;
            info.nY = b.y;
            info.nClass = 7;
            info.nStartCnt = b.count;
            info.nNeutralCnt = b.count;
            info.nCaptureCnt = 5;
            info.nTadpoleType = b.camp == TESTIS_TYPE_NEUTRAL ? TADPOLE_TYPE_NONE : 1;
            info.nAIMode = 1;
            info.nAtkType = b.atkType;
            info.nTargetRule = 1;
            info.nGrowCond = 1;
            info.nCutRule = 4;
            data->getStageTestisList(b.camp)->push_back(info);
        }
        data->vecWallInfo = walls;
        data->vecEstrogenInfo = items;
    }
    m_field = new IngameLayer();
    // Set before initIngameLayer so that the clock is already known while the field builds itself.
    // m_fClock is not reset here, so a second field in one test continues from the first one's
    // time.
    m_field->setBattleTime(&m_fClock);
    ASSERT_TRUE(m_field->initIngameLayer());
    m_root->addChild(m_field);
    // The parent now holds the reference that counts, and m_field is just a borrowed pointer until
    // the field is removed.
    m_field->release();
    m_driver = new FieldDriver(m_field, &m_fClock);
    m_driver->init();
    m_root->addChild(m_driver);
    m_driver->release();
    m_driver->scheduleUpdate();

    // Names: the layout's, in the registry's order (camp 0 first, then 1 to 4, each in list order).
    m_names.clear();
    // Names are matched to bases by position, so the layout is regrouped the way the registry
    // lists it. A layout of A (COM2), B (USER), C (COM2) becomes B, A, C.
    std::vector<Base> ordered;
    for (int camp = TESTIS_TYPE_USER; camp <= TESTIS_TYPE_COM4; ++camp) {
        for (const Base& b : layout) {
            if (b.camp == camp) ordered.push_back(b);
        }
    }
    const std::vector<Testis*> bases = IngameLogicMgr::getInstance()->getVecTestis();
    for (size_t i = 0; i < bases.size(); ++i) {
        // Without a layout there is nothing to match, and the bases are called base0, base1 and so
        // on.
        m_names[bases[i]] = i < ordered.size() ? ordered[i].name : "base" + std::to_string(i);
    }
}

Testis* FieldFixture::base(const std::string& name) const {
    for (const auto& [b, n] : m_names) {
        if (n == name) return const_cast<Testis*>(b);
    }
    // This marks the test as failed but does not stop it, so the caller carries on with a null
    // pointer.
    ADD_FAILURE() << "no base " << name;
    return nullptr;
}

std::string FieldFixture::nameOf(const Testis* b) const {
    auto it = m_names.find(b);
    return it == m_names.end() ? std::string("none") : it->second;
}

std::vector<std::string> FieldFixture::lines() const {
    std::vector<std::string> out;
    for (ConnectTestis* line : IngameLogicMgr::getInstance()->getVecConnectTestis()) {
        // A disconnected line stays in the list with a suffix, as in "a->b cut", until the
        // registry drops it.
        out.push_back(nameOf(line->getFrom()) + "->" + nameOf(line->getTo()) + (line->getIsDisconnect() ? " cut" : ""));
    }
    return out;
}

std::vector<std::string> FieldFixture::selected() const {
    std::vector<std::string> out;
    for (Testis* b : IngameLogicMgr::getInstance()->getVecTestis()) {
        if (b->getIsSelected()) out.push_back(nameOf(b));
    }
    return out;
}

void FieldFixture::frames(int n) {
    // Sixty frames make one second of real time, while m_fClock advances by getBattleTimeStep of
    // each frame, so the two need not agree.
    for (int i = 0; i < n; ++i) step(1.0f / 60.0f);
}

} // namespace bftest
