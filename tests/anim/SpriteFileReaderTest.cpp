// The animation file reader's records and its bounds rules, on small hand-made files.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "Manager/SpriteFileReader.h"
#include "animation/AnimationWriter.h"

using namespace animwriter;

namespace {

AnimationFile handMade() { return animtest::handMadeFile(); }

// The buffer made by withBuffer serves this one read; the caller gets the reader's verdict back
// and finds the parsed tables in out.
bool readBytes(const std::vector<std::uint8_t>& bytes, SpriteFileLayout& out) {
    return animtest::withBuffer(bytes, [&](engine::ByteBuffer* b) { return SpriteFileReader::read(b, out); });
}

// Looks at each table on its own, so a refused read that had already filled one of them, say the
// image list, is noticed.
bool isEmpty(const SpriteFileLayout& l) {
    return l.vecImageId.empty() && l.vecModule.empty() && l.vecFrame.empty() && l.vecPart.empty() &&
           l.vecArea.empty() && l.vecAni.empty() && l.vecAvatar.empty();
}

} // namespace

TEST(SpriteFileReader, ReadsTheHandMadeFileFieldByField) {
    AnimationFile f = handMade();
    // Chosen above 65535 so that the cut to 16 bits shows in the last check.
    f.avatars[0].pictures[1] = 70000;
    std::vector<std::uint8_t> bytes = encode(f);
    bytes.push_back(0xEE); // bytes after the avatar table are never read
    SpriteFileLayout l;
    ASSERT_TRUE(readBytes(bytes, l));

    EXPECT_EQ(l.vecImageId, std::vector<std::int16_t>{1065});
    ASSERT_EQ(l.vecModule.size(), 1u);
    EXPECT_EQ(l.vecModule[0].rect, engine::Rect(1, 2, 30, 40));
    EXPECT_EQ(l.vecModule[0].nImageIdx, 0);
    ASSERT_EQ(l.vecFrame.size(), 1u);
    // ASSERT rather than EXPECT, because vecPart[0] below must not be touched when there is no
    // part.
    ASSERT_EQ(l.vecFrame[0].nPartCount, 1u);
    const SpriteFilePart& p = l.vecPart[0];
    EXPECT_EQ(p.nX, 10);
    EXPECT_EQ(p.nY, 20);
    EXPECT_EQ(p.nModuleIdx, 0);
    // The reader keeps the byte raw: the high nibble 5 is the opacity in tenths and the low nibble
    // 3 comes along. Turning it into 127 is left to SpriteManager.
    EXPECT_EQ(p.nAlpha, 0x53);
    // 0x09 is the mirror bit and the additive bit together, also undecoded at this stage.
    EXPECT_EQ(p.nFlags, 0x09);
    const SpriteFileFrame& fr = l.vecFrame[0];
    EXPECT_EQ(fr.nAreaCount[SPRITE_AREA_OBJECT], 1u);
    EXPECT_EQ(fr.nAreaCount[SPRITE_AREA_ATTACK], 1u);
    EXPECT_EQ(fr.nAreaCount[SPRITE_AREA_DAMAGE], 1u);
    // Areas of the different kinds sit in one flat table, and a frame finds each kind by its first
    // index and count. The rectangles are still as stored, with y not yet flipped.
    EXPECT_EQ(l.vecArea[fr.nFirstArea[SPRITE_AREA_OBJECT]], engine::Rect(0, 0, 40, 30));
    EXPECT_EQ(l.vecArea[fr.nFirstArea[SPRITE_AREA_ATTACK]], engine::Rect(5, -5, 10, 10));
    EXPECT_EQ(l.vecArea[fr.nFirstArea[SPRITE_AREA_DAMAGE]], engine::Rect(-5, 6, 7, 8));
    ASSERT_EQ(l.vecAni.size(), 1u);
    EXPECT_EQ(l.vecAni[0], (std::vector<int>{0, 0}));
    ASSERT_EQ(l.vecAvatar.size(), 1u);
    EXPECT_EQ(l.vecAvatar[0].nUnknown, 7);
    EXPECT_EQ(l.vecAvatar[0].nCount, 2);
    // Avatar pictures keep the low 16 bits: 70000 = 0x11170 -> 0x1170.
    EXPECT_EQ(l.vecAvatar[0].vecImageId, (std::vector<std::int16_t>{2065, 0x1170}));
}

TEST(SpriteFileReader, EveryTruncatedPrefixIsRefusedAndLeavesNothing) {
    const std::vector<std::uint8_t> bytes = encode(handMade());
    // Runs from the empty file to one byte short of the whole, so each possible cut is tried, in
    // the middle of a field as well as between tables.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
        SpriteFileLayout l;
        EXPECT_FALSE(readBytes(prefix, l)) << n << " of " << bytes.size() << " bytes";
        EXPECT_TRUE(isEmpty(l)) << n;
    }
    SpriteFileLayout none;
    EXPECT_FALSE(SpriteFileReader::read(nullptr, none)) << "no buffer";
}

