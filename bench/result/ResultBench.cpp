// The result's save (Stage row, the 248-row reload, the game data) beside the same three statements
// through sqlite3 on the same file in the same run, and what opening the result, the pause pop-up
// and the resource bar cost with their files cached, as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "StepTimer.h"
#include "battle/PopupIngameOption.h"
#include "battle/PopupIngameResult.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/SQLite3Manager.h"
#include "core/WorldMapMgr.h"
#include "ui/BtnMgr.h"
#include "ui/TopMenuLayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kStage = 3;

// The sample pack, a database of its own in a fresh folder on the real disk, stage 3 loaded.
class World {
public:
    World() {
        engine::setLogSink([](std::string_view) {});
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        files.setWritablePath(m_folder + "/");
        engine::Director::getInstance()->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
        SQLite3Manager::getInstance()->closeDatabase();
        SQLite3Manager::getInstance()->initSQLite3Manager();
        DefaultData::getInstance()->initDefaultData();
        WorldMapMgr::getInstance()->initWorldMapMgr();
        GameInfoMgr::getInstance()->setStageInfo(kStage);
        LanguageMgr::getInstance()->setLanguageType(0);
    }
    ~World() {
        SQLite3Manager::getInstance()->closeDatabase();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string database() const { return m_folder + "/QMV.Vexlo"; }

private:
    std::string m_folder; // the writable folder
};

void report(benchmark::State& state, const StepTimer& timer) {
    state.counters["ms"] = timer.averageMs();
    state.counters["frames"] = timer.averageMs() / kFrameMs;
}

// The second checkResultOK's save through the game: update, reload of every Stage row (applied to
// the registry), GameData save; each statement its own synced transaction.
void BM_ResultSave(benchmark::State& state) {
    World world;
    engine::RefPtr<PopupIngameResult> popup(PopupIngameResult::create());
    popup->initPopupIngameResult(nullptr, nullptr);
    popup->openPopupIngameResult(true, 25.7f);
    for (auto _ : state) {
        popup->saveResult();
    }
    BtnMgr::getInstance()->clearVec();
}
BENCHMARK(BM_ResultSave)->Unit(benchmark::kMillisecond);

// Reference: the same three statements through sqlite3 on the same file (prepared per call, as the
// game does), reading every column of the 248 rows.
void BM_ResultSaveSqlite(benchmark::State& state) {
    World world;
    sqlite3* db = nullptr;
    sqlite3_open_v2(world.database().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    int sink = 0;
    for (auto _ : state) {
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE Stage SET Time = ?, Star = ?, LastTime = ?, LastStar = ? WHERE Row = ?;", -1,
                           &update, nullptr);
        const int values[5] = {25, 3, 25, 3, kStage};
        for (int i = 0; i < 5; ++i) sqlite3_bind_int(update, i + 1, values[i]);
        sqlite3_step(update);
        sqlite3_finalize(update);

        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT Row, Time, Star, LastTime, LastStar FROM Stage ORDER BY Row;", -1, &select,
                           nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < 5; ++c) sink += sqlite3_column_int(select, c);
        }
        sqlite3_finalize(select);

        sqlite3_stmt* game = nullptr;
        sqlite3_prepare_v2(db, "UPDATE GameData SET Bro = ?, Dna = ?, Gold = ?, Stage = ?, Lv = ?;", -1,
                           &game, nullptr);
        for (int i = 1; i <= 5; ++i) sqlite3_bind_int(game, i, i);
        sqlite3_step(game);
        sqlite3_finalize(game);
    }
    benchmark::DoNotOptimize(sink);
    sqlite3_close(db);
}
BENCHMARK(BM_ResultSaveSqlite)->Unit(benchmark::kMillisecond);

// Opening the result pop-up and building its success page (no save), files cached by a first run.
void BM_OpenResultAndSuccessPage(benchmark::State& state) {
    World world;
    StepTimer timer;
    for (int warm = 0; warm < 2; ++warm) {
        engine::RefPtr<PopupIngameResult> popup(PopupIngameResult::create());
        popup->initPopupIngameResult(nullptr, nullptr);
        popup->openPopupIngameResult(true, 25.7f);
        popup->resultSuccess();
    }
    for (auto _ : state) {
        engine::RefPtr<PopupIngameResult> popup(PopupIngameResult::create());
        timer.time([&] {
            popup->initPopupIngameResult(nullptr, nullptr);
            popup->openPopupIngameResult(true, 25.7f);
            popup->resultSuccess();
        });
        state.PauseTiming();
        popup = nullptr;
        engine::AutoreleasePool::current().drain();
        BtnMgr::getInstance()->clearVec();
        state.ResumeTiming();
    }
    report(state, timer);
}
BENCHMARK(BM_OpenResultAndSuccessPage)->Unit(benchmark::kMicrosecond);

// The pause pop-up's first build and opening.
void BM_PauseFirstBuildAndOpen(benchmark::State& state) {
    World world;
    StepTimer timer;
    IngameOptionSlots slots;
    for (auto _ : state) {
        engine::RefPtr<PopupIngameOption> pause(PopupIngameOption::create(nullptr));
        timer.time([&] {
            pause->initPopupIngameOption(slots);
            pause->openPopupIngameOption();
        });
        state.PauseTiming();
        pause->closeForResult();
        pause = nullptr;
        engine::AutoreleasePool::current().drain();
        BtnMgr::getInstance()->clearVec();
        state.ResumeTiming();
    }
    report(state, timer);
}
BENCHMARK(BM_PauseFirstBuildAndOpen)->Unit(benchmark::kMicrosecond);

// The resource bar's build.
void BM_InitTopMenuLayer(benchmark::State& state) {
    World world;
    GameInfoMgr::getInstance()->setSceneState(SCENE_STATE_CONTINENT);
    StepTimer timer;
    for (auto _ : state) {
        engine::RefPtr<TopMenuLayer> bar(TopMenuLayer::create());
        timer.time([&] { bar->initTopMenuLayer(); });
        state.PauseTiming();
        bar = nullptr;
        engine::AutoreleasePool::current().drain();
        BtnMgr::getInstance()->clearVec();
        state.ResumeTiming();
    }
    report(state, timer);
}
BENCHMARK(BM_InitTopMenuLayer)->Unit(benchmark::kMicrosecond);

} // namespace
