// A long unpaced headless run of the real host keeps its resident size flat: every frame is
// retired although no window shows it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(HostMemory, TenThousandHeadlessFramesKeepTheResidentSizeFlatAfterFrameTwoThousand) {
    const fs::path dir = fs::temp_directory_path() / ("host-memory-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The sanitizer's quarantine of freed blocks would read as growth: it is off here, so what
    // grows is what the run keeps.
    const std::string command =
        "exec env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=0:quarantine_size_mb=0 '" QM_HOST_PROGRAM
        "' --headless --fixed-dt --frames 10000 --resident-every 1000 --seed 7 --clock '2026-01-01 12:00:00' --data '" +
        (dir / "data").string() + "' --log '" + (dir / "run.log").string() + "' > '" + (dir / "out.txt").string() +
        "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "out.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    std::map<long, long> residentAt; // frame -> kB
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        long frame = 0, kb = 0;
        if (std::sscanf(line.c_str(), "quillmarch: frame %ld resident %ld kB", &frame, &kb) == 2) residentAt[frame] = kb;
    }
    ASSERT_EQ(residentAt.size(), 10u) << output;
    ASSERT_TRUE(residentAt.count(1999)) << output;
    const long base = residentAt[1999];
    ASSERT_GT(base, 0);
    for (const auto& [frame, kb] : residentAt) {
        if (frame <= 1999) continue;
        EXPECT_LT(kb - base, 8 * 1024) << "frame " << frame << ": " << kb << " kB against " << base << " kB at frame 1999";
    }
    fs::remove_all(dir);
}

// The census line's figures that must repeat when the same screens come back.
struct Census {
    long textures = -1, glKb = -1, cached = -1, animationFiles = -1, mallocKb = -1;
    std::string pages; // rows used/storage and free places of every page
    bool operator==(const Census& o) const {
        return textures == o.textures && glKb == o.glKb && cached == o.cached && animationFiles == o.animationFiles &&
               pages == o.pages;
    }
};

std::ostream& operator<<(std::ostream& out, const Census& c) {
    return out << c.textures << " textures, " << c.glKb << " kB on the GL side, " << c.cached << " cached, pages ("
               << c.pages << "), " << c.animationFiles << " animation files";
}

Census parseCensus(const std::string& line) {
    Census c;
    if (auto at = line.find(" census textures "); at != std::string::npos)
        std::sscanf(line.c_str() + at, " census textures %ld gl %ld kB", &c.textures, &c.glKb);
    if (auto at = line.find("| pages "); at != std::string::npos) {
        const auto open = line.find('(', at), close = line.find(')', at);
        if (open != std::string::npos && close != std::string::npos) c.pages = line.substr(open + 1, close - open - 1);
    }
    if (auto at = line.find("| cached "); at != std::string::npos) std::sscanf(line.c_str() + at, "| cached %ld", &c.cached);
    if (auto at = line.find("| animation files "); at != std::string::npos)
        std::sscanf(line.c_str() + at, "| animation files %ld", &c.animationFiles);
    if (auto at = line.find("| malloc in use "); at != std::string::npos)
        std::sscanf(line.c_str() + at, "| malloc in use %ld", &c.mallocKb);
    return c;
}

TEST(HostMemory, ScreensLeftAndReachedAgainHoldTheSameTexturesEachTime) {
    // Two screens, each opened again and again through the game's own scene change: what the game
    // keeps for a screen it left (textures, page space, animation files, labels) must be what it
    // kept the first time, so a long campaign grows only with content it has not shown before.
    const fs::path dir = fs::temp_directory_path() / ("host-census-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream script(dir / "s.txt");
    for (int visit = 0; visit < 6; ++visit) script << 200 + visit * 400 << " open field\n" << 400 + visit * 400 << " open exploselect\n";
    script.close();
    const std::string command =
        "exec env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=0:quarantine_size_mb=0 '" QM_HOST_PROGRAM
        "' --headless --fixed-dt --frames 2600 --draw-every 4 --resident-every 200 --seed 7 --clock '2026-01-01 12:00:00' "
        "--script '" + (dir / "s.txt").string() + "' --census '" + (dir / "census.txt").string() + "' --data '" +
        (dir / "data").string() + "' --log '" + (dir / "run.log").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "out.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    std::map<long, Census> censusAt; // frame -> census
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        long frame = 0;
        if (std::sscanf(line.c_str(), "quillmarch: frame %ld census", &frame) == 1) censusAt[frame] = parseCensus(line);
    }
    ASSERT_EQ(censusAt.size(), 13u) << output;
    // Frame 599 + 800k shows the exploration selection a while after it came, 799 + 800k the field.
    for (long first : {599L, 799L}) {
        const Census& once = censusAt[first];
        ASSERT_GT(once.textures, 0) << output;
        ASSERT_FALSE(once.pages.empty()) << output;
        for (long frame = first + 800; frame < 2600; frame += 800) {
            EXPECT_EQ(censusAt[frame], once) << "frame " << frame << " against frame " << first;
            EXPECT_LT(censusAt[frame].mallocKb - once.mallocKb, 1024) << "frame " << frame << ": the allocator holds more";
        }
    }
    // The whole report names every texture; it is kept beside the run when the test fails.
    std::ifstream report(dir / "census.txt");
    const std::string census((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    EXPECT_NE(census.find("\npage "), std::string::npos) << census.substr(0, 2000);
    if (!HasFailure()) fs::remove_all(dir);
}

} // namespace
