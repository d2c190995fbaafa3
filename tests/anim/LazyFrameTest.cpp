// Animation files decoded at first use: the index refuses exactly what the full read refuses, a
// frame is built from the kept bytes only when asked for, and frames asked in any order are the
// nodes a full read of the file describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "Manager/FrameNode.h"
#include "Manager/HueSprite.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteFileReader.h"
#include "Manager/SpriteManager.h"
#include "animation/AnimationWriter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

using namespace animwriter;

namespace {

// Frames of 1 to 4 parts over 3 images and 6 modules, with every flag, opacity and area kind in
// turn; animations that share frames (0 and 2 both name frame 3), one empty, an avatar table.
AnimationFile varied(int frames) {
    // The counts here are relied on elsewhere: six modules make 6 the first module index past the
    // table, and three images make 3 the first image index past the list. The damaged cases use
    // exactly those values.
    AnimationFile f;
    f.images = {4101, 4102, 1065};
    for (int m = 0; m < 6; ++m) {
        f.modules.push_back(Module{Rect16{static_cast<std::int16_t>(m * 8), static_cast<std::int16_t>(m),
                                          static_cast<std::int16_t>(8 + m), static_cast<std::int16_t>(6 + m)},
                                   m % 3});
    }
    for (int i = 0; i < frames; ++i) {
        Frame frame;
        // A frame has i % 4 + 1 parts, so frame 3 has four and frame 4 is back to one. One test
        // counts on the four children of frame 3.
        for (int p = 0; p <= i % 4; ++p) {
            Part part;
            part.x = static_cast<std::int16_t>(i * 3 - p);
            part.y = static_cast<std::int16_t>(p * 5 - i);
            part.moduleIndex = (i + p) % 6;
            // The tenths run from 0 to 15, past the 10 that means full opacity, so the clamp to
            // 255 is exercised as well. The sum i + p also drives module, mirror and additive, so
            // over six sums in a row the two flags meet in all four combinations.
            part.opacityTenths = static_cast<std::uint8_t>((i + p) % 16);
            part.mirror = (i + p) % 2 == 0;
            part.additive = (i + p) % 3 == 0;
            frame.parts.push_back(part);
        }
        // Areas come in uneven numbers: none to two object areas, an attack area on odd frames, a
        // damage area on multiples of five. Frame 0 has a damage area alone, frame 5 has two
        // object areas, one attack and one damage area.
        for (int a = 0; a < i % 3; ++a) frame.objectAreas.push_back(Rect16{static_cast<std::int16_t>(a), 1, 4, 5});
        if (i % 2) frame.attackAreas.push_back(Rect16{2, static_cast<std::int16_t>(i), 6, 7});
        if (i % 5 == 0) frame.damageAreas.push_back(Rect16{-3, 4, 8, static_cast<std::int16_t>(i + 1)});
        f.frames.push_back(frame);
    }
    auto animation = [](std::vector<int> frameIndices) {
        Animation a;
        for (int index : frameIndices) {
            Entry e;
            e.frameIndex = static_cast<std::int16_t>(index);
            a.entries.push_back(e);
        }
        return a;
    };
    // Animation 0 names each frame once and in order, so its entry number equals the frame index.
    // The tests use this to ask for frame i as entry i of animation 0.
    std::vector<int> all(static_cast<size_t>(frames));
    std::iota(all.begin(), all.end(), 0);
    f.animations.push_back(animation(all));
    Animation empty;
    empty.declaredCount = 0;
    f.animations.push_back(empty);
    // This animation needs at least four frames in the file. With fewer, index 3 would lie past
    // the frame table and the file would be refused even without damage.
    f.animations.push_back(animation({3, 1, 3}));
    f.hasAvatars = 1;
    // Avatar 1 gets one picture and its two neighbours get none here, so the avatar records differ
    // in length and cannot be compared as if they had one fixed size.
    f.avatars.resize(3);
    f.avatars[1].pictures = {4201};
    return f;
}

// A frame node as text: its tag, each part (class, tag, position, anchor, opacity, flip, blend,
// cut of the picture) and each area list.
std::string describe(FrameNode* frame) {
    // A missing frame becomes text as well, so a comparison fails with a readable difference
    // instead of following a null pointer.
    if (!frame) return "(none)";
    std::string text = "tag " + std::to_string(frame->getTag()) + "\n";
    char line[256];
    for (engine::Node* child : frame->getChildren()) {
        auto* part = dynamic_cast<engine::Sprite*>(child);
        if (!part) {
            text += "not a sprite\n";
            continue;
        }
        engine::Rect cut = part->getTextureRect();
        // The layout overload below must print the same words in the same order, since the tests
        // compare whole texts. It prints whole numbers with %d where this one uses %g on floats;
        // for the small values used here both give the same digits.
        std::snprintf(line, sizeof line, "%s tag %d at %g,%g anchor %g,%g opacity %d flip %d blend %x/%x cut %g,%g %gx%g\n",
                      dynamic_cast<HueSprite*>(part) ? "hue" : "plain", part->getTag(), double(part->getPosition().x),
                      double(part->getPosition().y), double(part->getAnchorPoint().x),
                      double(part->getAnchorPoint().y), part->getOpacity(), part->isFlipX() ? 1 : 0,
                      part->getBlendFunc().src, part->getBlendFunc().dst, double(cut.origin.x), double(cut.origin.y),
                      double(cut.size.width), double(cut.size.height));
        text += line;
    }
    auto areas = [&](const char* kind, const std::vector<engine::Rect>& list) {
        for (const engine::Rect& r : list) {
            std::snprintf(line, sizeof line, "%s %g,%g %gx%g\n", kind, double(r.origin.x), double(r.origin.y),
                          double(r.size.width), double(r.size.height));
            text += line;
        }
    };
    // Object, attack, damage is also the order of the kinds array in the other overload. Changing
    // one side alone makes equal frames compare as different.
    areas("object", frame->getObjectAreas());
    areas("attack", frame->getAttackAreas());
    areas("damage", frame->getDamageAreas());
    return text;
}

// The same description taken from the full read's records, as the loader turns them into nodes.
std::string describe(const SpriteFileLayout& layout, int frameIndex, int hueType) {
    // The layout keeps the parts and areas of all frames in shared arrays. A frame holds the
    // position of its first record and a count, so part i of the frame is vecPart[nFirstPart + i].
    const SpriteFileFrame& f = layout.vecFrame[static_cast<size_t>(frameIndex)];
    std::string text = "tag 0\n";
    char line[256];
    for (std::uint32_t i = 0; i < f.nPartCount; ++i) {
        const SpriteFilePart& p = layout.vecPart[f.nFirstPart + i];
        const SpriteFileModule& m = layout.vecModule[static_cast<size_t>(p.nModuleIdx)];
        const bool additive = (p.nFlags & 0x08) != 0;
        // From kHueJust upwards all parts are hue sprites. With kHueButAdditive a part is one
        // unless its additive bit is set, so a single frame can mix both classes.
        const bool hue = hueType >= SpriteManager::kHueJust || (hueType == SpriteManager::kHueButAdditive && !additive);
        // The additive flag is tested before hue: an additive hue part keeps the additive blend,
        // and the hue blend goes to hue parts without that flag.
        const engine::BlendFunc blend = additive ? engine::BlendFunc{0x0302, 1}
                                        : hue    ? engine::BlendFunc{0x0302, 0x0303}
                                                 : engine::BlendFunc::premultiplied();
        // The file's y grows downwards and the node's upwards, so y changes sign: a part stored at
        // y -2 stands at 2. The upper four bits of nAlpha are the opacity in tenths: 7 gives 7 *
        // 255 / 10 = 178, while 12 gives 306 and is held to 255.
        std::snprintf(line, sizeof line, "%s tag %d at %d,%d anchor 0,1 opacity %d flip %d blend %x/%x cut %g,%g %gx%g\n",
                      hue ? "hue" : "plain", m.nImageIdx, p.nX, -p.nY, std::min(255, (p.nAlpha >> 4) * 255 / 10),
                      (p.nFlags & 1) ? 1 : 0, blend.src, blend.dst, double(m.rect.origin.x), double(m.rect.origin.y),
                      double(m.rect.size.width), double(m.rect.size.height));
        text += line;
    }
    const char* kinds[] = {"object", "attack", "damage"};
    for (int kind = 0; kind < SPRITE_AREA_KINDS; ++kind) {
        for (std::uint32_t i = 0; i < f.nAreaCount[kind]; ++i) {
            const engine::Rect& r = layout.vecArea[f.nFirstArea[kind] + i];
            // An area is stored by its top edge but a node rectangle starts at its bottom edge, so
            // the height is subtracted too. Stored y 4 with height 6 becomes -4 - 6 = -10.
            std::snprintf(line, sizeof line, "%s %g,%g %gx%g\n", kinds[kind], double(r.origin.x),
                          double(-r.origin.y - r.size.height), double(r.size.width), double(r.size.height));
            text += line;
        }
    }
    return text;
}

class LazyFrames : public ::testing::Test {
protected:
    // Draining here, before the members are destroyed, lets the nodes go while m_quiet still
    // captures whatever is logged.
    void TearDown() override { m_pool.drain(); }
    // The data is returned without a reference for the caller, so it lives as long as m_pool is
    // not drained. A test that drains the pool midway has to hold the data itself. Frames are
    // asked for after withBuffer has returned, so building them cannot depend on the caller's
    // buffer.
    STSpriteData* parse(const std::vector<std::uint8_t>& bytes, int hueType) {
        return animtest::withBuffer(bytes,
                                    [&](engine::ByteBuffer* b) { return SpriteManager::parseData(b, "lazy.ap", hueType); });
    }
    engine::AutoreleasePool m_pool;
    engine::LogCapture m_quiet; // the pictures are missing: parts without texture, logged
};

} // namespace

