// A restored blob applied beside its rows: the game's path (read the blob, bring the values into
// the managers, write User, GameData, Option, Explo, 248 Stage and 12 Tribute rows and "lang.dat" in
// one transaction) against the same 264 rows written through bare sqlite3 in one transaction on the
// same file, with the same 4-byte side file. The goal: the game's path within 1.5 times the bare one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CloudSave.h"
#include "core/GameInfoMgr.h"
#include "core/SQLite3Manager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// A database of its own in a fresh folder on the real disk, with its first-run rows.
class Folder {
public:
    Folder() {
        engine::setLogSink([](std::string_view) {});
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        engine::FileUtils::getInstance().setWritablePath(m_path + "/");
        SQLite3Manager::getInstance()->closeDatabase();
        SQLite3Manager::getInstance()->initSQLite3Manager();
    }
    ~Folder() {
        SQLite3Manager::getInstance()->closeDatabase();
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string database() const { return m_path + "/QMV.Vexlo"; }
    std::string langFile() const { return m_path + "/lang.dat"; }

private:
    std::string m_path;
};

CloudSaveData progress() {
    CloudSaveData d;
    d.firGame = false;
    d.uuid = "0123abcd-4567-89ef-0123-456789abcdef";
    d.gold = 12345;
    d.doStage = 21;
    d.tadpoleType = 3;
    d.stamina = 4;
    for (int s = 0; s < CloudSave::kStageCount; ++s) d.stages[static_cast<std::size_t>(s)] = {s, s % 4, s, s % 4};
    for (int c = 0; c < CloudSave::kContinentCount; ++c) d.tributes[static_cast<std::size_t>(c)] = {126, 2, 15, c};
    return d;
}

void BM_ApplyBlob(benchmark::State& state) {
    Folder folder;
    const std::vector<std::uint8_t> blob = CloudSave::write(progress());
    for (auto _ : state) {
        CloudSaveData read;
        CloudSave::read(blob.data(), static_cast<int>(blob.size()), read);
        GameInfoMgr::getInstance()->applyCloudData(read);
    }
}
BENCHMARK(BM_ApplyBlob)->Unit(benchmark::kMillisecond);

// The game's table writes alone (no parse, no clamps, no "lang.dat").
void BM_SaveAllProgress(benchmark::State& state) {
    Folder folder;
    GameInfoMgr::getInstance()->applyCloudData(progress());
    for (auto _ : state) {
        SQLite3Manager::getInstance()->saveAllProgress();
    }
}
BENCHMARK(BM_SaveAllProgress)->Unit(benchmark::kMillisecond);

// Reference: the same rows with six statements prepared once per restore, bound and stepped per row,
// then "lang.dat" written with plain stdio.
void BM_BareRows(benchmark::State& state) {
    Folder folder;
    SQLite3Manager::getInstance()->closeDatabase();
    sqlite3* db = nullptr;
    sqlite3_open(folder.database().c_str(), &db);
    const CloudSaveData d = progress();
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        sqlite3_stmt* user = nullptr;
        sqlite3_prepare_v2(db, "UPDATE User SET FirGame = ?, Review = ?, UserId = ?;", -1, &user, nullptr);
        sqlite3_bind_int(user, 1, d.firGame);
        sqlite3_bind_int(user, 2, d.reviewReward);
        sqlite3_bind_text(user, 3, d.uuid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(user);
        sqlite3_finalize(user);
        sqlite3_stmt* game = nullptr;
        sqlite3_prepare_v2(db, "UPDATE GameData SET Bro = ?, Dna = ?, Gold = ?, Stage = ?, Lv = ?;", -1, &game, nullptr);
        const int gameValues[] = {d.broccoli, d.dna, d.gold, d.doStage, d.tadpoleType};
        for (int i = 0; i < 5; ++i) sqlite3_bind_int(game, i + 1, gameValues[i]);
        sqlite3_step(game);
        sqlite3_finalize(game);
        sqlite3_stmt* option = nullptr;
        sqlite3_prepare_v2(db, "UPDATE Option SET BgmOp = ?, EffOp = ?, PushOp = ?, VibOp = ?, GrpPerIdx = ?;", -1,
                           &option, nullptr);
        const int optionValues[] = {d.sound, d.effect, d.push, d.vibration, d.grpPerIdx};
        for (int i = 0; i < 5; ++i) sqlite3_bind_int(option, i + 1, optionValues[i]);
        sqlite3_step(option);
        sqlite3_finalize(option);
        sqlite3_stmt* explo = nullptr;
        sqlite3_prepare_v2(db,
                           "UPDATE Explo SET Stamina = ?, StaminaDateY = ?, StaminaDateM = ?, StaminaDateD = ?, "
                           "StaminaDateH = ?;",
                           -1, &explo, nullptr);
        const int exploValues[] = {d.stamina, d.staminaDate[0], d.staminaDate[1], d.staminaDate[2], d.staminaDate[3]};
        for (int i = 0; i < 5; ++i) sqlite3_bind_int(explo, i + 1, exploValues[i]);
        sqlite3_step(explo);
        sqlite3_finalize(explo);
        sqlite3_stmt* stage = nullptr;
        sqlite3_prepare_v2(db, "UPDATE Stage SET Time = ?, Star = ?, LastTime = ?, LastStar = ? WHERE Row = ?;", -1,
                           &stage, nullptr);
        for (int s = 0; s < CloudSave::kStageCount; ++s) {
            const auto& row = d.stages[static_cast<std::size_t>(s)];
            for (int i = 0; i < 4; ++i) sqlite3_bind_int(stage, i + 1, row[static_cast<std::size_t>(i)]);
            sqlite3_bind_int(stage, 5, s);
            sqlite3_step(stage);
            sqlite3_reset(stage);
        }
        sqlite3_finalize(stage);
        sqlite3_stmt* tribute = nullptr;
        sqlite3_prepare_v2(db, "UPDATE Tribute SET Year = ?, Mon = ?, Day = ?, Hour = ? WHERE Row = ?;", -1, &tribute,
                           nullptr);
        for (int c = 0; c < CloudSave::kContinentCount; ++c) {
            const auto& row = d.tributes[static_cast<std::size_t>(c)];
            for (int i = 0; i < 4; ++i) sqlite3_bind_int(tribute, i + 1, row[static_cast<std::size_t>(i)]);
            sqlite3_bind_int(tribute, 5, c);
            sqlite3_step(tribute);
            sqlite3_reset(tribute);
        }
        sqlite3_finalize(tribute);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        // The language side file, as the restore writes it.
        if (std::FILE* file = std::fopen(folder.langFile().c_str(), "wb")) {
            const unsigned char bytes[4] = {static_cast<unsigned char>(d.languageType), 0, 0, 0};
            std::fwrite(bytes, 1, sizeof bytes, file);
            std::fclose(file);
        }
    }
    sqlite3_close(db);
}
BENCHMARK(BM_BareRows)->Unit(benchmark::kMillisecond);

} // namespace
