// Fuzz target: database rows with odd values (any type, any row number) loaded into the managers
// and written back, on a real SQLite file.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "core/SQLite3Manager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// The input as a stream of small numbers and byte strings; reads past its end give zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_offset >= m_size; }
    std::uint8_t byte() { return m_offset < m_size ? m_data[m_offset++] : 0; }
    std::int64_t integer() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value = value << 8 | byte();
        return static_cast<std::int64_t>(value);
    }
    std::string bytes() {
        const std::size_t length = std::min<std::size_t>(byte(), m_size - std::min(m_offset, m_size));
        std::string text(reinterpret_cast<const char*>(m_data + m_offset), length);
        m_offset += length;
        return text;
    }

private:
    const std::uint8_t* m_data; // the fuzzer's bytes
    std::size_t m_size;         // their count
    std::size_t m_offset = 0;   // next byte to read
};

const struct {
    const char* name;
    int columns; // Row included
} kTables[] = {{"User", 4}, {"GameData", 6}, {"Option", 6}, {"Explo", 6}, {"Stage", 5}, {"Tribute", 5}, {"UUID", 2}};

// Binds one value of a type chosen by the input: NULL, a small or any integer, a real, text or a blob.
void bindValue(sqlite3_stmt* stmt, int index, Input& in) {
    switch (in.byte() % 6) {
    case 0: sqlite3_bind_null(stmt, index); break;
    case 1: sqlite3_bind_int(stmt, index, static_cast<std::int8_t>(in.byte())); break;
    case 2: sqlite3_bind_int64(stmt, index, in.integer()); break;
    case 3: {
        const std::int64_t bits = in.integer();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        sqlite3_bind_double(stmt, index, value);
        break;
    }
    case 4: {
        const std::string text = in.bytes();
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const std::string blob = in.bytes();
        sqlite3_bind_blob(stmt, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

struct Setup {
    std::string folder; // the writable folder of this fuzzing process
    sqlite3* raw = nullptr;

    Setup() {
        engine::setLogSink([](std::string_view) {});
        // A memory-backed folder where there is one: every update is a synced write.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "qm-fuzz-db-XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
        engine::FileUtils::getInstance().setWritablePath(folder);
        SQLite3Manager::getInstance()->initSQLite3Manager();
        sqlite3_open((folder + "/" + SQLite3Manager::kDatabaseFile).c_str(), &raw);
    }
    ~Setup() {
        sqlite3_close(raw);
        SQLite3Manager::getInstance()->closeDatabase();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    Input in(data, size);
    for (const auto& table : kTables) {
        sqlite3_exec(setup.raw, (std::string("DELETE FROM ") + table.name + ";").c_str(), nullptr, nullptr, nullptr);
    }
    // Rows of any table with any values, the row number included.
    while (!in.empty()) {
        const auto& table = kTables[in.byte() % std::size(kTables)];
        std::string sql = std::string("INSERT OR REPLACE INTO ") + table.name + " VALUES (?";
        for (int c = 1; c < table.columns; ++c) sql += ", ?";
        sql += ");";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(setup.raw, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) break;
        for (int c = 1; c <= table.columns; ++c) bindValue(stmt, c, in);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
    }
    // The start-up chain's database step (first-run test, completion, every load), then each update.
    SQLite3Manager* db = SQLite3Manager::getInstance();
    db->initSQLite3Manager();
    db->UpdateUserData();
    db->UpdateGameData();
    db->UpdateOptionData();
    db->UpdateExploData();
    db->UpdateStageData(WorldMapMgr::getInstance()->stageInfo[247]);
    db->UpdateTributeData(WorldMapMgr::getInstance()->continentTribute[11]);
    db->LoadUUIDData();
    return 0;
}