// Frames 2 to 5 take frame 1's areas; frame 5 has one damage area more.
static void sameAreasAsFrameOne(AnimationFile& f) {
    // Frame 1 has one object area, one attack area and no damage area. Frames 2 to 4 therefore
    // repeat the counts 1, 1, 0 and frame 5 ends the run with 1, 1, 1. The file needs at least six
    // frames for this.
    for (size_t i = 2; i <= 5; ++i) {
        f.frames[i].objectAreas = f.frames[1].objectAreas;
        f.frames[i].attackAreas = f.frames[1].attackAreas;
        f.frames[i].damageAreas = f.frames[1].damageAreas;
    }
    f.frames[5].damageAreas.push_back(Rect16{1, 2, 3, 4});
}

// Each case builds a file, damages it and cuts it at each length. The full read gives the expected
// answer for every cut, so the cases do not say themselves whether they are refused.
TEST(SpriteFileIndex, RefusesExactlyWhatTheFullReadRefuses) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*damage)(AnimationFile&);
        // Cases that give no count get seven frames. The damaged rows depend on it: frame 6 is the
        // last frame, and 7 is the first entry index past the frame table.
        int frames = 7;
    };
    const Case cases[] = {
        {"as written", [](AnimationFile&) {}},
        // Frames past two of the kept frame offsets, found by stepping over the records before them.
        {"as written, 19 frames", [](AnimationFile&) {}, 19},
        // Runs of frames with the area counts of the frame before (the walk's guess holds), ended by
        // a frame that differs in its last count only.
        {"frames with the area counts of the one before", sameAreasAsFrameOne},
        {"part module index past the table in such a frame",
         [](AnimationFile& f) {
             sameAreasAsFrameOne(f);
             // Frame 4 lies inside the run of equal area counts. A walk that steps quickly over
             // such frames still has to look at their part records to notice this index.
             f.frames[4].parts[0].moduleIndex = 6;
         }},
        {"module image index past the list", [](AnimationFile& f) { f.modules[2].imageIndex = 3; }},
        {"part module index past the table", [](AnimationFile& f) { f.frames[3].parts[1].moduleIndex = 6; }},
        {"part module index negative", [](AnimationFile& f) { f.frames[6].parts[0].moduleIndex = -1; }},
        {"entry frame index past the table", [](AnimationFile& f) { f.animations[2].entries[1].frameIndex = 7; }},
        {"frame count beyond the bytes", [](AnimationFile& f) { f.declaredFrameCount = 32000; }},
        {"entry count beyond the bytes", [](AnimationFile& f) { f.animations[0].declaredCount = 0x10000; }},
    };
    for (const Case& c : cases) {
        AnimationFile f = varied(c.frames);
        c.damage(f);
        const std::vector<std::uint8_t> bytes = encode(f);
        // Every prefix of the file too: each one the full read refuses, the index refuses.
        for (size_t n = 1; n <= bytes.size(); ++n) {
            // The prefix is a copy, so its storage ends at the cut and not in the middle of the
            // whole file's bytes.
            std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
            animtest::withBuffer(prefix, [&](engine::ByteBuffer* b) {
                SpriteFileLayout layout;
                SpriteFileIndex index;
                const bool read = SpriteFileReader::read(b, layout);
                EXPECT_EQ(SpriteFileReader::index(b, index), read) << c.what << ", " << n << " of " << bytes.size();
                if (!read) {
                    // A refused file must leave the index empty, so that a caller who goes on with
                    // it finds no tables and not half of them.
                    EXPECT_TRUE(index.tableSize() == 0 && index.nFrameCount == 0 && index.nModuleCount == 0 &&
                                index.nAniCount == 0 && index.nAvatarsAt == 0);
                    // This leaves the lambda for the current prefix; the loop goes on with the
                    // next length.
                    return;
                }
                // Accepted: the index finds the read's tables in the bytes and every frame decodes to
                // the read's records.
                std::vector<std::int16_t> images;
                for (int i = 0; i < index.nImageCount; ++i) images.push_back(SpriteFileReader::imageIdAt(b, index, i));
                EXPECT_EQ(images, layout.vecImageId);
                // The count is asserted before the loop because the loop indexes the layout's
                // vector with the index's count. A failed assertion returns from the lambda, so
                // nothing is read past the vector.
                ASSERT_EQ(static_cast<size_t>(index.nModuleCount), layout.vecModule.size());
                for (int m = 0; m < index.nModuleCount; ++m) {
                    const SpriteFileModule got = SpriteFileReader::moduleAt(b, index, m);
                    EXPECT_EQ(got.rect, layout.vecModule[static_cast<size_t>(m)].rect) << "module " << m;
                    EXPECT_EQ(got.nImageIdx, layout.vecModule[static_cast<size_t>(m)].nImageIdx) << "module " << m;
                }
                EXPECT_EQ(static_cast<size_t>(index.nFrameCount), layout.vecFrame.size());
                ASSERT_EQ(static_cast<size_t>(index.nAniCount), layout.vecAni.size());
                for (int a = 0; a < index.nAniCount; ++a) {
                    std::vector<int> entries;
                    // The index has no entry lists of its own here: entries are read from the
                    // bytes one at a time, then compared with the list the full read stored.
                    for (int e = 0; e < SpriteFileReader::entryCountOf(b, index, a); ++e) entries.push_back(SpriteFileReader::entryFrameAt(b, index, a, e));
                    EXPECT_EQ(entries, layout.vecAni[static_cast<size_t>(a)]) << "animation " << a;
                }
                const std::vector<AvatarInfo> avatars = SpriteFileReader::avatarsOf(b, index);
                ASSERT_EQ(avatars.size(), layout.vecAvatar.size());
                for (size_t i = 0; i < avatars.size(); ++i) {
                    EXPECT_EQ(avatars[i].nCount, layout.vecAvatar[i].nCount);
                    EXPECT_EQ(avatars[i].vecImageId, layout.vecAvatar[i].vecImageId);
                }
                for (int i = 0; i < index.nFrameCount; ++i) {
                    SpriteFileFrameRecord record;
                    // frameAt turns a frame number into a byte offset and readFrameAt decodes the
                    // record there. The module count goes along because a part naming a module
                    // outside the table makes the record invalid.
                    ASSERT_TRUE(SpriteFileReader::readFrameAt(b, SpriteFileReader::frameAt(b, index, i), index.nModuleCount, record));
                    const SpriteFileFrame& f = layout.vecFrame[static_cast<size_t>(i)];
                    ASSERT_EQ(record.frame.nPartCount, f.nPartCount) << "frame " << i;
                    for (std::uint32_t k = 0; k < f.nPartCount; ++k) {
                        // A single record numbers its parts from 0, while the layout numbers them
                        // through the whole file, so only the layout side adds nFirstPart.
                        const SpriteFilePart& got = record.vecPart[k];
                        const SpriteFilePart& want = layout.vecPart[f.nFirstPart + k];
                        EXPECT_TRUE(got.nX == want.nX && got.nY == want.nY && got.nModuleIdx == want.nModuleIdx &&
                                    got.nAlpha == want.nAlpha && got.nFlags == want.nFlags)
                            << "frame " << i << " part " << k;
                    }
                    // A record keeps the areas of all three kinds in one list, so its length is
                    // the sum of the three counts.
                    EXPECT_EQ(record.vecArea.size(), f.nAreaCount[0] + f.nAreaCount[1] + f.nAreaCount[2]);
                }
            });
        }
    }
}

