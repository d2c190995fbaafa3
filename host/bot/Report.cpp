// The bot's per-stage lines and summary table.
#include "Report.h"

#include <cstdio>
#include <fstream>

namespace bot {

void Report::add(const StageResult& result) { m_results.push_back(result); }

std::string Report::line(const StageResult& r) {
    char text[160];
    // snprintf cuts the text to the buffer and ends it with a null, so a long line is shortened,
    // not overrun.
    std::snprintf(text, sizeof text, "stage %d %s in %.1f s, %d stars, %d gold (try %d)", r.stage, r.won ? "won" : "lost",
                  r.seconds, r.stars, r.gold, r.attempt);
    return text;
}

int Report::won() const {
    int n = 0;
    for (const StageResult& r : m_results) n += r.won ? 1 : 0;
    return n;
}

// Whatever is not won counts as lost, so the two counts add up to the number of results.
int Report::lost() const { return static_cast<int>(m_results.size()) - won(); }

std::string Report::summary() const {
    std::string out = "stage | result | seconds | stars | gold | try\n";
    double seconds = 0.0;
    int stars = 0, gold = 0;
    char row[120];
    // A retried stage has a row for each try, and lost tries add their seconds too: 40.0 s won and
    // 20.0 s lost total 60.0 s.
    for (const StageResult& r : m_results) {
        std::snprintf(row, sizeof row, "%d | %s | %.1f | %d | %d | %d\n", r.stage, r.won ? "won" : "lost", r.seconds, r.stars,
                      r.gold, r.attempt);
        out += row;
        seconds += r.seconds;
        stars += r.stars;
        gold += r.gold;
    }
    std::snprintf(row, sizeof row, "total: %zu played, %d won, %d lost, %.1f s, %d stars, %d gold\n", m_results.size(), won(),
                  lost(), seconds, stars, gold);
    out += row;
    return out;
}

bool Report::write(const std::string& file, std::string& error) const {
    // Replaces an earlier report; binary mode keeps the line ends as written.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << summary();
    // Closing flushes what is still buffered, so the check comes after it: a failed open, write or
    // flush all show there. `error` is left alone on success.
    out.close();
    if (!out) {
        error = "cannot write the bot report " + file;
        return false;
    }
    return true;
}

} // namespace bot
