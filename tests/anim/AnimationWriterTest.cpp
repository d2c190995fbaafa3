// The animation file writer's byte layout and the description lists of the sample pack.
#include <gtest/gtest.h>

#include "animation/AnimationList.h"
#include "animation/AnimationWriter.h"

using namespace animwriter;

// Checks the two ways an AnimationFile is made and used: filled in by hand and turned into bytes
// by encode, or built by parseList from a text description. The encoding tests compare whole byte
// sequences, so a change in field width, order or sign shows at its byte offset. The list tests go
// from text to modules, frames, animations and avatar records, and to the pictures kept beside the
// file. Failures are part of the contract too: encode throws, while parseList returns an empty
// result and fills the error string with the list's name and line.
TEST(AnimationWriter, EncodesEverySectionLittleEndianInOrder) {
    AnimationFile f;
    f.head = 0x0201;
    f.images = {1065, -2};
    f.modules.push_back(Module{Rect16{1, 2, 3, 4}, 0x00010001});
    Frame fr;
    fr.rect = Rect16{-1, 0, 0, 0};
    Part p;
    p.x = 10;
    p.y = 20;
    p.moduleIndex = 0;
    p.opacityTenths = 5;
    p.alphaLowNibble = 0xF;
    p.mirror = true;
    p.additive = true;
    // The part's last two bytes pack several fields: opacity 5 over low nibble 0xF gives 0x5F, and
    // these other bits 0x40 joined with 0x09 for mirror and additive give 0x49.
    p.otherFlagBits = 0x40;
    fr.parts.push_back(p);
    fr.objectAreas.push_back(Rect16{0, 0, 40, 30});
    fr.damageAreas.push_back(Rect16{1, 1, 1, 1});
    f.frames.push_back(fr);
    Animation a;
    Entry e;
    // The number in a skipped field's name is its byte offset in the 12-byte entry, so distinct
    // values show any shift: skipped7 = 5 must land at offset 7.
    e.skipped0 = 1;
    e.skipped1 = 2;
    e.skipped4 = 3;
    e.skipped5 = 4;
    e.skipped7 = 5;
    e.skipped11 = 6;
    a.entries.push_back(e);
    f.animations.push_back(a);
    Animation empty;
    // A declared count replaces the number of entries in the output: -1 becomes four 0xFF bytes
    // with no entry after them, while the animation above gets its count of 1 from its list.
    empty.declaredCount = -1;
    f.animations.push_back(empty);
    f.hasAvatars = 1;
    f.avatars.push_back(AvatarRecord{9, 0x0807, {70000}});
    f.avatars.push_back(AvatarRecord{});

    // Counts differ in width: one byte for images, parts, areas, animations and avatar pictures,
    // two for modules and frames, four for entries. Multi-byte values go low byte first, so 1065
    // (0x0429) is 0x29, 0x04 and 70000 (0x11170) is 0x70, 0x11, 0x01, 0x00.
    const std::vector<std::uint8_t> expected = {
        0x01, 0x02,                         // head
        2, 0x29, 0x04, 0xFE, 0xFF,          // images 1065, -2
        1, 0,                               // module count
        1, 0, 2, 0, 3, 0, 4, 0, 1, 0, 1, 0, // module rect, image index
        1, 0,                               // frame count
        0xFF, 0xFF, 0, 0, 0, 0, 0, 0,       // frame rect
        1,                                  // part count
        10, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0x5F, 0x49,
        1, 0, 0, 0, 0, 40, 0, 30, 0,        // object areas
        0,                                  // attack areas
        1, 1, 0, 1, 0, 1, 0, 1, 0,          // damage areas
        2,                                  // animation count
        1, 0, 0, 0,                         // entries
        1, 2, 0, 0, 3, 4, 0, 5, 0, 0, 0, 6, // frame index 0 among the skipped fields
        0xFF, 0xFF, 0xFF, 0xFF,             // declared count -1
        1,                                  // avatar flag
        9, 1, 0x07, 0x08, 0x70, 0x11, 0x01, 0x00, // first record: 70000
        0, 0, 0, 0,                         // second record: no pictures
    };
    std::vector<std::uint8_t> bytes = encode(f);
    // The sizes must agree before the loop, which indexes both vectors by the length of one.
    ASSERT_EQ(bytes.size(), expected.size());
    for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
}

