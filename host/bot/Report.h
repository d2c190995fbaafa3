// The bot's report: one line per stage played (won or lost, battle seconds, stars, gold) and a
// summary table at the end.
#pragma once

#include <string>
#include <vector>

namespace bot {

struct StageResult {
    int stage = 0;
    bool won = false;
    double seconds = 0.0; // battle clock at the end
    int stars = 0;        // 0 when lost
    int gold = 0;         // gold the player gained from the result
    int attempt = 1;      // 1 for the first try at the stage in this run
};

class Report {
public:
    void add(const StageResult& result);
    const std::vector<StageResult>& results() const { return m_results; }

    // "stage 12 won in 48.2 s, 3 stars, 140 gold (try 1)"
    static std::string line(const StageResult& result);
    // The summary: a header, one row per stage, and the totals.
    std::string summary() const;
    // The summary to a file; false with `error` set when it cannot be written.
    bool write(const std::string& file, std::string& error) const;

    int won() const;
    int lost() const;

private:
    std::vector<StageResult> m_results; // in the order played
};

} // namespace bot
