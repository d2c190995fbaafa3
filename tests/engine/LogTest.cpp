// The log's capture sink and the log-only assertion line.
#include <gtest/gtest.h>

#include "engine/base/Log.h"

TEST(Log, CaptureCollectsFormattedLinesAndRestoresPreviousSink) {
    std::vector<std::string> outer;
    // Setting a sink hands back the previous one, which must be put back before the vector
    // captured here goes out of scope.
    engine::LogSink previous = engine::setLogSink([&](std::string_view line) { outer.emplace_back(line); });
    {
        // While this object lives it takes the lines in place of the outer sink. Its destructor
        // brings that sink back, so "after" arrives there.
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
    // The bar is the last character, so a length of 5001 shows that the end of the line arrived
    // too.
    engine::log("%s|", big.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].size(), 5001u);
}

TEST(Log, OutsideBytesArePrintedAsTextWithEveryOtherByteEscaped) {
    // The explicit length keeps the text behind the zero byte, where a plain literal would stop.
    // The bell literal is split because the letters b and e are hex digits and would join the
    // escape before them.
    const std::pair<std::string, std::string> cases[] = {
        {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J\x07" "bell", "\\x1b[2J\\x07bell"},           // a terminal's clear-screen and bell
        {"line\nnext\r\tend", "line\\nnext\\r\\tend"},
        {"back\\slash", "back\\\\slash"},                   // so an escape in the file reads apart
        {"\x7f", "\\x7f"},
        {"한글 かな", "한글 かな"},                             // whole UTF-8 characters stay
        {"\xc2\x9b", "\\xc2\\x9b"},                           // a C1 control (CSI) in UTF-8 form
        {"\xff\xfe<", "\\xff\\xfe<"},                         // broken UTF-8
        {"\xe2\x82", "\\xe2\\x82"},                           // a character cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                           // an overlong form
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                 // a surrogate
    };
    for (const auto& [bytes, shown] : cases) EXPECT_EQ(engine::printable(bytes), shown) << shown;
    // The limit counts the kept characters, not the dots: 300 become 256 plus "...". Text of
    // exactly the limit is left whole and gets no dots.
    EXPECT_EQ(engine::printable(std::string(300, 'x'), 256), std::string(256, 'x') + "...");
    EXPECT_EQ(engine::printable("abc", 3), "abc");
}

TEST(Log, LogOnlyAssertionPrintsMessageFunctionAndLineThenGoesOn) {
    engine::LogCapture capture;
    int reached = 0;
    // A failed log-only assertion neither stops the program nor leaves the function, so the
    // assignment after it must be reached.
    ENGINE_LOG_ASSERT(false, "loadFile no bytes");
    reached = 1;
    EXPECT_EQ(reached, 1);
    ASSERT_EQ(capture.lines().size(), 1u);
    // rfind with position 0 tests for a prefix. The number after "line:" is left out so that
    // moving code in this file does not break the test. TestBody is the method GoogleTest puts the
    // test's body in.
    EXPECT_EQ(capture.lines()[0].rfind("loadFile no bytes function:TestBody line:", 0), 0u) << capture.lines()[0];
}
