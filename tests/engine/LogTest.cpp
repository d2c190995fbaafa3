// The log's capture sink and the log-only assertion line.
#include <gtest/gtest.h>

#include "engine/base/Log.h"

TEST(Log, CaptureCollectsFormattedLinesAndRestoresPreviousSink) {
    std::vector<std::string> outer;
    engine::LogSink previous = engine::setLogSink([&](std::string_view line) { outer.emplace_back(line); });
    {
        engine::LogCapture capture;
        engine::log("SceneChange %d %s", 229, "SCENE_STATE_WORLDMAP");
        engine::log("trailing newline is dropped\n");
        ASSERT_EQ(capture.lines().size(), 2u);
        EXPECT_EQ(capture.lines()[0], "SceneChange 229 SCENE_STATE_WORLDMAP");
        EXPECT_EQ(capture.lines()[1], "trailing newline is dropped");
        EXPECT_TRUE(outer.empty());
    }
    engine::log("after");
    engine::setLogSink(std::move(previous));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "after");
}

TEST(Log, LongLinesAreNotCut) {
    engine::LogCapture capture;
    std::string big(5000, 'x');
    engine::log("%s|", big.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].size(), 5001u);
}

TEST(Log, LogOnlyAssertionPrintsMessageFunctionAndLineThenGoesOn) {
    engine::LogCapture capture;
    int reached = 0;
    ENGINE_LOG_ASSERT(false, "loadFile no bytes");
    reached = 1;
    EXPECT_EQ(reached, 1);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].rfind("loadFile no bytes function:TestBody line:", 0), 0u) << capture.lines()[0];
}
