// kill_restart: plays the host on one data folder and kills it with SIGKILL at seeded moments, checking
// the saved progress after every kill and the load after every restart; prints the figures.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "KillRestart.h"

namespace {

const char* kUsage =
    "usage: kill_restart --folder DIR [--kills N] [--seed S] [--random-percent P] [--quota Q]\n"
    "                    [--timeout-ms T] [--random-max-ms R] [--aims NAME,NAME...]\n"
    "                    [--campaign LAST] [--draw-every N] [--host PROGRAM]\n"
    "                    (--bot SEED [--bot-until STAGE] | --script FILE --frames N)\n"
    "  Starts the host on DIR/data again and again, killing it at the moments of a schedule drawn\n"
    "  from S (the log lines before the game's saves, or random times), and checks the saved\n"
    "  progress after each kill. While a moment was hit fewer than Q times, a run aimed at a moment\n"
    "  is killed at the first such moment that comes; a moment that does not come within T ms falls\n"
    "  back to a kill then; a random kill falls within R ms of a start. Run I plays --bot SEED+I,\n"
    "  with only the errands that lead to the moments its kill waits for (all at a random kill).\n"
    "  --aims fixes the first kills' moments (\"random\" for a random time).\n"
    "  --campaign LAST spreads the kills over the campaign: a run aimed at a stage's moment or at a\n"
    "  random time first plays a drawn stretch of stages, and once the kills are made a last run\n"
    "  plays on until the reached stage is LAST (248: every stage won). --draw-every N is passed to\n"
    "  the host (only every Nth frame drawn); --host runs another host program (a Release build's).\n"
    "  Exit 0 when no fault was found, 1 when one was, 2 on a bad command.\n";

} // namespace

// Options that are not given keep the values killrun::Options starts with, apart from the host
// program and environment set here. The parsed strings stay in this function because the player
// below reads them for each run.
int main(int argc, char** argv) {
    killrun::Options options;
    options.hostProgram = QM_HOST_PROGRAM;
    // The two macros are string literals from the build. Leak checking is on, so a run that ends
    // by itself can still report a leak, while print_suppressions=0 keeps the list of matched
    // suppressions out of the output.
    options.environment = {"ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1",
                           std::string("LSAN_OPTIONS=suppressions=") + QM_LSAN_SUPPRESSIONS + ":print_suppressions=0"};
    std::string bot, botUntil, script, frames, drawEvery;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Moves i onto the value, so each branch must test hasValue first: && stops before the
        // call when nothing follows. With --kills as the last argument, hasValue is false, no
        // branch takes it, and it ends in the error below with exit 2.
        auto value = [&] { return std::string(argv[++i]); };
        if (arg == "--folder" && hasValue) options.folder = value();
        else if (arg == "--kills" && hasValue) options.kills = std::atoi(value().c_str());
        else if (arg == "--seed" && hasValue) options.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (arg == "--random-percent" && hasValue) options.randomPercent = std::atoi(value().c_str());
        else if (arg == "--quota" && hasValue) options.quota = std::atoi(value().c_str());
        else if (arg == "--random-max-ms" && hasValue) options.randomMaxMs = std::atoi(value().c_str());
        else if (arg == "--timeout-ms" && hasValue) options.momentTimeoutMs = std::atoi(value().c_str());
        else if (arg == "--campaign" && hasValue) options.campaignEnd = std::atoi(value().c_str());
        else if (arg == "--draw-every" && hasValue) drawEvery = value();
        else if (arg == "--host" && hasValue) options.hostProgram = value();
        else if (arg == "--aims" && hasValue) {
            // Splits at commas only, so names may hold spaces: "first-run writes,random" gives two
            // aims, in the order the kills take them. The names are not checked here.
            std::istringstream list(value());
            std::string name;
            while (std::getline(list, name, ',')) options.aims.push_back(name);
        } else if (arg == "--bot" && hasValue) bot = value();
        else if (arg == "--bot-until" && hasValue) botUntil = value();
        else if (arg == "--script" && hasValue) script = value();
        else if (arg == "--frames" && hasValue) frames = value();
        else {
            std::fprintf(stderr, "kill_restart: %s is not an option here\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    // The two empty() results are equal when both --bot and --script are given or neither is, so
    // exactly one of them has to be there.
    if (options.folder.empty() || options.kills <= 0 || (bot.empty() == script.empty())) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    // Captures by reference, which holds because killrun::run is called while main's strings still
    // live. The progress is ignored: a run's arguments depend on its index alone.
    options.player = [&](int index, const killrun::Progress&) {
        // Each run gets its own repeatable game seed, separate from --seed: index 3 gives 10.
        std::vector<std::string> args = {"--headless", "--fixed-dt", "--seed", std::to_string(7 + index)};
        if (!drawEvery.empty()) args.insert(args.end(), {"--draw-every", drawEvery});
        if (!bot.empty()) {
            // The bot's seed moves with the run as well, so --bot 100 plays seed 103 at index 3.
            args.insert(args.end(), {"--bot", std::to_string(std::strtoull(bot.c_str(), nullptr, 10) + static_cast<unsigned>(index))});
            if (!botUntil.empty()) args.insert(args.end(), {"--bot-until", botUntil});
        } else {
            // --bot-until has no effect on a scripted run, which is bounded by its frames.
            args.insert(args.end(), {"--script", script, "--frames", frames});
        }
        return args;
    };
    options.errandsByAim = true;
    // Flushed line by line, because stdout into a pipe or file is buffered in blocks and a long
    // schedule would seem to stand still.
    options.progressLine = [](const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); };
    const killrun::Report report = killrun::run(options);
    std::printf("%s", report.summary().c_str());
    return report.faults.empty() ? 0 : 1;
}
