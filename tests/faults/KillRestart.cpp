// The kill-and-restart driver: host runs, seeded kills, the saved progress read from a copy and checked.
#include "KillRestart.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace killrun {

namespace {

constexpr const char* kDatabase = "QMV.Vexlo";

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of a file from `offset` on.
std::string fileTail(const std::string& path, std::size_t offset) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a query on the copy and calls `row` with each row's whole-number columns.
bool query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = std::string(sql) + ": " + sqlite3_errmsg(db);
        return false;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error = std::string(sql) + ": " + sqlite3_errmsg(db);
        return false;
    }
    return true;
}

int count(sqlite3* db, const char* table, std::string& error) {
    int n = -1;
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table + ";";
    query(db, sql.c_str(), [&](sqlite3_stmt* s) { n = sqlite3_column_int(s, 0); }, error);
    return n;
}

std::string join(const std::array<int, 4>& v, char separator) {
    return std::to_string(v[0]) + separator + std::to_string(v[1]) + separator + std::to_string(v[2]) + separator +
           std::to_string(v[3]);
}

// The number after `key` in `line` (from its first occurrence), or false.
bool numbersAfter(const std::string& line, const char* key, const char* format, int* a, int* b, int* c, int* d,
                  int* e) {
    const std::string::size_type at = line.find(key);
    if (at == std::string::npos) return false;
    const int wanted = (a != nullptr) + (b != nullptr) + (c != nullptr) + (d != nullptr) + (e != nullptr);
    return std::sscanf(line.c_str() + at, format, a, b, c, d, e) == wanted;
}

} // namespace

Progress Progress::firstRun() {
    Progress p;
    p.exists = true;
    p.integrity = "ok";
    p.userRows = p.gameRows = p.optionRows = p.exploRows = 1;
    p.stageRows = 248;
    p.tributeRows = 12;
    return p;
}

std::string Progress::loadedLine() const {
    const Progress& p = firstRunDone() ? *this : firstRun();
    int cleared = 0;
    int stars = 0;
    for (const auto& s : p.stages) {
        if (s[0] > 0) ++cleared;
        stars += s[1];
    }
    std::string tributesText;
    for (std::size_t c = 0; c < p.tributes.size(); ++c) {
        const auto& t = p.tributes[c];
        if (t[0] == 0 && t[1] == 0 && t[2] == 0 && t[3] == 0) continue;
        tributesText += " " + std::to_string(c) + ":" + join(t, '/');
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "SQLite3Manager: loaded stage %d, broccoli %d, dna %d, gold %d, type %d, stamina %d, %d stages "
                  "cleared with %d stars, tributes%s",
                  p.stage, p.broccoli, p.dna, p.gold, p.type, p.stamina, cleared, stars,
                  tributesText.empty() ? " none" : "");
    return std::string(text) + tributesText;
}

std::string Progress::digest() const {
    std::ostringstream out;
    out << "stage " << stage << " bro " << broccoli << " dna " << dna << " gold " << gold << " type " << type
        << " stamina " << stamina << " at " << join(staminaDate, '/');
    for (std::size_t s = 0; s < stages.size(); ++s) {
        if (stages[s] != std::array<int, 4>{}) out << " s" << s << "=" << join(stages[s], ',');
    }
    for (std::size_t c = 0; c < tributes.size(); ++c) {
        if (tributes[c] != std::array<int, 4>{}) out << " t" << c << "=" << join(tributes[c], '/');
    }
    return out.str();
}

