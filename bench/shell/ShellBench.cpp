// Speed of the start-up chain on the sample pack, on a fresh data folder and on one that already
// holds the database, beside a reference doing only the bare work: a libxml2 parse of the data
// file, the first-run rows in one SQLite transaction, and reading every row back. Without a JVM the
// chain's two Java requests are dropped at their first lookup, so the figures are the library's own
// work. Also the desktop host's peak memory once it shows the touch-to-start screen.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/SQLite3Manager.h"
#include "TempFolder.h"
#include "core/UserInfoMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

void prepare(const std::string& dataFolder) {
    engine::setLogSink([](std::string_view) {});
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchRoots({QM_SAMPLE_ASSETS_DIR});
    files.setWritablePath(dataFolder);
    SQLite3Manager::getInstance()->closeDatabase();
}

// The chain on an empty folder: the data file, the database created with its first-run rows, every
// table loaded, the managers filled.
void BM_StartupChainFresh(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        qmtest::TempFolder folder;
        prepare(folder.root());
        state.ResumeTiming();
        UserInfoMgr::getInstance()->initUserInfoMgr();
        state.PauseTiming();
        SQLite3Manager::getInstance()->closeDatabase();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupChainFresh)->Unit(benchmark::kMillisecond);

// The chain on a folder whose database exists (a later launch).
void BM_StartupChainExisting(benchmark::State& state) {
    qmtest::TempFolder folder;
    prepare(folder.root());
    UserInfoMgr::getInstance()->initUserInfoMgr();
    for (auto _ : state) {
        SQLite3Manager::getInstance()->closeDatabase();
        UserInfoMgr::getInstance()->initUserInfoMgr();
    }
    SQLite3Manager::getInstance()->closeDatabase();
}
BENCHMARK(BM_StartupChainExisting)->Unit(benchmark::kMillisecond);

// --- the reference: the bare work ------------------------------------------------------------

constexpr const char* kTables[] = {
    "CREATE TABLE IF NOT EXISTS User( Row INTEGER PRIMARY KEY, FirGame INTEGER, Review INTEGER, UserId TEXT );",
    "CREATE TABLE IF NOT EXISTS GameData( Row INTEGER PRIMARY KEY, Bro INTEGER, Dna INTEGER, Gold INTEGER, Stage "
    "INTEGER, Lv INTEGER );",
    "CREATE TABLE IF NOT EXISTS Option( Row INTEGER PRIMARY KEY, BgmOp INTEGER, EffOp INTEGER, PushOp INTEGER, VibOp "
    "INTEGER, GrpOp INTEGER );",
    "CREATE TABLE IF NOT EXISTS Explo( Row INTEGER PRIMARY KEY, Stamina INTEGER, Y INTEGER, M INTEGER, D INTEGER, H "
    "INTEGER );",
    "CREATE TABLE IF NOT EXISTS Stage( Row INTEGER PRIMARY KEY, Time INTEGER, Star INTEGER, LastTime INTEGER, "
    "LastStar INTEGER );",
    "CREATE TABLE IF NOT EXISTS Tribute( Row INTEGER PRIMARY KEY, Year INTEGER, Mon INTEGER, Day INTEGER, Hour "
    "INTEGER );",
    "CREATE TABLE IF NOT EXISTS UUID( Row INTEGER PRIMARY KEY, uuid TEXT );",
};

// With the data-sheet reader's own parser options.
void parseDataFile() {
    const std::vector<std::uint8_t> bytes =
        engine::FileUtils::getInstance().getFileData(std::string(QM_SAMPLE_ASSETS_DIR) + "/Data/QMD_Data.xml");
    xmlDocPtr doc = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                                  "QMD_Data.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS |
                                      XML_PARSE_COMPACT);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
}

void insertRows(sqlite3* db, const char* sql, int rows) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    for (int row = 0; row < rows; ++row) {
        sqlite3_bind_int(stmt, 1, row);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

void firstRunRows(sqlite3* db) {
    // As the chain makes them: the tables in one transaction, the first-run rows in another.
    sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    for (const char* sql : kTables) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    insertRows(db, "INSERT OR REPLACE INTO User VALUES (?, 0, 0, '00000000-0000-4000-8000-000000000000');", 1);
    insertRows(db, "INSERT OR REPLACE INTO GameData VALUES (?, 0, 0, 0, 0, 1);", 1);
    insertRows(db, "INSERT OR REPLACE INTO Option VALUES (?, 1, 1, 1, 1, 1);", 1);
    insertRows(db, "INSERT OR REPLACE INTO Explo VALUES (?, 5, 0, 0, 0, 0);", 1);
    insertRows(db, "INSERT OR REPLACE INTO Stage VALUES (?, 0, 0, 0, 0);", 248);
    insertRows(db, "INSERT OR REPLACE INTO Tribute VALUES (?, 0, 0, 0, 0);", 12);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
}

void readBack(sqlite3* db) {
    for (const char* table : {"User", "GameData", "Option", "Explo", "Stage", "Tribute"}) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table + " ORDER BY Row;").c_str(), -1, &stmt, nullptr);
        long long sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(stmt); ++column) sum += sqlite3_column_int(stmt, column);
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_ReferenceFresh(benchmark::State& state) {
    prepare("/tmp");
    for (auto _ : state) {
        state.PauseTiming();
        qmtest::TempFolder folder;
        state.ResumeTiming();
        parseDataFile();
        sqlite3* db = nullptr;
        sqlite3_open((folder.root() + "/ref.db").c_str(), &db);
        firstRunRows(db);
        readBack(db);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_ReferenceFresh)->Unit(benchmark::kMillisecond);

void BM_ReferenceExisting(benchmark::State& state) {
    prepare("/tmp");
    qmtest::TempFolder folder;
    const std::string file = folder.root() + "/ref.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    firstRunRows(db);
    sqlite3_close(db);
    for (auto _ : state) {
        parseDataFile();
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        for (const char* sql : kTables) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        readBack(db);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_ReferenceExisting)->Unit(benchmark::kMillisecond);

#ifdef QM_HOST_PROGRAM
// The desktop host run headless until it shows the touch-to-start screen (frame 300: 3.5 s of white
// and the 1 s fade at 60 frames a second); its peak resident memory is the counter.
void BM_HostPeakMemoryOnTouchToStart(benchmark::State& state) {
    double peakMiB = 0.0;
    for (auto _ : state) {
        qmtest::TempFolder folder;
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(QM_HOST_PROGRAM, QM_HOST_PROGRAM, "--headless", "--fixed-dt", "--frames", "300", "--data",
                    folder.root().c_str(), "--log", "/dev/null", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the host did not run");
            return;
        }
        peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    state.counters["peak_rss_MiB"] = peakMiB;
}
BENCHMARK(BM_HostPeakMemoryOnTouchToStart)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

} // namespace
