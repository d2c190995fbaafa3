// The battle-scene fixture.
#include "SceneFixture.h"

#include <sqlite3.h>

#include "BattleFieldSupport.h"
#include "battle/IngameLogicMgr.h"
#include "battle/Testis.h"
#include "core/GameInfoMgr.h"
#include "core/SQLite3Manager.h"
#include "core/UserInfoMgr.h"
#include "java/And_BackBtnMgr.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"

namespace bstest {

// Puts a real battle scene on the director for each test and removes it afterwards. The director,
// the database manager, the battle registry and the back-button flag are singletons that outlive a
// test, so both set-up and tear-down put them into a known state. A test calls start() first: it
// fills m_scene, which tap() and drag() use unchecked, while frames() moves the battle on.
void SceneFixture::SetUp() {
    m_pool = std::make_unique<engine::AutoreleasePool>();
    bftest::useSamplePack();
    // The writable path must point at the temporary folder before the database is initialised,
    // since storedStage() later looks for the database file there.
    engine::FileUtils::getInstance().setWritablePath(m_folder.root() + "/");
    ASSERT_TRUE(SQLite3Manager::getInstance()->initSQLite3Manager());
    IngameLogicMgr::getInstance()->clear();
    And_BackBtnMgr::getInstance()->setChkFlag(false);
    UserInfoMgr::getInstance()->setReview(false);
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
    director->getScheduler()->setTimeScale(1.0f);
    m_log = std::make_unique<engine::LogCapture>();
}

void SceneFixture::TearDown() {
    engine::Director* director = engine::Director::getInstance();
    director->end();
    // One step of zero seconds after end() lets the director act on the request without advancing
    // game time, before the registry is cleared and the database closed.
    director->stepFrame(0.0f);
    director->getScheduler()->setTimeScale(1.0f);
    IngameLogicMgr::getInstance()->clear();
    And_BackBtnMgr::getInstance()->setChkFlag(false);
    GameInfoMgr::getInstance()->setDoStage(0);
    SQLite3Manager::getInstance()->closeDatabase();
    m_log.reset();
    // The pool was made first and goes last, after everything above that may still use
    // autoreleased objects.
    m_pool.reset();
}

void SceneFixture::start(int stage, int doStage) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setDoStage(doStage);
    game->startStage(stage, false);
    game->setStageInfo(stage);
    engine::Scene* scene = IngameScene::scene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    // The scene must have exactly one child, the battle layer; m_scene is a plain pointer to it
    // and owns nothing.
    m_scene = dynamic_cast<IngameScene*>(scene->getChildren().front());
    ASSERT_NE(m_scene, nullptr);
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->stepFrame(0.0f);
}

void SceneFixture::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame(1.0f / 60.0f);
}

void SceneFixture::tap(const engine::Point& point) {
    engine::Touch touch;
    touch.begin(1, point, point);
    // As in normal touch dispatch, the end is delivered only if the layer claimed the touch;
    // drag() sends its moves and end regardless.
    if (m_scene->onTouchBegan(&touch)) m_scene->onTouchEnded(&touch);
}

void SceneFixture::drag(const engine::Point& from, const engine::Point& to) {
    engine::Touch touch;
    touch.begin(1, from, from);
    m_scene->onTouchBegan(&touch);
    for (int k = 1; k <= 8; ++k) {
        // Eight equal steps: from x = 0 to x = 80 the moves land on 10, 20 and so on up to exactly
        // 80.
        const engine::Point p = from + (to - from) * (static_cast<float>(k) / 8.0f);
        touch.moveTo(p, p);
        m_scene->onTouchMoved(&touch);
    }
    m_scene->onTouchEnded(&touch);
}

std::vector<Testis*> SceneFixture::basesOf(int camp) const {
    std::vector<Testis*> found;
    for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) {
        if (base->getTestisType() == camp) found.push_back(base);
    }
    return found;
}

void SceneFixture::captureAll(int from, int to) {
    // basesOf() returns its own list, so changing camps during the loop cannot disturb the
    // iteration.
    for (Testis* base : basesOf(from)) base->setCamp(static_cast<TESTIS_TYPE>(to));
}

int SceneFixture::storedStage() const {
    sqlite3* db = nullptr;
    // Stays -1 when the file does not open, the query fails or the table has no row, which keeps
    // failure apart from a stored stage 0.
    int stage = -1;
    if (sqlite3_open_v2(m_folder.path("QMV.Vexlo").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Stage FROM GameData", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            stage = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return stage;
}

} // namespace bstest