Progress readProgress(const std::string& folder, const std::string& scratch) {
    Progress p;
    const fs::path source = fs::path(folder) / kDatabase;
    std::error_code ec;
    if (!fs::exists(source, ec)) return p;
    p.exists = true;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    const fs::path copy = fs::path(scratch) / kDatabase;
    fs::copy_file(source, copy, ec);
    if (ec) {
        p.error = "cannot copy the database: " + ec.message();
        return p;
    }
    // The journal a kill leaves beside the file belongs to it: the copy rolls it back as the game would.
    const fs::path journal = fs::path(folder) / (std::string(kDatabase) + "-journal");
    if (fs::exists(journal, ec)) fs::copy_file(journal, fs::path(scratch) / journal.filename(), ec);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        p.error = std::string("cannot open the copy: ") + (db ? sqlite3_errmsg(db) : "?");
        sqlite3_close(db);
        return p;
    }
    std::string error;
    query(db, "PRAGMA integrity_check;", [&](sqlite3_stmt* s) {
        if (p.integrity.empty()) p.integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }, error);
    int tables = 0;
    query(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('User', 'GameData', 'Option', "
              "'Explo', 'Stage', 'Tribute', 'UUID');",
          [&](sqlite3_stmt* s) { tables = sqlite3_column_int(s, 0); }, error);
    if (p.integrity == "ok" && tables > 0 && tables < 7) {
        p.error = "only " + std::to_string(tables) + " of the 7 tables were made";
    } else if (p.integrity == "ok" && tables == 7) {
        p.userRows = count(db, "User", error);
        p.gameRows = count(db, "GameData", error);
        p.optionRows = count(db, "Option", error);
        p.exploRows = count(db, "Explo", error);
        p.stageRows = count(db, "Stage", error);
        p.tributeRows = count(db, "Tribute", error);
        query(db, "SELECT Bro, Dna, Gold, Stage, Lv FROM GameData ORDER BY Row;", [&](sqlite3_stmt* s) {
            p.broccoli = sqlite3_column_int(s, 0);
            p.dna = sqlite3_column_int(s, 1);
            p.gold = sqlite3_column_int(s, 2);
            p.stage = sqlite3_column_int(s, 3);
            p.type = sqlite3_column_int(s, 4);
        }, error);
        query(db, "SELECT Stamina, StaminaDateY, StaminaDateM, StaminaDateD, StaminaDateH FROM Explo ORDER BY Row;",
              [&](sqlite3_stmt* s) {
                  p.stamina = sqlite3_column_int(s, 0);
                  for (int i = 0; i < 4; ++i) p.staminaDate[static_cast<std::size_t>(i)] = sqlite3_column_int(s, i + 1);
              },
              error);
        query(db, "SELECT Row, Time, Star, LastTime, LastStar FROM Stage ORDER BY Row;", [&](sqlite3_stmt* s) {
            const int row = sqlite3_column_int(s, 0);
            if (row < 0 || row >= 248) return;
            for (int i = 0; i < 4; ++i) p.stages[static_cast<std::size_t>(row)][static_cast<std::size_t>(i)] = sqlite3_column_int(s, i + 1);
        }, error);
        query(db, "SELECT Row, Year, Mon, Day, Hour FROM Tribute ORDER BY Row;", [&](sqlite3_stmt* s) {
            const int row = sqlite3_column_int(s, 0);
            if (row < 0 || row >= 12) return;
            for (int i = 0; i < 4; ++i) p.tributes[static_cast<std::size_t>(row)][static_cast<std::size_t>(i)] = sqlite3_column_int(s, i + 1);
        }, error);
    }
    if (p.integrity.empty() && error.empty()) error = "integrity_check gave no row";
    if (p.error.empty()) p.error = error;
    sqlite3_close(db);
    return p;
}

