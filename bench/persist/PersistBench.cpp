// Speed of the database start-up step, its loads and updates, and of the interface text table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/LanguageMgr.h"
#include "core/SQLite3Manager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// A fresh folder under the system's temporary folder (a real disk, as on the device), removed at the end.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path; // the folder
};

void quiet() { engine::setLogSink([](std::string_view) {}); }

// A database that went through one start-up in a folder of its own, closed again at the end.
class OpenDatabase {
public:
    OpenDatabase() {
        quiet();
        engine::FileUtils::getInstance().setWritablePath(m_folder.path());
        db()->closeDatabase();
        db()->initSQLite3Manager();
    }
    ~OpenDatabase() { db()->closeDatabase(); }
    SQLite3Manager* db() const { return SQLite3Manager::getInstance(); }

private:
    Folder m_folder; // the writable folder
};

// The start-up step on an empty folder: seven tables, 264 first-run rows in one transaction, every load.
void BM_FirstRun(benchmark::State& state) {
    quiet();
    SQLite3Manager* db = SQLite3Manager::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        db->closeDatabase();
        state.ResumeTiming();
        benchmark::DoNotOptimize(db->initSQLite3Manager());
        state.PauseTiming();
        db->closeDatabase();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRun)->Unit(benchmark::kMillisecond);

// Reference: the same 264 rows as separate statements, each in its own implicit transaction.
void BM_FirstRunRowByRow(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        sqlite3* raw = nullptr;
        sqlite3_open((folder.path() + "/ref.db").c_str(), &raw);
        sqlite3_exec(raw, "CREATE TABLE Stage( Row INTEGER PRIMARY KEY, Time INTEGER, Star INTEGER, LastTime INTEGER, "
                          "LastStar INTEGER );",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        for (int row = 0; row < 264; ++row) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO Stage VALUES (?, 0, 0, 0, 0);", -1, &stmt, nullptr);
            sqlite3_bind_int(stmt, 1, row);
            sqlite3_step(stmt);
            sqlite3_finalize(stmt);
        }
        state.PauseTiming();
        sqlite3_close(raw);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRunRowByRow)->Unit(benchmark::kMillisecond);

// The start-up step on an existing database: open, the CREATE statements, the first-run test, loads.
void BM_LaterStart(benchmark::State& state) {
    OpenDatabase open;
    for (auto _ : state) {
        open.db()->closeDatabase();
        benchmark::DoNotOptimize(open.db()->initSQLite3Manager());
    }
}
BENCHMARK(BM_LaterStart)->Unit(benchmark::kMicrosecond);

void BM_LoadStageData(benchmark::State& state) {
    OpenDatabase open;
    for (auto _ : state) {
        benchmark::DoNotOptimize(open.db()->LoadStageData());
    }
}
BENCHMARK(BM_LoadStageData)->Unit(benchmark::kMicrosecond);

// One saved stage result (a synced write of one row).
void BM_UpdateStageData(benchmark::State& state) {
    OpenDatabase open;
    int time = 0;
    for (auto _ : state) {
        ++time;
        benchmark::DoNotOptimize(open.db()->UpdateStageData(STAGE_INFO{17, time, 3, time, 3}));
    }
}
BENCHMARK(BM_UpdateStageData)->Unit(benchmark::kMicrosecond);

std::vector<std::uint8_t> sampleTable() {
    return engine::FileUtils::getInstance().getFileData(std::string(QM_SAMPLE_ASSETS_DIR) + "/" +
                                                        LanguageMgr::kTableFile);
}

// Reading the sample pack's whole text table (58 rows of 16 columns) from memory.
void BM_ReadTextTable(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = sampleTable();
    LanguageMgr* mgr = LanguageMgr::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mgr->setUIStrData(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadTextTable)->Unit(benchmark::kMicrosecond);

// One formatted interface text, as the stage pop-up's clear time line asks for it.
void BM_FormattedSystemString(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = sampleTable();
    LanguageMgr* mgr = LanguageMgr::getInstance();
    mgr->setUIStrData(bytes.data(), bytes.size());
    int seconds = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mgr->getSystemString(QM_SYSTEM_STRING_STATE_CLEAR_TIME, 1, ++seconds % 60, 2));
    }
}
BENCHMARK(BM_FormattedSystemString);

} // namespace
