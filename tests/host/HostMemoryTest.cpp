// A long unpaced headless run of the real host keeps its resident size flat: every frame is
// retired although no window shows it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

} // namespace