std::vector<std::string> checkProgress(const Progress& p) {
    std::vector<std::string> problems;
    if (!p.exists) return problems;
    if (!p.error.empty()) problems.push_back("the database cannot be read: " + p.error);
    if (p.integrity != "ok") {
        problems.push_back("integrity_check: " + p.integrity);
        return problems;
    }
    const bool none = p.userRows == 0 && p.gameRows == 0 && p.optionRows == 0 && p.exploRows == 0 &&
                      p.stageRows == 0 && p.tributeRows == 0;
    const bool whole = p.userRows == 1 && p.gameRows == 1 && p.optionRows == 1 && p.exploRows == 1 &&
                       p.stageRows == 248 && p.tributeRows == 12;
    if (!none && !whole) {
        problems.push_back("first-run rows in part: User " + std::to_string(p.userRows) + ", GameData " +
                           std::to_string(p.gameRows) + ", Option " + std::to_string(p.optionRows) + ", Explo " +
                           std::to_string(p.exploRows) + ", Stage " + std::to_string(p.stageRows) + ", Tribute " +
                           std::to_string(p.tributeRows));
    }
    if (!whole) return problems;
    if (p.broccoli < 0 || p.dna < 0 || p.gold < 0) problems.push_back("a resource below 0: " + p.digest());
    if (p.stage < 0 || p.stage > 248) problems.push_back("reached stage " + std::to_string(p.stage));
    if (p.type < 1 || p.type > 45) problems.push_back("unit type " + std::to_string(p.type));
    if (p.stamina < 0 || p.stamina > 5) problems.push_back("stamina " + std::to_string(p.stamina));
    for (std::size_t s = 0; s < p.stages.size(); ++s) {
        const auto& row = p.stages[s];
        if (row[1] < 0 || row[1] > 3 || row[3] < 0 || row[3] > 3 || row[0] < 0 || row[2] < 0) {
            problems.push_back("stage row " + std::to_string(s) + " out of range: " + join(row, ','));
        }
        // The reached stage rises only by a win of the newest stage, saved with that stage's record:
        // every stage below it is cleared, and none at or beyond it.
        if (row[0] > 0 && static_cast<int>(s) >= p.stage) {
            problems.push_back("stage " + std::to_string(s) + " cleared but the reached stage is " +
                               std::to_string(p.stage));
        }
        if (row[0] <= 0 && static_cast<int>(s) < p.stage) {
            problems.push_back("stage " + std::to_string(s) + " lies below the reached stage " +
                               std::to_string(p.stage) + " but has no record: its win was kept, its result lost");
        }
    }
    return problems;
}

std::vector<WriteGroup> loggedWrites(const std::string& log) {
    std::vector<WriteGroup> groups;
    // Lines that open a group of writes the game must commit together, and how many writes it holds.
    const std::pair<const char*, int> openers[] = {
        {"PopupIngameResult: saving stage", 2},
        {"WorldMapLayer: tribute of continent", 2},
        {"ExplorationScene: exploration paid", 2},
    };
    int open = 0; // writes the open group still waits for
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        bool opened = false;
        for (const auto& [text, writes] : openers) {
            if (line.find(text) != std::string::npos) {
                groups.push_back({text, {}, static_cast<std::size_t>(writes), ""});
                open = writes;
                opened = true;
            }
        }
        if (opened) continue;
        if (line.find("SQLite3Manager: writing the first-run rows") != std::string::npos) {
            groups.push_back({"first run", {Write{Write::Kind::FirstRun, {}}}, 1, ""});
            open = 0;
            continue;
        }
        if (line.find("SQLite3Manager: saving all the progress") != std::string::npos) {
            groups.push_back({"restore", {Write{Write::Kind::Restore, {}}}, 1, ""});
            open = -1; // the restore's own row writes follow, up to the restart's load
            continue;
        }
        if (open == -1 && line.find("SQLite3Manager: loaded") != std::string::npos) {
            groups.back().loaded = line.substr(line.find("SQLite3Manager: loaded"));
            open = 0;
            continue;
        }
        Write w{Write::Kind::GameData, {}};
        auto& v = w.values;
        if (numbersAfter(line, "SQLite3Manager: GameData", "SQLite3Manager: GameData broccoli %d, dna %d, gold %d, stage %d, type %d",
                         &v[0], &v[1], &v[2], &v[3], &v[4])) {
            w.kind = Write::Kind::GameData;
        } else if (numbersAfter(line, "SQLite3Manager: Stage ", "SQLite3Manager: Stage %d time %d, stars %d, last time %d, last stars %d",
                                &v[0], &v[1], &v[2], &v[3], &v[4])) {
            w.kind = Write::Kind::Stage;
        } else if (numbersAfter(line, "SQLite3Manager: Tribute ", "SQLite3Manager: Tribute %d at %d/%d/%d/%d", &v[0], &v[1],
                                &v[2], &v[3], &v[4])) {
            w.kind = Write::Kind::Tribute;
        } else if (numbersAfter(line, "SQLite3Manager: Explo stamina", "SQLite3Manager: Explo stamina %d at %d/%d/%d/%d",
                                &v[0], &v[1], &v[2], &v[3], &v[4])) {
            w.kind = Write::Kind::Explo;
        } else {
            continue;
        }
        if (open == -1) {
            groups.back().writes.push_back(w); // a row the restore writes
            continue;
        }
        if (open > 0) {
            groups.back().writes.push_back(w);
            --open;
        } else {
            groups.push_back({"", {w}, 1, ""});
        }
    }
    return groups;
}