TEST(SpriteFileReader, IndicesOutsideTheirTablesAreRefused) {
    struct Case {
        const char* what;
        void (*damage)(AnimationFile&);
    };
    // The hand-made file has one image, one module and one frame, so 0 is the sole valid index and
    // 1 is the first bad one. 0xFFFF is 65535 unsigned or -1 as a signed 16-bit number, and both
    // lie outside the list.
    const Case cases[] = {
        {"module image index past the list", [](AnimationFile& f) { f.modules[0].imageIndex = 1; }},
        {"module image index negative in 16 bits", [](AnimationFile& f) { f.modules[0].imageIndex = 0x0000FFFF; }},
        {"part module index past the table", [](AnimationFile& f) { f.frames[0].parts[0].moduleIndex = 1; }},
        {"part module index negative", [](AnimationFile& f) { f.frames[0].parts[0].moduleIndex = -1; }},
        {"entry frame index past the table", [](AnimationFile& f) { f.animations[0].entries[1].frameIndex = 1; }},
        {"entry frame index negative", [](AnimationFile& f) { f.animations[0].entries[0].frameIndex = -1; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case so that the damages do not add up.
        AnimationFile f = handMade();
        c.damage(f);
        SpriteFileLayout l;
        EXPECT_FALSE(readBytes(encode(f), l)) << c.what;
        EXPECT_TRUE(isEmpty(l)) << c.what;
    }
}

TEST(SpriteFileReader, CountsBelowOneMeanNothingAndHugeCountsAreRefusedBeforeSizingAnything) {
    struct Case {
        const char* what;
        void (*change)(AnimationFile&);
        bool readable;
    };
    // A declared count is written in place of the real number of records. With 0x7FFFFFFF entries
    // a table of ints would take about 8 GB, so the count has to be held against the remaining
    // bytes first.
    const Case cases[] = {
        {"negative module count: no modules, and no parts may use one",
         [](AnimationFile& f) {
             // The records go together with the count, or the reader would take module bytes for
             // the next table. The parts go too, since index 0 is out of range once there are no
             // modules.
             f.declaredModuleCount = -3;
             f.modules.clear();
             f.frames[0].parts.clear();
         },
         true},
        {"zero frame count: no frames, and no entries may name one",
         [](AnimationFile& f) {
             f.declaredFrameCount = 0;
             f.frames.clear();
             f.animations[0].entries.clear();
         },
         true},
        {"entry count 0 and -7: empty animations",
         [](AnimationFile& f) {
             Animation zero, negative;
             zero.declaredCount = 0;
             negative.declaredCount = -7;
             f.animations = {zero, negative};
         },
         true},
        {"entry count far beyond the bytes",
         [](AnimationFile& f) { f.animations[0].declaredCount = 0x7FFFFFFF; }, false},
        {"module count beyond the bytes", [](AnimationFile& f) { f.declaredModuleCount = 32767; }, false},
        {"frame count beyond the bytes", [](AnimationFile& f) { f.declaredFrameCount = 32767; }, false},
    };
    for (const Case& c : cases) {
        AnimationFile f = handMade();
        c.change(f);
        SpriteFileLayout l;
        EXPECT_EQ(readBytes(encode(f), l), c.readable) << c.what;
    }

    // Reads the empty animations again to look at the result: both keep their place in vecAni, so
    // the numbers of any later animations would not shift.
    AnimationFile f = handMade();
    Animation zero, negative;
    zero.declaredCount = 0;
    negative.declaredCount = -7;
    f.animations = {zero, negative};
    SpriteFileLayout l;
    ASSERT_TRUE(readBytes(encode(f), l));
    ASSERT_EQ(l.vecAni.size(), 2u);
    EXPECT_TRUE(l.vecAni[0].empty());
    EXPECT_TRUE(l.vecAni[1].empty());
}

TEST(SpriteFileReader, AvatarFlagWithoutImagesIsConsumedButGivesNoTable) {
    AnimationFile f;
    // The flag is set while the image list stays empty, so the flag byte is the last one in the
    // file.
    f.hasAvatars = 1;
    std::vector<std::uint8_t> bytes = encode(f);
    SpriteFileLayout l;
    ASSERT_TRUE(readBytes(bytes, l));
    EXPECT_TRUE(l.vecAvatar.empty());
    // Without the flag byte the file has ended early.
    bytes.pop_back();
    EXPECT_FALSE(readBytes(bytes, l));
}
