// The bot's frame on the host.
#include "BotRun.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "JavaSide.h"

namespace bot {

// Carries the bot through each frame: beforeFrame fetches the view text, parses it into a Sight,
// gives it to the player, then lets the hands play their gestures through this object's own
// Fingers overrides to the Java side. The errands built here write through two callbacks into
// m_errandNotes and m_pictures, which beforeFrame and takePictures empty. Flags and status left by
// the last beforeFrame decide the exit code, so finish belongs after the last frame.
BotRun::BotRun(host::JavaSide& java, const BotOptions& options, std::FILE* terminal)
    : m_java(java), m_options(options), m_terminal(terminal), m_player([&] {
          Player::Options o;
          o.seed = options.seed;
          o.untilStage = options.untilStage;
          o.stuckFrames = options.stuckFrames;
          return o;
      }()) {
    // The callbacks and the errands' cloud both hold this object, so it must stay at its address
    // while the player keeps the errands. They append to vectors, which are all constructed by the
    // time this body runs.
    for (auto& errand : makeErrands(options.seed, *this,
                                    {[this](const std::string& line) { m_errandNotes.push_back(line); },
                                     [this](const std::string& name) { m_pictures.push_back(name); }})) {
        // An empty list lets every errand in. The filter runs after makeErrands has dealt out the
        // seeds, so leaving one errand out does not change the seed of another.
        if (options.errands.empty() || std::find(options.errands.begin(), options.errands.end(), errand->name()) != options.errands.end()) {
            m_player.addErrand(std::move(errand));
        }
    }
}

bool BotRun::beforeFrame(long frame) {
    if (!m_java.botView(m_text)) {
        std::fprintf(m_terminal, "quillmarch: bot: the game library gives no screen view: %s\n", m_java.lastError().c_str());
        m_noView = true;
        return false;
    }
    // QM_BOT_TRACE=N prints what the bot sees every N frames (for working on the bot).
    static const long trace = std::getenv("QM_BOT_TRACE") ? std::atol(std::getenv("QM_BOT_TRACE")) : 0;
    // The variable is read once, on the first call that gets here. Text that is not a number gives
    // 0, which turns the trace off and also keeps the modulo from dividing by zero; 60 prints
    // frames 0, 60, 120.
    if (trace > 0 && frame % trace == 0) std::fprintf(m_terminal, "quillmarch: bot: frame %ld sees:\n%s", frame, m_text.c_str());
    const Sight sight = Sight::parse(m_text);
    m_screen = sight.screen;
    m_inBattle = sight.inBattle() && sight.value("battleOver") == 0;
    // A game that could not rely on its database, data sheet or texts is not played on: its
    // progress would be judged on safe defaults, and nothing it saves could be trusted.
    for (const std::string& line : sight.other) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the 6 below skips "fault " itself. The loop runs on after a hit, so every fault
        // line is printed before the return.
        if (line.rfind("fault ", 0) != 0) continue;
        std::fprintf(m_terminal, "quillmarch: bot: the game cannot go on: %s\n", line.c_str() + 6);
        m_fault = true;
    }
    if (m_fault) return false;
    m_status = m_player.frame(sight, m_hands);
    // Notes go out before the status is checked, so the lines of the frame that ends the run are
    // printed and logged too.
    for (const std::string& line : m_player.takeNotes()) std::fprintf(m_terminal, "quillmarch: bot: frame %ld: %s\n", frame, line.c_str());
    for (const std::string& line : m_errandNotes) {
        std::fprintf(m_terminal, "quillmarch: bot: frame %ld: errand %s\n", frame, line.c_str());
        m_errandLog.push_back("frame " + std::to_string(frame) + ": " + line);
    }
    m_errandNotes.clear();
    // On the ending frame the hands are not run, so gestures queued in it never reach the game.
    if (m_status != Player::Status::Playing) return false;
    m_hands.frame(*this);
    return true;
}