namespace {

void apply(Progress& p, const Write& w) {
    const auto& v = w.values;
    switch (w.kind) {
    case Write::Kind::GameData:
        p.broccoli = v[0];
        p.dna = v[1];
        p.gold = v[2];
        p.stage = v[3];
        p.type = v[4];
        break;
    case Write::Kind::Stage:
        if (v[0] >= 0 && v[0] < 248) p.stages[static_cast<std::size_t>(v[0])] = {v[1], v[2], v[3], v[4]};
        break;
    case Write::Kind::Tribute:
        if (v[0] >= 0 && v[0] < 12) p.tributes[static_cast<std::size_t>(v[0])] = {v[1], v[2], v[3], v[4]};
        break;
    case Write::Kind::Explo:
        p.stamina = v[0];
        p.staminaDate = {v[1], v[2], v[3], v[4]};
        break;
    case Write::Kind::FirstRun:
        p = Progress::firstRun();
        break;
    case Write::Kind::Restore:
        break;
    }
}

} // namespace

std::vector<std::string> checkCommitted(const Progress& before, const Progress& after,
                                        const std::vector<WriteGroup>& groups) {
    std::vector<std::string> problems;
    if (!after.firstRunDone() || after.integrity != "ok") return problems;
    Progress state = before.firstRunDone() ? before : Progress();
    Progress beforeLast = state;
    std::vector<std::string> inside; // digests of states inside a group: never to be found on disk
    bool lastWhole = true; // the last group logged all its writes before the kill
    for (const WriteGroup& g : groups) {
        beforeLast = state;
        if (g.what == "restore") {
            // The restore writes what the bot saved just before: the progress as it stands.
            Progress restored = state;
            for (const Write& w : g.writes) apply(restored, w);
            if (restored.digest() != state.digest()) {
                problems.push_back("a restore of the save just made writes other progress:\n  saved    " +
                                   state.digest() + "\n  restored " + restored.digest());
            }
            if (!g.loaded.empty() && g.loaded != state.loadedLine()) {
                problems.push_back("the restart after a restore loaded\n  " + g.loaded + "\nbut the save held\n  " +
                                   state.loadedLine());
            }
            lastWhole = true;
            continue;
        }
        for (std::size_t i = 0; i < g.writes.size(); ++i) {
            apply(state, g.writes[i]);
            if (i + 1 < g.expected) inside.push_back(state.digest());
        }
        lastWhole = g.writes.size() >= g.expected;
    }
    const std::string found = after.digest();
    if ((lastWhole && found == state.digest()) || found == beforeLast.digest()) return problems;
    for (const std::string& half : inside) {
        if (half == found) {
            problems.push_back("half of a save that must be whole was committed: " + found);
            return problems;
        }
    }
    problems.push_back("the saved progress is neither the last save nor the one before it:\n  found   " + found +
                       "\n  last    " + state.digest() + "\n  before  " + beforeLast.digest());
    return problems;
}

const std::vector<Moment>& campaignMoments() {
    static const std::vector<Moment> moments = {
        {"first-run writes", "SQLite3Manager: writing the first-run rows", 0, 3000, "", false, 0},
        // The win is logged before the result pop-up opens; its result is saved once the pop-up's
        // success animation has ended, some frames later (20 to 70 ms on a Release host drawing
        // every 30th frame).
        {"a win before its result", "GAMEINFO_MGR->getDoStage() =", 0, 20000, "", true, 0},
        {"stage result", "PopupIngameResult: saving stage", 0, 600, "", true, 0},
        // A tribute comes from a cleared continent: the tutorial's is the first.
        {"tribute grant", "WorldMapLayer: tribute of continent", 0, 600, "tribute", false, 5},
        {"evolution payment", "SubMenuEvolution: attempt", 0, 600, "shop,evolution", false, 0},
        {"exploration payment", "ExplorationScene: exploration paid", 0, 600, "exploration", false, 0},
        {"cloud restore", "SQLite3Manager: saving all the progress", 0, 1000, "cloud", false, 0},
    };
    return moments;
}