// Most offsets fall in the middle of some record, where the bytes mean something else. Such a read
// may succeed by chance; what it must not do is return a module index outside 0 to 5 or leave half
// a record behind.
TEST(SpriteFileIndex, AFrameReadAtAnyOffsetStaysInsideTheBytes) {
    // Whatever offset a frame record is read at, the read ends inside the bytes (the sanitizer
    // build checks every load) or refuses; past the end it refuses.
    const std::vector<std::uint8_t> bytes = encode(varied(9));
    animtest::withBuffer(bytes, [&](engine::ByteBuffer* b) {
        int accepted = 0;
        // The loop goes on to three offsets past the last byte: the size itself, then one and two
        // beyond it.
        for (std::uint32_t offset = 0; offset < bytes.size() + 3; ++offset) {
            SpriteFileFrameRecord record;
            if (SpriteFileReader::readFrameAt(b, offset, 6, record)) {
                ++accepted;
                for (const SpriteFilePart& p : record.vecPart) EXPECT_TRUE(p.nModuleIdx >= 0 && p.nModuleIdx < 6);
            } else {
                EXPECT_TRUE(record.vecPart.empty() && record.vecArea.empty()) << offset;
            }
            if (offset >= bytes.size()) {
                EXPECT_FALSE(SpriteFileReader::readFrameAt(b, offset, 6, record)) << offset;
            }
        }
        // The nine frames of varied(9) must be among the accepted offsets. The count is a lower
        // bound because other offsets may happen to decode too.
        EXPECT_GE(accepted, 9) << "at least the real frame offsets decode";
    });
}