// The avatar table has no count of its own, only one record for each image. With no images the
// record given here is dropped, yet the flag byte is still written as 1.
TEST(AnimationWriter, AvatarTableIsLeftOutWithoutImagesAndOversizedListsAreRefused) {
    AnimationFile f;
    f.hasAvatars = 1;
    f.avatars.push_back(AvatarRecord{0, 0, {1}});
    // head, image count 0, module count, frame count, animation count, avatar flag
    EXPECT_EQ(encode(f), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));

    // The image count is a single byte, so 256 would wrap to 0; encode throws instead of writing
    // such a file.
    AnimationFile tooMany;
    tooMany.images.assign(256, 1);
    EXPECT_THROW(encode(tooMany), std::invalid_argument);
}

// Cells become modules in image order, an anim line makes one frame for each of its steps, and a
// part line adds to the frame made by the anim before it. Text after # is ignored.
TEST(AnimationList, DescribesFilesOfCentredPartsCellsAreasAndAvatars) {
    const char* text = R"(# two files
file 100_Base.ap
image 1100 256x64 cells 4x1 draw round c03030
image 1101 32x32
anim 4 object box          # idle
anim 1 from 2 additive opacity 7
part 1 0 10,5 mirror
avatar 0 2100 3100

file 7_Other.ap
image 5 10x10
anim 0
)";
    std::string error;
    auto files = parseList(text, "test.txt", error);
    ASSERT_TRUE(files) << error;
    ASSERT_EQ(files->size(), 2u);
    const DescribedFile& base = (*files)[0];
    EXPECT_EQ(base.name, "100_Base.ap");
    const AnimationFile& f = base.file;
    EXPECT_EQ(f.images, (std::vector<std::int16_t>{1100, 1101}));
    ASSERT_EQ(f.modules.size(), 5u);
    // Four cells across 256 pixels are 64 wide each, so cell 3 starts at 3 * 64 = 192. Module 4 is
    // the whole second image.
    EXPECT_EQ(f.modules[3].rect.x, 192);
    EXPECT_EQ(f.modules[3].rect.w, 64);
    EXPECT_EQ(f.modules[4].imageIndex, 1);
    ASSERT_EQ(f.animations.size(), 2u);
    ASSERT_EQ(f.animations[0].entries.size(), 4u);
    // Four frames for the idle animation and one for the flash: frames are numbered through the
    // file, not per animation.
    ASSERT_EQ(f.frames.size(), 5u);
    // Frame 3 of the idle animation shows cell 3, centred: top-left (-32, 32) in y-up space.
    const Part& idle = f.frames[3].parts[0];
    EXPECT_EQ(idle.moduleIndex, 3);
    EXPECT_EQ(idle.x, -32);
    EXPECT_EQ(idle.y, -32);
    ASSERT_EQ(f.frames[3].objectAreas.size(), 1u);
    EXPECT_EQ(f.frames[3].objectAreas[0].y, -32);
    EXPECT_EQ(f.frames[3].objectAreas[0].h, 64);
    // The flash: cell 2, additive at 7 tenths, plus the extra part 10 right and 5 up.
    const Frame& flash = f.frames[4];
    // The flash's only entry points at frame 4, right after the idle frames 0 to 3.
    EXPECT_EQ(f.animations[1].entries[0].frameIndex, 4);
    ASSERT_EQ(flash.parts.size(), 2u);
    EXPECT_EQ(flash.parts[0].moduleIndex, 2);
    EXPECT_TRUE(flash.parts[0].additive);
    EXPECT_EQ(flash.parts[0].opacityTenths, 7);
    EXPECT_EQ(flash.parts[1].moduleIndex, 4);
    EXPECT_TRUE(flash.parts[1].mirror);
    // Half the 32-pixel image is taken off to centre it: x is 10 - 16 = -6. The list's y points up
    // and the stored y down, so 5 up becomes -5 - 16 = -21.
    EXPECT_EQ(flash.parts[1].x, 10 - 16);
    EXPECT_EQ(flash.parts[1].y, -5 - 16);
    // Avatar records for every image; the pictures list names every picture the file may show.
    EXPECT_EQ(f.hasAvatars, 1);
    ASSERT_EQ(f.avatars.size(), 2u);
    EXPECT_EQ(f.avatars[0].pictures, (std::vector<std::int32_t>{2100, 3100}));
    EXPECT_TRUE(f.avatars[1].pictures.empty());
    // Two images and two avatar pictures, in the order of their lines. An avatar picture takes the
    // size of the image it stands for, hence 256 for number 2100.
    ASSERT_EQ(base.pictures.size(), 4u);
    EXPECT_EQ(base.pictures[2].number, 2100);
    EXPECT_EQ(base.pictures[2].width, 256);
    EXPECT_TRUE(base.pictures[0].draw);
    EXPECT_EQ(base.pictures[0].cols, 4);
    EXPECT_EQ(base.pictures[0].colour, "c03030");
    EXPECT_FALSE(base.pictures[1].draw);

    // "anim 0" still adds an animation, only without entries, so the animations after such a line
    // would keep their indices.
    EXPECT_EQ((*files)[1].file.animations.size(), 1u);
    EXPECT_TRUE((*files)[1].file.animations[0].entries.empty());
}