std::string Report::summary() const {
    std::ostringstream out;
    out << "runs " << runs << ", kills " << kills << ", restarts " << restarts << ", ended on their own "
        << endedOnTheirOwn << ", random kills " << randomKills << ", moments missed " << timeouts
        << ", loads checked " << loadsChecked << ", stopped from outside " << stoppedFromOutside << ", faults "
        << faults.size() << "\n";
    out << "  kills inside a write (a hot journal left): " << insideWrites << "\n";
    out << "  kills after a win, before its result was saved: " << winsUnsaved << "\n";
    out << "  reached stage at the end: " << last.stage << "\n";
    for (const auto& [name, n] : momentsHit) {
        const auto inside = insideByMoment.find(name);
        out << "  moment " << name << ": " << n << " (inside a write "
            << (inside == insideByMoment.end() ? 0 : inside->second) << ")\n";
    }
    for (const std::string& f : faults) out << "  FAULT " << f << "\n";
    out << "  last saved: " << last.digest() << "\n";
    return out.str();
}

namespace {

// "YYYY-MM-DD HH:MM:SS" + hours.
std::string clockPlus(const std::string& start, int hours) {
    std::tm t{};
    if (std::sscanf(start.c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec) != 6) {
        return start;
    }
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    const std::time_t seconds = timegm(&t) + static_cast<std::time_t>(hours) * 3600;
    std::tm out{};
    gmtime_r(&seconds, &out);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &out);
    return text;
}

// One host process in a group of its own, its log in a file.
class HostProcess {
public:
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, const std::string& output) {
        m_pid = fork();
        if (m_pid < 0) return false;
        if (m_pid == 0) {
            setpgid(0, 0);
            for (const std::string& setting : environment) {
                const std::string::size_type eq = setting.find('=');
                if (eq != std::string::npos) setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
            }
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                dup2(out, STDOUT_FILENO);
                dup2(out, STDERR_FILENO);
            }
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        setpgid(m_pid, m_pid);
        return true;
    }
    // Whether it still runs; `status` gets its exit status once it ended.
    bool running(int& status) {
        if (m_pid <= 0) return false;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            return false;
        }
        return true;
    }
    void kill() {
        if (m_pid <= 0) return;
        ::kill(-m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    ~HostProcess() { kill(); }

private:
    pid_t m_pid = -1; // the host's process id and group
};

} // namespace