std::string BotRun::shotFile() {
    const std::string what = m_player.takeShot();
    if (what.empty() || m_options.shotFolder.empty()) return "";
    char number[16];
    // The counter moves only when a name is really given, so the numbers have no gaps: the third
    // picture starts with 0002. Four padded digits keep the files in order by name.
    std::snprintf(number, sizeof number, "%04d", m_shots++);
    return m_options.shotFolder + "/" + number + "-" + what + ".png";
}

int BotRun::finish(bool framesRanOut) {
    const Report& report = m_player.report();
    if (!m_options.reportFile.empty()) {
        std::string error;
        if (!report.write(m_options.reportFile, error)) {
            std::fprintf(m_terminal, "quillmarch: bot: %s\n", error.c_str());
        } else if (!m_errandLog.empty()) {
            // The side trips after the stages' table, one line each, as the log has them.
            std::ofstream out(m_options.reportFile, std::ios::binary | std::ios::app);
            // Opened in append mode, so the table that report.write has just put in the file
            // stays.
            out << "errands:\n";
            for (const std::string& line : m_errandLog) out << line << '\n';
            if (!out) std::fprintf(m_terminal, "quillmarch: bot: cannot add the errands to %s\n", m_options.reportFile.c_str());
        }
        if (!m_times.screens().empty()) {
            std::ofstream out(m_options.reportFile, std::ios::binary | std::ios::app);
            out << "frames by screen:\n" << m_times.table();
            if (!out) std::fprintf(m_terminal, "quillmarch: bot: cannot add the frames by screen to %s\n", m_options.reportFile.c_str());
        }
    }
    // The frames by screen, a line each, for whoever reads the terminal (bench/campaign does).
    if (!m_times.screens().empty()) {
        const std::string table = m_times.table();
        size_t start = 0;
        while (start < table.size()) {
            const size_t end = table.find('\n', start);
            std::fprintf(m_terminal, "quillmarch: bot: frames %s\n", table.substr(start, end - start).c_str());
            // For "a\nbc" the first pass prints "a" and moves start to 2; the second finds no
            // newline, prints the rest and ends the loop. A closing newline gives no empty last
            // line.
            start = end == std::string::npos ? table.size() : end + 1;
        }
    }
    std::fprintf(m_terminal, "quillmarch: bot: %d stages won, %d lost; reached stage %d\n", report.won(), report.lost(),
                 m_player.progress().reachedStage);
    // These two come before the status because beforeFrame returned without asking the player, so
    // m_status is still that of an earlier frame.
    if (m_noView) return 4;
    if (m_fault) return 5;
    switch (m_status) {
    case Player::Status::Reached:
        std::fprintf(m_terminal, "quillmarch: bot: done: %s\n", m_player.why().c_str());
        return 0;
    case Player::Status::Stuck:
    case Player::Status::Failed:
        std::fprintf(m_terminal, "quillmarch: bot: %s\n", m_player.why().c_str());
        return 3;
    case Player::Status::Playing: break;
    }
    if (framesRanOut) std::fprintf(m_terminal, "quillmarch: bot: the frames ran out before the goal\n");
    // Still playing at the end gives 1 whether or not the frames ran out; the flag only adds the
    // line above.
    return 1;
}

void BotRun::down(int id, Point at) { m_java.touchBegin(id, at.x, at.y); }

void BotRun::move(int id, Point at) { m_java.touchMove(id, at.x, at.y); }

void BotRun::up(int id, Point at) { m_java.touchEnd(id, at.x, at.y); }

void BotRun::back() { m_java.backKey(); }

std::vector<std::string> BotRun::takePictures() {
    std::vector<std::string> names;
    names.swap(m_pictures);
    return names;
}

// False makes the cloud errand give up at once. True only means the request was made: the errand
// then waits for the game's message.
bool BotRun::save() { return m_java.cloudSave(); }

bool BotRun::restore(const std::string& userId) {
    return m_java.callJavaLater("qv.Fernhollow.Quillmarch", "startCloudRestore", {userId});
}

} // namespace bot
