// The host's Java storm: Java threads call every Java-side export at random, odd values included,
// while the game plays its tutorial battle; the game goes on and no call is lost to a missing
// export or a failed call.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "HostRun.h"

namespace {

using qmtest::HostResult;

// Every export the storm calls (tests/jni ties this list to the Java side's natives).
const char* const kExports[] = {
    "BackBtn", "Ex.BackBtn", "GoLoading", "AdsEnd", "Ex.AdsEnd", "setRewardedVideoAdReward", "setRewardedCanceled",
    "CashResultCallFuntion", "Ex.CashResultCallFuntion", "ReturnInapFail", "Ex.ReturnInapFail",
    "nativeUpdateDownloadState", "nativeSetGoNextScene", "Agreed", "SetUserID", "RecvUserData", "RecvGameData",
    "RecvOptionData", "RecvExploData", "RecvStageData", "RecvTributeData", "SuccessSaveGameData",
    "SuccessLoadGameData", "nativeTouchesBegin", "nativeTouchesEnd", "nativeTouchesMove", "nativeTouchesCancel",
};

// The storm's closing line, "storm: total N NAME N ...", as name -> count.
std::map<std::string, long> stormCounts(const std::string& output) {
    std::map<std::string, long> counts;
    const size_t at = output.find("quillmarch: storm: ");
    if (at == std::string::npos) return counts;
    std::istringstream in(output.substr(at + 19, output.find('\n', at) - at - 19));
    std::string name;
    long n = 0;
    while (in >> name >> n) counts[name] = n;
    return counts;
}

TEST(HostStorm, FourJavaThreadsCallEveryExportDuringTheTutorialBattle) {
    qmtest::HostRunner host;
    qmtest::HostOptions options;
    options.frames = 800;
    options.seed = 7;
    options.clock = "2026-12-01 10:00:00";
    // Each cloud row the storm sends is saved at once: a lighter storm keeps the frames going.
    options.java = {"stormPauseMicros=20000"};
    options.script = "320 tap 568 320\n"   // touch-to-start: into the tutorial battle
                     "400 storm 4\n"
                     "480 drag 290 400 900 180 30\n"
                     "600 back\n"
                     "760 storm 0\n";
    const HostResult result = host.run(options);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto counts = stormCounts(result.output);
    ASSERT_FALSE(counts.empty()) << result.output;
    for (const char* name : kExports) {
        const auto found = counts.find(name);
        EXPECT_TRUE(found != counts.end() && found->second > 0) << name << " was never called";
    }
    // How many calls fit in the storm's frames depends on how fast the machine draws them (a fast
    // machine makes a few hundred): every export called, and most more than once, is what counts.
    EXPECT_GE(counts["total"], static_cast<long>(2 * std::size(kExports)));
    // Every call reached an export and returned; the game took the odd values with its own lines.
    EXPECT_FALSE(result.logged("unbound export")) << result.log;
    EXPECT_FALSE(result.logged("storm call failed")) << result.log;
    EXPECT_TRUE(result.logged("nativeTouchesBegin: touch")); // odd touches are dropped with a line
    EXPECT_TRUE(result.logged("=== Push Back Btn."));
    // The battle was built before the storm began.
    EXPECT_TRUE(result.logged("SceneChange"));
}

TEST(HostStorm, OnlyTheNamedExportsAreCalledAndAnUnknownNameStopsTheRunBeforeItStarts) {
    qmtest::HostRunner host;
    qmtest::HostOptions options;
    options.frames = 120;
    options.seed = 3;
    options.java = {"stormExports=BackBtn,SetUserID", "stormPauseMicros=0"};
    options.extra = "--java-storm 2";
    const HostResult result = host.run(options);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto counts = stormCounts(result.output);
    EXPECT_GT(counts["BackBtn"], 0);
    EXPECT_GT(counts["SetUserID"], 0);
    counts.erase("BackBtn");
    counts.erase("SetUserID");
    counts.erase("total");
    EXPECT_TRUE(counts.empty()) << result.output;

    options.java = {"stormExports=NoSuchExport"};
    const HostResult refused = host.run(options);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.output.find("the Java storm did not start"), std::string::npos) << refused.output;
}

} // namespace