TEST(SpriteFileIndex, RecordsAskedOfOtherBytesOrOutOfRangeAreZeroAndStayInside) {
    // An index used with a shorter copy of its bytes, or asked past its tables, gives zero records
    // and reads nothing outside (the sanitizer build checks every load).
    const std::vector<std::uint8_t> bytes = encode(varied(9));
    SpriteFileIndex index;
    // The index is made from the whole file and outlives this buffer. It holds positions, not
    // bytes, which is why it can be paired with other bytes below.
    animtest::withBuffer(bytes, [&](engine::ByteBuffer* b) { ASSERT_TRUE(SpriteFileReader::index(b, index)); });
    // Without an avatar position in the index, the avatarsOf calls below would have no table to
    // look for.
    ASSERT_GT(index.nAvatarsAt, 0u);
    for (size_t n : {size_t{0}, size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
        std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
        // An empty prefix gets one zero byte, so the case n = 0 runs on a buffer of size 1.
        if (prefix.empty()) prefix.push_back(0);
        animtest::withBuffer(prefix, [&](engine::ByteBuffer* b) {
            // The loops start at -1 and include the count itself, so each table is asked one step
            // before its start and one past its end. Results thrown away with (void) matter only
            // for the loads they cause.
            for (int i = -1; i <= index.nImageCount; ++i) (void)SpriteFileReader::imageIdAt(b, index, i);
            for (int m = -1; m <= index.nModuleCount; ++m) (void)SpriteFileReader::moduleAt(b, index, m);
            for (int f = -1; f <= index.nFrameCount; ++f) {
                const std::uint32_t at = SpriteFileReader::frameAt(b, index, f);
                // An offset given out must lie inside the bytes at hand, not inside those the
                // index was made from. Otherwise kNoRecord says there is no frame.
                EXPECT_TRUE(at == SpriteFileReader::kNoRecord || at < b->getSize()) << n << ": frame " << f;
            }
            for (int a = -1; a <= index.nAniCount; ++a) {
                // The longest animation has nine entries, so entry 12 is past the end of all of
                // them.
                for (int e = -1; e <= 12; ++e) {
                    const int frame = SpriteFileReader::entryFrameAt(b, index, a, e);
                    // The answer can be used directly as a frame number once -1 is ruled out, even
                    // when the entry bytes are cut off.
                    EXPECT_TRUE(frame >= -1 && frame < index.nFrameCount) << n << ": " << a << ", " << e;
                }
            }
            (void)SpriteFileReader::avatarsOf(b, index);
        });
    }
    animtest::withBuffer(bytes, [&](engine::ByteBuffer* b) {
        // Here the bytes are complete, so the zeros and the -1 come from the range checks and not
        // from missing bytes.
        EXPECT_EQ(SpriteFileReader::imageIdAt(b, index, index.nImageCount), 0);
        EXPECT_EQ(SpriteFileReader::moduleAt(b, index, -1).nImageIdx, 0);
        EXPECT_EQ(SpriteFileReader::entryFrameAt(b, index, 0, SpriteFileReader::entryCountOf(b, index, 0)), -1);
        EXPECT_EQ(SpriteFileReader::entryFrameAt(b, index, index.nAniCount, 0), -1);
    });
}

TEST_F(LazyFrames, NothingIsBuiltUntilAskedAndASharedFrameIsBuiltOnce) {
    STSpriteData* data = parse(encode(varied(12)), SpriteManager::kHueNone);
    ASSERT_EQ(data->getAniCount(), 3);
    EXPECT_EQ(data->getFrameCount(0), 12);
    EXPECT_EQ(data->getFrameCount(1), 0);
    EXPECT_EQ(data->getFrameCount(2), 3);
    // There is one slot for each frame of the file, not for each entry: the animations have 12 + 0
    // + 3 = 15 entries.
    EXPECT_EQ(data->getFrameSlotCount(), 12u);
    EXPECT_EQ(data->getBuiltFrameCount(), 0u) << "a load builds no frame";

    // Entry 0 of animation 2 names frame 3. The lookups that follow reach the same frame through
    // entry 2 and through animation 0, so all must return this node.
    FrameNode* three = data->getFrameNode(2, 0, STSpriteData::kKeepAvatar);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(data->getBuiltFrameCount(), 1u);
    EXPECT_EQ(data->getFrameNode(2, 2, STSpriteData::kKeepAvatar), three) << "one node for both entries";
    EXPECT_EQ(data->getFrameNode(0, 3, STSpriteData::kKeepAvatar), three) << "and for the other animation's";
    EXPECT_EQ(data->getBuiltFrameCount(), 1u);
    EXPECT_EQ(data->getFrameNode(1, 0, STSpriteData::kKeepAvatar), nullptr);
    EXPECT_EQ(data->getFrameNode(0, 12, STSpriteData::kKeepAvatar), nullptr);
    EXPECT_EQ(data->getBuiltFrameCount(), 1u) << "lookups outside the animations build nothing";

    // A frame outlives the autorelease pool of the frame it was built in: the data holds it.
    engine::RefPtr<STSpriteData> held(data);
    // The drain gives up the pool's references. The data survives through held, and the frame node
    // through the data.
    m_pool.drain();
    EXPECT_EQ(data->getFrameNode(2, 0, STSpriteData::kKeepAvatar), three);
    EXPECT_EQ(three->getChildrenCount(), 4u);
}

TEST_F(LazyFrames, FramesAskedInAnyOrderAreTheNodesTheFullReadDescribes) {
    const std::vector<std::uint8_t> bytes = encode(varied(23));
    SpriteFileLayout layout;
    ASSERT_TRUE(animtest::withBuffer(bytes, [&](engine::ByteBuffer* b) { return SpriteFileReader::read(b, layout); }));
    std::vector<int> forwards(23);
    std::iota(forwards.begin(), forwards.end(), 0);
    std::vector<int> backwards(forwards.rbegin(), forwards.rend());
    std::vector<int> shuffled = forwards;
    // A fixed seed gives the same order on each run, so a failure can be repeated.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    struct Order {
        const char* name;
        // The order refers to the vectors above without copying them; they live until the end of
        // the test.
        const std::vector<int>& frames;
    };
    for (int hueType : {SpriteManager::kHueNone, SpriteManager::kHueButAdditive, SpriteManager::kHueAll}) {
        for (const Order& order : {Order{"forwards", forwards}, Order{"backwards", backwards}, Order{"shuffled", shuffled}}) {
            // The file is parsed again for each order and hue type, so the frames are built in the
            // order under test instead of being found already built.
            STSpriteData* data = parse(bytes, hueType);
            for (int frame : order.frames) {
                EXPECT_EQ(describe(data->getFrameNode(0, frame, STSpriteData::kKeepAvatar)),
                          describe(layout, frame, hueType))
                    << "frame " << frame << " asked " << order.name << ", hue type " << hueType;
            }
            // All 23 frames were asked for once, so all slots are filled, whichever order was
            // used.
            EXPECT_EQ(data->getBuiltFrameCount(), 23u);
        }
    }
}

TEST_F(LazyFrames, AvatarOfAFrameBuiltLateFollowsTheDataAsBefore) {
    STSpriteData* data = parse(encode(varied(6)), SpriteManager::kHueNone);
    // Avatar 0 is current; frame 1 (built now) shows it, and a later avatar reaches later frames.
    FrameNode* first = data->getFrameNode(0, 1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), 0);
    // Asking with avatar 1 changes the avatar of the data as a whole, not just of the frame
    // returned.
    FrameNode* late = data->getFrameNode(0, 4, 1);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getTag(), 1) << "a frame built under avatar 1 is switched to it";
    // Frame 1 was built under avatar 0 and is asked for with kKeepAvatar, which selects none. Its
    // tag is 1 because the switch also reached frames that were already built.
    EXPECT_EQ(data->getFrameNode(0, 1, STSpriteData::kKeepAvatar)->getTag(), 1);
}