Report run(const Options& options) {
    Report report;
    std::mt19937_64 random(options.seed);
    auto draw = [&](int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(random() % static_cast<std::uint64_t>(hi - lo + 1)); };
    const std::string data = (fs::path(options.folder) / "data").string();
    const std::string scratch = (fs::path(options.folder) / "copy").string();
    fs::create_directories(data);
    auto say = [&](const std::string& line) {
        if (options.progressLine) options.progressLine(line);
    };

    for (const Moment& moment : campaignMoments()) report.momentsHit[moment.name] = 0;
    Progress saved = readProgress(data, scratch);
    const bool spanning = options.campaignEnd > 0;
    const int maxRuns = options.maxRuns > 0 ? options.maxRuns : options.kills * 3;
    // With a campaign to span, the schedule ends when the last stage is won: past its kills it goes
    // on without killing.
    auto goingOn = [&] {
        if (spanning) return !saved.firstRunDone() || saved.stage < options.campaignEnd;
        return report.kills < options.kills;
    };
    for (int index = 0; goingOn() && index < maxRuns; ++index) {
        const std::string log = (fs::path(options.folder) / ("run-" + std::to_string(index) + ".log")).string();
        std::vector<std::string> args = options.player(index, saved);
        for (const std::string& a : {std::string("--data"), data, std::string("--log"), log,
                                     std::string("--clock"), clockPlus(options.clockStart, index)}) {
            args.push_back(a);
        }
        // What this kill aims at: one moment of the campaign (its first or a later occurrence), or a
        // random time after the start. A first run can only be aimed at while the folder has none.
        const std::vector<Moment>& moments = campaignMoments();
        const bool finishing = report.kills >= options.kills; // no kill: the run plays to the last stage
        std::string aim;
        if (finishing) {
            aim = "none";
        } else if (static_cast<std::size_t>(report.kills) < options.aims.size()) {
            aim = options.aims[static_cast<std::size_t>(report.kills)];
        } else if (options.quota > 0 && !saved.firstRunDone() && report.momentsHit[moments[0].name] < options.quota) {
            aim = moments[0].name; // a fresh folder's first-run writes come only until they are whole
        } else if (draw(0, 99) < options.randomPercent) {
            aim = "random";
        } else {
            // Drawn from the moments still short of the quota while there are any: those that come
            // early in a run (an errand on the first map) would otherwise keep the campaign from
            // reaching the later ones. Spanning a campaign, a stage's moments need a stage left to
            // win, a tribute a continent cleared.
            const std::size_t first = saved.firstRunDone() ? 1 : 0;
            auto possible = [&](const Moment& m) {
                if (!spanning) return true;
                if (m.stretch && saved.stage >= options.campaignEnd) return false;
                return m.fromStage <= saved.stage;
            };
            std::vector<std::string> choices;
            for (std::size_t m = first; m < moments.size(); ++m) {
                if (possible(moments[m]) && options.quota > 0 && report.momentsHit[moments[m].name] < options.quota) {
                    choices.push_back(moments[m].name);
                }
            }
            if (choices.empty()) {
                for (std::size_t m = first; m < moments.size(); ++m) {
                    if (possible(moments[m])) choices.push_back(moments[m].name);
                }
            }
            aim = choices.empty() ? "random" : choices[static_cast<std::size_t>(draw(0, static_cast<int>(choices.size()) - 1))];
        }
        const bool randomKill = aim == "random";
        const bool named = static_cast<std::size_t>(report.kills) < options.aims.size();
        int skip = named || finishing || aim == moments[0].name || spanning ? 0 : draw(0, 1);
        const int randomAtMs = draw(spanning ? 0 : 300, options.randomMaxMs);
        // The moments this run's kill may fall at: the drawn one and, under a quota, every moment
        // still short of it (a first run only while the folder has none). The first that comes is hit.
        // Spanning a campaign, only the drawn one: the others would cut its stretch of stages short.
        std::vector<const Moment*> targets;
        const Moment* aimed = nullptr;
        if (!randomKill && !finishing) {
            for (const Moment& moment : moments) {
                if (&moment == &moments[0] && saved.firstRunDone()) continue;
                if (moment.name == aim) aimed = &moment;
                const bool wanted = !named && !spanning && options.quota > 0 && report.momentsHit[moment.name] < options.quota;
                if (moment.name == aim || wanted) targets.push_back(&moment);
            }
        }
        if (targets.size() > 1) skip = 0;
        // The stretch of stages this run plays before its kill is armed: the kill waits until the
        // run's reached stage is `armAt`, so kills fall all along the campaign. Kill K of N is
        // planned near stage last x (K + 1) / N, give or take two; a campaign ahead of the plan
        // (errands' runs play on until their moment comes) is killed at its next stage.
        int armAt = -1;
        const int planned = static_cast<int>(static_cast<long long>(options.campaignEnd) * (report.kills + 1) /
                                             std::max(1, options.kills));
        if (spanning && !finishing && (randomKill || (aimed && aimed->stretch))) {
            armAt = std::min(options.campaignEnd - 1, std::max(saved.stage, planned + draw(-2, 2)));
            if (randomKill && armAt <= saved.stage) armAt = -1;
        }
        // An errand's run plays on until its moment comes; one that runs past the plan is killed
        // there instead, so the campaign's last stage is not won before the last kills.
        const int pastPlan = spanning && !finishing && armAt < 0 && !randomKill
                                 ? std::min(options.campaignEnd - 1, std::max(saved.stage, planned) + 3)
                                 : -1;
        if (options.errandsByAim && std::find(args.begin(), args.end(), "--bot") != args.end()) {
            std::vector<std::string> names;
            for (const Moment* moment : targets) {
                std::istringstream list(moment->errands);
                std::string name;
                while (std::getline(list, name, ',')) {
                    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
                }
            }
            std::string errands;
            for (const std::string& name : names) errands += (errands.empty() ? "" : ",") + name;
            // A stretch of stages is played with the errands a player keeps doing along the way.
            if (armAt >= 0 || finishing) errands = options.playOnErrands;
            if (!randomKill) args.insert(args.end(), {"--bot-errands", errands.empty() ? "none" : errands});
        }

        HostProcess host;
        const std::string output = (fs::path(options.folder) / ("run-" + std::to_string(index) + ".out")).string();
        if (!host.start(options.hostProgram, args, options.environment, output)) {
            report.faults.push_back("run " + std::to_string(index) + ": the host could not be started");
            break;
        }
        ++report.runs;
        if (index > 0) ++report.restarts;
        const auto started = std::chrono::steady_clock::now();
        auto armedAt = started; // when the kill was armed (the start, or the end of the stretch)
        bool armed = armAt < 0;
        int runStage = saved.stage; // the reached stage as this run's log tells it
        std::string text;
        std::size_t read = 0;
        bool killed = false;
        int status = 0;
        std::string hit;
        auto sinceMs = [](std::chrono::steady_clock::time_point from) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from).count();
        };
        while (host.running(status)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (finishing) {
                if (sinceMs(started) >= options.finishTimeoutMs) {
                    host.kill();
                    report.faults.push_back("run " + std::to_string(index) + ": the campaign did not end within " +
                                            std::to_string(options.finishTimeoutMs / 1000) + " s");
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (armed && randomKill && sinceMs(armedAt) >= randomAtMs) {
                host.kill();
                killed = true;
                hit = "random";
                break;
            }
            // A moment that does not come (or a stretch the bot cannot play) ends in a kill then.
            if (armed ? !randomKill && sinceMs(armedAt) >= options.momentTimeoutMs
                      : sinceMs(started) >= options.stretchTimeoutMs) {
                host.kill();
                killed = true;
                hit = "timeout";
                break;
            }
            if (randomKill && armed) continue;
            // What the log gained since the last look; only whole lines count.
            text += fileTail(log, read + text.size());
            const std::string::size_type end = text.rfind('\n');
            if (end == std::string::npos) continue;
            const std::string fresh = text.substr(0, end + 1);
            read += end + 1;
            text.erase(0, end + 1);
            std::istringstream lines(fresh);
            std::string line;
            const Moment* first = nullptr;
            while (!first && std::getline(lines, line)) {
                int b = 0, d = 0, g = 0, st = 0, t = 0;
                if (numbersAfter(line, "SQLite3Manager: GameData", "SQLite3Manager: GameData broccoli %d, dna %d, gold %d, stage %d, type %d",
                                 &b, &d, &g, &st, &t) ||
                    numbersAfter(line, "SQLite3Manager: loaded stage", "SQLite3Manager: loaded stage %d", &st, nullptr,
                                 nullptr, nullptr, nullptr)) {
                    runStage = std::max(runStage, st);
                }
                if (pastPlan >= 0 && runStage >= pastPlan) break;
                if (!armed && runStage >= armAt) {
                    armed = true;
                    armedAt = std::chrono::steady_clock::now();
                    continue; // a moment in the line that armed it (none do) is not this kill's
                }
                if (!armed || randomKill) continue;
                for (const Moment* moment : targets) {
                    if (line.find(moment->trigger) == std::string::npos) continue;
                    if (skip > 0) {
                        --skip; // this occurrence passes; a later one is the aim
                    } else {
                        first = moment;
                    }
                    break;
                }
            }
            if (!first && pastPlan >= 0 && runStage >= pastPlan) {
                host.kill();
                killed = true;
                hit = "timeout";
                break;
            }
            if (!first) continue;
            std::this_thread::sleep_for(std::chrono::microseconds(draw(first->minDelayUs, first->maxDelayUs)));
            host.kill();
            killed = true;
            hit = first->name;
            break;
        }
        if (killed) {
            ++report.kills;
            // A journal left beside the database: the kill cut a write short (the next open rolls it back).
            std::error_code journalError;
            const fs::path journal = fs::path(data) / (std::string(kDatabase) + "-journal");
            if (fs::exists(journal, journalError) && fs::file_size(journal, journalError) > 0) {
                ++report.insideWrites;
                ++report.insideByMoment[hit];
            }
            if (hit == "random") {
                ++report.randomKills;
            } else if (hit == "timeout") {
                ++report.timeouts;
            } else {
                ++report.momentsHit[hit];
            }
        }
        // A SIGTERM from outside the driver (the JVM's handler exits with 143): the run was stopped,
        // not ended by the game. Its saved state is checked like a kill's.
        const bool stoppedFromOutside = !killed && ((WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) ||
                                                    (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM));
        if (!killed && !stoppedFromOutside) ++report.endedOnTheirOwn;

        // A kill may cut the last line short: only whole lines are read.
        std::string runLog = fileText(log);
        runLog.erase(runLog.rfind('\n') == std::string::npos ? 0 : runLog.rfind('\n') + 1);
        // A kill after a win whose result was not saved yet: the window a win's save must not leave open.
        bool winUnsaved = false;
        if (killed) {
            const std::string::size_type win = runLog.rfind("GAMEINFO_MGR->getDoStage() =");
            winUnsaved = win != std::string::npos && runLog.find("PopupIngameResult: saving stage", win) == std::string::npos;
            if (winUnsaved) ++report.winsUnsaved;
        }
        const std::size_t faultsBefore = report.faults.size();
        const std::string tag = "run " + std::to_string(index) + " (" + (killed ? "killed: " + hit : "ended") + ")";
        // The restart loaded exactly what the last kill left.
        if (runLog.find("SQLite3Manager: loaded") != std::string::npos) {
            ++report.loadsChecked;
            const std::string expected = saved.loadedLine();
            std::istringstream lines(runLog);
            std::string line;
            while (std::getline(lines, line)) {
                if (line.find("SQLite3Manager: loaded") == std::string::npos) continue;
                if (line.find(expected) == std::string::npos) {
                    report.faults.push_back(tag + ": the start loaded\n  " + line + "\nbut the folder held\n  " +
                                            expected);
                }
                break; // later loads follow a restore
            }
        }
        const Progress now = readProgress(data, scratch);
        for (const std::string& p : checkProgress(now)) report.faults.push_back(tag + ": " + p);
        for (const std::string& p : checkCommitted(saved, now, loggedWrites(runLog))) {
            report.faults.push_back(tag + ": " + p);
        }
        if (stoppedFromOutside) {
            ++report.stoppedFromOutside;
        } else if (!killed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            report.faults.push_back(tag + ": the host ended with status " + std::to_string(status) + ":\n" +
                                    fileText(output).substr(0, 4000));
        }
        say(tag + (killed && fs::exists(fs::path(data) / (std::string(kDatabase) + "-journal")) ? " inside a write" : "") +
            (winUnsaved ? " after a win, before its result" : "") + ": " + now.digest());
        for (std::size_t f = faultsBefore; f < report.faults.size(); ++f) say("  FAULT " + report.faults[f]);
        saved = now;
    }
    // One more start, only as far as its load: the last kill's state must be what it loads.
    if (report.kills > 0) {
        const int index = report.runs;
        const std::string log = (fs::path(options.folder) / ("run-" + std::to_string(index) + ".log")).string();
        const std::string output = (fs::path(options.folder) / ("run-" + std::to_string(index) + ".out")).string();
        std::vector<std::string> args = options.player(index, saved);
        for (const std::string& a : {std::string("--data"), data, std::string("--log"), log, std::string("--clock"),
                                     clockPlus(options.clockStart, index)}) {
            args.push_back(a);
        }
        HostProcess host;
        if (host.start(options.hostProgram, args, options.environment, output)) {
            ++report.runs;
            ++report.restarts;
            const auto started = std::chrono::steady_clock::now();
            int status = 0;
            std::string line;
            while (host.running(status) && std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                const std::string text = fileText(log);
                const std::string::size_type at = text.find("SQLite3Manager: loaded");
                if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                    line = text.substr(at, text.find('\n', at) - at);
                    break;
                }
            }
            host.kill();
            if (line.empty()) {
                report.faults.push_back("the last start logged no load");
            } else {
                ++report.loadsChecked;
                if (line.find(saved.loadedLine()) == std::string::npos) {
                    report.faults.push_back("the last start loaded\n  " + line + "\nbut the folder held\n  " +
                                            saved.loadedLine());
                }
            }
        }
    }
    report.last = saved;
    return report;
}

} // namespace killrun