// Labels are on by default for drawn pictures. Picture 3 replaces image index 1, which is
// unlabelled, and inherits that setting.
TEST(AnimationList, DrawnPicturesCarryLabelsUnlessTheListSaysOtherwise) {
    std::string error;
    auto files = parseList("file a.ap\nimage 1 8x8 draw ring ffffff\nimage 2 8x8 draw ring ffffff unlabelled\n"
                           "avatar 1 3\nimage 4 80x8 cells 2x1 draw round ffffff text Touch  to start\nanim 1\n",
                           "l.txt", error);
    ASSERT_TRUE(files) << error;
    const std::vector<Picture>& pictures = (*files)[0].pictures;
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_TRUE(pictures[0].label);
    EXPECT_FALSE(pictures[1].label);
    EXPECT_FALSE(pictures[2].label) << "an avatar picture is drawn like its image";
    EXPECT_EQ(pictures[0].text, "");
    EXPECT_EQ(pictures[3].text, "Touch to start") << "the rest of the line, one space between words";
    EXPECT_EQ(pictures[3].number, 4);
}

// Lines are counted from 1, and the message is compared whole, so a change of wording in the
// parser must be made here too.
TEST(AnimationList, MistakesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Some limits come from earlier lines: "anim 2 from 1" needs cells 1 and 2, but an image
    // without cells has only cell 0. Opacity stops at 15 because it is stored in four bits.
    const Case cases[] = {
        {"image 1 2x2", "l.txt:1: 'image' before any 'file' line"},
        {"file ../up.ap", "l.txt:1: file needs one plain file name"},
        {"file a.ap\nfile a.ap", "l.txt:2: file a.ap is described twice"},
        {"file a.ap\nimage 1 0x4", "l.txt:2: image needs a picture number and a size WxH"},
        {"file a.ap\nimage 1 4x4 cells 5x1", "l.txt:2: cells needs COLSxROWS within the size"},
        {"file a.ap\nimage 1 4x4 draw round",
         "l.txt:2: image takes 'cells COLSxROWS' and 'draw SHAPE COLOUR [unlabelled | text WORDS]' after its size"},
        {"file a.ap\nimage 1 4x4 unlabelled",
         "l.txt:2: image takes 'cells COLSxROWS' and 'draw SHAPE COLOUR [unlabelled | text WORDS]' after its size"},
        {"file a.ap\nimage 1 4x4 draw round ffffff text",
         "l.txt:2: image takes 'cells COLSxROWS' and 'draw SHAPE COLOUR [unlabelled | text WORDS]' after its size"},
        {"file a.ap\nimage 1 4x4 draw round ffffff unlabelled text Go",
         "l.txt:2: image takes 'cells COLSxROWS' and 'draw SHAPE COLOUR [unlabelled | text WORDS]' after its size"},
        {"file a.ap\nanim 2", "l.txt:2: no such image index"},
        {"file a.ap\nimage 1 4x4\nanim 2 from 1", "l.txt:3: no such cell in the image"},
        {"file a.ap\nimage 1 4x4\nanim 1 opacity 16", "l.txt:3: opacity takes tenths 0-15"},
        {"file a.ap\nimage 1 4x4\nanim 1 sparkle", "l.txt:3: unknown option 'sparkle'"},
        {"file a.ap\nimage 1 4x4\npart 0 0 1,1", "l.txt:3: part needs an anim with frames before it"},
        {"file a.ap\nimage 1 4x4\navatar 1 5", "l.txt:3: avatar needs an image index and at least one picture"},
        {"file a.ap\nframe 3", "l.txt:2: unknown keyword 'frame'"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case keeps an earlier message from passing for this one's.
        std::string error;
        EXPECT_FALSE(parseList(c.text, "l.txt", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}
