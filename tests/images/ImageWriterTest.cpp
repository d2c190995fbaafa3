// Placeholder images: shapes where they belong, the label drawn, PNG and JPEG written and read back
// by the real libraries, and the list format with its checks.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "images/ImageWriter.h"

namespace {

namespace fs = std::filesystem;
using imagewriter::Image;
using imagewriter::ImageSpec;
using imagewriter::Label;
using imagewriter::Shape;

// The buffer holds rows one after another, four bytes a pixel with no padding, so (32, 20) in a
// 64-wide picture starts at byte (20 * 64 + 32) * 4 = 5248. Nothing is checked here: the caller
// must know that the point lies inside the picture.
const std::uint8_t* at(const Image& image, int x, int y) {
    return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
}

// Uses libpng's simplified two-step read: the begin call takes the size from the header, the
// finish call decodes the pixels. A failure in either step returns a default Image, which the
// caller notices by its size.
Image readPng(const std::string& file) {
    png_image png{};
    // libpng refuses the struct in the begin call unless the version is already filled in.
    png.version = PNG_IMAGE_VERSION;
    Image image;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return image;
    // Must stand between begin and PNG_IMAGE_SIZE: begin sets the format to the file's own, and
    // the size is worked out from this field. As RGBA a 50x30 picture needs 50 * 30 * 4 = 6000
    // bytes.
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, which is the layout at() counts on. A failed
    // decode drops the half-filled pixels.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) image = Image{};
    return image;
}

// Gives every test a scratch directory named after the process id, so test processes running side
// by side do not write into each other's files.
class ImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("images-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    // Removes whatever the test left behind, including the directory that one test puts in the
    // place of a picture.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST(ImageShapes, EachShapeCoversItsCentreAndLeavesWhatItShould) {
    struct Case {
        Shape shape;
        bool centre;  // the middle is filled
        bool corner;  // the top-left pixel is filled
        bool midEdge; // the middle of the left side (two pixels in) is filled
    };
    // Ring and Frame are the two hollow shapes. They differ at the corner, which Frame covers and
    // Ring leaves clear.
    const Case cases[] = {
        {Shape::Rect, true, true, true},    {Shape::Round, true, false, true}, {Shape::Circle, true, false, true},
        {Shape::Ring, false, false, true},  {Shape::Diamond, true, false, true}, {Shape::Frame, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        // Empty label text keeps letters out of the picture, so the alpha at the centre comes from
        // the shape alone.
        const Image image = imagewriter::renderPlaceholder({"x.png", 64, 40, c.shape, {200, 40, 40, 255}}, "", "");
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 40);
        // Comparing with the flag tests both directions: a hollow shape fails if its centre is
        // filled, just as a solid one fails if it is not.
        EXPECT_EQ(at(image, 32, 20)[3] > 200, c.centre);
        EXPECT_EQ(at(image, 0, 0)[3] > 200, c.corner);
        // The bar is 100 here instead of 200, so that a partly covered pixel close to the outline
        // still counts as filled.
        EXPECT_EQ(at(image, 2, 20)[3] > 100, c.midEdge);
    }
    // The fill is the given colour inside the rim.
    const Image rect = imagewriter::renderPlaceholder({"x.png", 64, 40, Shape::Rect, {200, 40, 40, 255}}, "", "");
    EXPECT_EQ(at(rect, 32, 20)[0], 200);
    EXPECT_EQ(at(rect, 32, 20)[1], 40);
}

// Draws the same spec with and without text, so every pixel that differs between the two pictures
// was changed by the label.
TEST(ImageShapes, LabelIsDrawnAndFitsEvenALongNameInASmallPicture) {
    const ImageSpec spec{"Source/Button_OptionOk-eng.png", 120, 40, Shape::Rect, {0, 0, 200, 255}};
    std::string error;
    const Image plain = imagewriter::renderPlaceholder(spec, "", QM_LABEL_FONT);
    const Image labelled = imagewriter::renderPlaceholder(spec, imagewriter::baseName(spec.path), QM_LABEL_FONT, &error);
    EXPECT_EQ(error, "");
    int light = 0, changedNearLeft = 0, changedNearRight = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const bool changed = std::memcmp(at(plain, x, y), at(labelled, x, y), 4) != 0;
            // The fill is pure blue with no red or green, so a pixel bright in both of those is
            // not fill.
            if (at(labelled, x, y)[0] > 200 && at(labelled, x, y)[1] > 200) ++light;
            // The bands are the columns 0 to 19 and 101 to 119. A label shrunk too far or drawn
            // off centre would leave one of them unchanged.
            if (changed && x < 20) ++changedNearLeft;
            if (changed && x > 100) ++changedNearRight;
        }
    }
    EXPECT_GT(light, 40);           // white letters
    EXPECT_GT(changedNearLeft, 0);  // the text spans the picture...
    EXPECT_GT(changedNearRight, 0);
    EXPECT_EQ(at(labelled, 0, 0)[2], at(plain, 0, 0)[2]); // ...without touching the very edge

    // The picture is ignored and just the message counts. The error string was found empty above,
    // so the text in it must come from this call.
    imagewriter::renderPlaceholder(spec, "label", "/no/such/font.ttf", &error);
    EXPECT_NE(error.find("did not load"), std::string::npos);
}

// Cuts each sheet into cells of 12x16 pixels and uses a cell's alpha values as the fingerprint of
// its glyph, which makes the comparison independent of the colour.
TEST(ImageShapes, DigitSheetsShowDifferentGlyphsInTheColourOnTransparency) {
    // The plain sheet holds 0 to 9; the price sheet starts at '.', so '.' and '/' come first.
    const struct {
        Shape shape;
        int cells;
    } sheets[] = {{Shape::Digits, 10}, {Shape::PriceDigits, 12}};
    for (const auto& kind : sheets) {
        SCOPED_TRACE(kind.cells);
        // The sheet is one row of cells, so the width follows from their number: 120 pixels for
        // the ten digits, 144 for the twelve price glyphs.
        const ImageSpec spec{"Source/1_Core_Font.png", 12 * kind.cells, 16, kind.shape, {60, 200, 255, 255}};
        std::string error;
        const Image sheet = imagewriter::renderPlaceholder(spec, imagewriter::baseName(spec.path), QM_LABEL_FONT, &error);
        EXPECT_EQ(error, "");
        ASSERT_EQ(sheet.width, 12 * kind.cells);
        std::vector<std::vector<std::uint8_t>> cells;
        for (int cell = 0; cell < kind.cells; ++cell) {
            std::vector<std::uint8_t> alpha;
            int coloured = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 12; ++x) {
                    const std::uint8_t* p = at(sheet, cell * 12 + x, y);
                    alpha.push_back(p[3]);
                    // Matches the spec's colour of 60, 200, 255 loosely: nearly opaque, strong in
                    // blue and weak in red. Soft glyph edges fall below the alpha bar and are not
                    // counted.
                    if (p[3] > 200 && p[2] > 200 && p[0] < 120) ++coloured;
                }
            }
            // The comparison below is strict, so '.' needs at least one coloured pixel and the
            // other glyphs at least four.
            const int least = kind.shape == Shape::PriceDigits && cell == 0 ? 0 : 3; // '.' is a few pixels
            EXPECT_GT(coloured, least) << "glyph " << cell << " is drawn in the colour";
            EXPECT_EQ(at(sheet, cell * 12, 0)[3], 0) << "cell corners stay transparent";
            // Looks back at the cells before this one, so each pair is compared once: 45 pairs for
            // ten cells, 66 for twelve. A glyph drawn twice, or an empty box in place of several,
            // fails here.
            for (const auto& other : cells) EXPECT_NE(other, alpha) << "glyph " << cell << " differs from the others";
            cells.push_back(alpha);
        }
    }
}

// The cases fix the order of the cuts: folder first, then the last extension. Dots in the folder
// do not matter, "c.d.jpg" loses just ".jpg", and a leading dot starts a name instead of an
// extension.
TEST(ImageNames, BaseNameDropsFolderAndExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"Source/Button_OptionOk-eng.png", "Button_OptionOk-eng"},
        {"Sprite/1100.png", "1100"},
        {"plain", "plain"},
        {"Source/.hidden", ".hidden"},
        {"a.b/c.d.jpg", "c.d"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(imagewriter::baseName(path), name) << path;
}

TEST_F(ImageWriterTest, PngAndJpegAreWrittenWhereTheListSaysAndReadBack) {
    const std::string font = QM_LABEL_FONT;
    std::string error;
    // SetUp makes just the top directory, so the writer has to create Source/a itself for this to
    // succeed.
    ASSERT_TRUE(imagewriter::writePlaceholder(dir.string(), {"Source/a/b.png", 50, 30, Shape::Circle, {10, 200, 10, 255}},
                                              font, &error))
        << error;
    const Image png = readPng((dir / "Source/a/b.png").string());
    EXPECT_EQ(png.width, 50);
    EXPECT_EQ(png.height, 30);
    EXPECT_EQ(at(png, 0, 0)[3], 0); // transparent outside the circle

    // Nothing but the extension in the path asks for JPEG here, and the libjpeg calls below would
    // reject a PNG under that name.
    ASSERT_TRUE(imagewriter::writePlaceholder(dir.string(), {"Source/bg.jpg", 64, 48, Shape::Rect, {200, 0, 0, 255}},
                                              font, &error))
        << error;
    std::FILE* file = std::fopen((dir / "Source/bg.jpg").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    jpeg_decompress_struct info{};
    jpeg_error_mgr jerr{};
    // The error handler has to be in place before the decompressor is created, because creating it
    // can already report errors through this pointer.
    info.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    // The header is enough to learn the size, so no pixels are decoded and the decompressor can be
    // destroyed straight away.
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.image_width, 64u);
    EXPECT_EQ(info.image_height, 48u);
    jpeg_destroy_decompress(&info);
    std::fclose(file);

    // Paths that would leave the pack are refused before anything is written.
    for (const char* bad : {"../escape.png", "/tmp/abs.png", "Source/../../x.png"}) {
        EXPECT_FALSE(imagewriter::writePlaceholder(dir.string(), {bad, 4, 4, Shape::Rect, {}}, font, &error)) << bad;
    }
    // The parent of the scratch directory is where "../escape.png" would have landed.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.png"));
    // An unwritable target is an error, not a crash.
    fs::create_directories(dir / "taken.png");
    // A directory already holds the target's name, so opening it for writing fails whatever rights
    // the user has, which permission bits would not guarantee for root.
    EXPECT_FALSE(imagewriter::writePlaceholder(dir.string(), {"taken.png", 4, 4, Shape::Rect, {}}, font, &error));
}

// Puts good and bad lines in one list to show that a bad line is reported and skipped while
// reading goes on. Line numbers count comments and blank lines too.
TEST(ImageList, GoodLinesAreReadAndEachBadLineIsNamed) {
    const std::string list =
        "# comment\n"
        "\n"
        "Source/a.png 10x20 round 3a7bd5\r\n"
        "Source/b.jpg   4096x1   rect  11223380\n"
        "Source/c.png 10x20 blob 3a7bd5\n"        // 5: shape
        "Source/d.png 0x20 rect 3a7bd5\n"         // 6: size
        "Source/e.png 10x4097 rect 3a7bd5\n"      // 7: size
        "Source/f.png 10x20 rect 3a7bd\n"         // 8: colour
        "Source/g.png 10x20 rect zz7bd5\n"        // 9: colour
        "../h.png 10x20 rect 3a7bd5\n"            // 10: path
        "Source/i.gif 10x20 rect 3a7bd5\n"        // 11: extension
        "Source/j.png 10x20 rect\n"               // 12: fields
        "Source/k.png 99999999999x2 rect 3a7bd5\n"; // 13: size overflow
    std::vector<std::string> errors;
    const auto specs = imagewriter::parseImageList(list, "shell.txt", errors);
    // Stops the test on a wrong count, since the entries are indexed right below.
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_EQ(specs[0].path, "Source/a.png");
    EXPECT_EQ(specs[0].width, 10);
    EXPECT_EQ(specs[0].height, 20);
    EXPECT_EQ(specs[0].shape, Shape::Round);
    EXPECT_EQ(specs[0].colour.b, 0xd5);
    // Six digits give no alpha, so the colour is opaque. In 11223380 the last pair, 80, is the
    // alpha of the second entry.
    EXPECT_EQ(specs[0].colour.a, 255);
    EXPECT_EQ(specs[1].colour.a, 0x80);
    ASSERT_EQ(errors.size(), 9u);
    for (size_t i = 0; i < errors.size(); ++i) {
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test. The bad lines are 5 to 13 without a gap, so errors[0] must begin with
        // "shell.txt:5: " and errors[8] with "shell.txt:13: ".
        EXPECT_EQ(errors[i].rfind("shell.txt:" + std::to_string(5 + i) + ": ", 0), 0u) << errors[i];
    }
}

TEST(ImageList, LabelWordsAndCaptionLinesAreReadAndBadOnesNamed) {
    // The first five lines cover the label words. "plain" and "unlabelled" both end up as
    // Label::None, and "gradient" can stand alone or beside a label word.
    const std::string list =
        "Source/Bg.jpg 1136x640 rect 2c5a86 gradient\n"
        "Source/Ok-eng.png 180x72 round 3a7bd5 caption\n"
        "Source/Panel.png 720x460 round 2c3e50 gradient plain\n"
        "Source/Tag.png 64x64 circle d35400 name\n"
        "Source/Bar.png 1136x64 rect 1b2631e0 unlabelled\n"
        "caption Button_Yes, Button_YesL = 예 | Yes | はい\n"
        "caption Ok = 확인 | OK | OK\n"
        "Source/x.png 10x10 rect 3a7bd5 shiny\n"           // 8: unknown word
        "Source/y.png 10x10 rect 3a7bd5 name corner\n"     // 9: two labels
        "caption Button_No = 아니오 | No\n"                 // 10: two words
        "caption = 예 | Yes | はい\n"                       // 11: no name
        "caption Button_No 아니오 | No | いいえ\n"          // 12: no "="
        "caption Source/Button_No = 아니오 | No | いいえ\n"; // 13: a path, not a base name
    std::vector<std::string> errors;
    std::vector<imagewriter::Caption> captions;
    const auto specs = imagewriter::parseImageList(list, "shell.txt", errors, &captions);
    ASSERT_EQ(specs.size(), 5u);
    EXPECT_TRUE(specs[0].gradient);
    // "gradient" says nothing about the label, so the choice stays at Auto.
    EXPECT_EQ(specs[0].label, Label::Auto);
    EXPECT_EQ(specs[1].label, Label::Caption);
    EXPECT_TRUE(specs[2].gradient);
    EXPECT_EQ(specs[2].label, Label::None);
    EXPECT_EQ(specs[3].label, Label::Name);
    EXPECT_EQ(specs[4].label, Label::None);
    ASSERT_EQ(captions.size(), 2u);
    // One caption line can serve several pictures: the names are split at the comma and the spaces
    // around them dropped.
    EXPECT_EQ(captions[0].names, (std::vector<std::string>{"Button_Yes", "Button_YesL"}));
    EXPECT_EQ(captions[0].japanese, "はい");
    ASSERT_EQ(errors.size(), 6u);
    for (size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].rfind("shell.txt:" + std::to_string(8 + i) + ": ", 0), 0u) << errors[i];
    }
    // Without a place for captions the caption lines are still checked, and left out.
    std::vector<std::string> plainErrors;
    EXPECT_EQ(imagewriter::parseImageList(list, "shell.txt", plainErrors).size(), 5u);
    EXPECT_EQ(plainErrors.size(), 6u);
}

// Checks how packLabel settles a spec whose label was not chosen: a caption if the table names the
// picture, otherwise the corner name for large art and the plain name for small art.
TEST(ImageList, EachPictureGetsTheCaptionOfItsLanguageOrASmallNameOrItsName) {
    const std::vector<imagewriter::Caption> table = {{{"Button_Yes", "Button_YesL"}, "예", "Yes", "はい"},
                                                     {{"Stage_Close"}, "×", "×", "×"}};
    struct Case {
        ImageSpec spec;
        Label label; // as the pack draws it
        const char* text;
    };
    // The suffix picks the word: none takes the first, "-eng" the second, "-jap" the third.
    // Button_YesL-eng is looked up as Button_YesL and gives "Yes". Yes-eng matches no name in the
    // table, though "Yes" is one of its words, and so shows its own name with the suffix kept.
    const Case cases[] = {
        {{"Source/System/Button_Yes.png", 180, 72, Shape::Round, {}}, Label::Caption, "예"},
        {{"Source/System/Button_YesL-eng.png", 180, 72, Shape::Round, {}}, Label::Caption, "Yes"},
        {{"Source/System/Button_Yes-jap.png", 180, 72, Shape::Round, {}}, Label::Caption, "はい"},
        {{"Source/Stage/Stage_Close.png", 64, 64, Shape::Circle, {}}, Label::Caption, "×"},
        // Backgrounds and panels keep only a small name in the corner.
        {{"Source/MainPage.jpg", 1136, 640, Shape::Rect, {}}, Label::Corner, "MainPage"},
        {{"Source/System/pop-up.png", 720, 460, Shape::Round, {}}, Label::Corner, "pop-up"},
        // Small art without a caption shows its name, as before.
        {{"Source/Battle/SpermLevel_A.png", 56, 56, Shape::Circle, {}}, Label::Name, "SpermLevel_A"},
        {{"Source/Yes-eng.png", 56, 56, Shape::Circle, {}}, Label::Name, "Yes-eng"},
        {{"Source/1_Core_Font.png", 1200, 160, Shape::Digits, {}}, Label::Name, "1_Core_Font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec.path);
        ImageSpec resolved;
        std::string text, error;
        ASSERT_TRUE(imagewriter::packLabel(c.spec, table, resolved, text, error)) << error;
        EXPECT_EQ(resolved.label, c.label);
        EXPECT_EQ(text, c.text);
    }
    ImageSpec plain{"Source/Panel.png", 720, 460, Shape::Round, {}};
    plain.label = Label::None;
    ImageSpec resolved;
    // Starts out non-empty, so the check below proves that packLabel clears the text for an
    // unlabelled picture.
    std::string text = "x", error;
    ASSERT_TRUE(imagewriter::packLabel(plain, table, resolved, text, error));
    EXPECT_EQ(text, "");
    // A picture listed with its caption that no caption line names is an error of the list.
    ImageSpec asked{"Source/Button_Maybe-eng.png", 180, 72, Shape::Round, {}};
    // Left to choose for itself, packLabel falls back to a name when the caption is missing. Asked
    // for the caption outright, it has to fail instead.
    asked.label = Label::Caption;
    EXPECT_FALSE(imagewriter::packLabel(asked, table, resolved, text, error));
    EXPECT_NE(error.find("no caption line names Button_Maybe-eng"), std::string::npos) << error;
}

TEST(ImageShapes, CornerNameAndGradientLeaveTheMiddleFree) {
    ImageSpec spec{"Source/MainPage.jpg", 400, 300, Shape::Rect, {40, 80, 160, 255}};
    spec.gradient = true;
    spec.label = Label::Corner;
    std::string error;
    // Both pictures are given the same text, so Label::None alone must keep it out of this one. If
    // it did not, the two would be equal and inCorner would stay 0.
    ImageSpec bare = spec;
    bare.label = Label::None;
    const Image plain = imagewriter::renderPlaceholder(bare, "MainPage", QM_LABEL_FONT, &error);
    const Image named = imagewriter::renderPlaceholder(spec, "MainPage", QM_LABEL_FONT, &error);
    EXPECT_EQ(error, "");
    int inCorner = 0, elsewhere = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (std::memcmp(at(plain, x, y), at(named, x, y), 4) == 0) continue;
            (x < 120 && y < 40 ? inCorner : elsewhere) += 1;
        }
    }
    EXPECT_GT(inCorner, 30);
    EXPECT_EQ(elsewhere, 0) << "the name stays small, in the top-left corner";
    // The fill darkens from the top down; one row is one colour.
    EXPECT_GT(at(plain, 200, 20)[2], at(plain, 200, 280)[2] + 40);
    EXPECT_EQ(std::memcmp(at(plain, 50, 150), at(plain, 350, 150), 4), 0);
}

#ifdef QM_HANGUL_FONT
// The fallback fonts are shared state that outlasts a render call, so this test sets them before
// each group of pictures and leaves the list empty at the end.
TEST(ImageShapes, KoreanAndJapaneseCaptionsDrawTheirOwnLettersWithTheFallbackFonts) {
    const ImageSpec spec{"Source/System/Button_No.png", 180, 72, Shape::Round, {190, 60, 40, 255}};
    // Without a font that has them, every Hangul syllable is the same empty box.
    imagewriter::setFallbackFonts({});
    const Image boxA = imagewriter::renderPlaceholder(spec, "예", QM_LABEL_FONT);
    const Image boxB = imagewriter::renderPlaceholder(spec, "아", QM_LABEL_FONT);
    // Guards the rest of the test: if the label font had these letters itself, the pictures would
    // differ here and the later differences would say nothing about the fallbacks.
    EXPECT_EQ(boxA.rgba, boxB.rgba);
    imagewriter::setFallbackFonts({QM_HANGUL_FONT, QM_KANA_FONT});
    const Image ye = imagewriter::renderPlaceholder(spec, "예", QM_LABEL_FONT);
    const Image a = imagewriter::renderPlaceholder(spec, "아", QM_LABEL_FONT);
    const Image hai = imagewriter::renderPlaceholder(spec, "はい", QM_LABEL_FONT);
    const Image iie = imagewriter::renderPlaceholder(spec, "いいえ", QM_LABEL_FONT);
    imagewriter::setFallbackFonts({});
    EXPECT_NE(ye.rgba, a.rgba);
    EXPECT_NE(ye.rgba, boxA.rgba);
    EXPECT_NE(hai.rgba, iie.rgba);
    // Latin letters still come from the label font, whatever the fallbacks.
    imagewriter::setFallbackFonts({QM_HANGUL_FONT});
    const Image yes = imagewriter::renderPlaceholder(spec, "Yes", QM_LABEL_FONT);
    imagewriter::setFallbackFonts({});
    // The second picture is drawn after the list was emptied, so equality means the fallback font
    // had no part in drawing "Yes".
    EXPECT_EQ(yes.rgba, imagewriter::renderPlaceholder(spec, "Yes", QM_LABEL_FONT).rgba);
}
#endif

} // namespace

TEST(ImageShapes, NameStripHasAFilledNumberedRowPerStageAndNothingPastTheLastWholeRow) {
    // Three whole rows and a partial one that a strip cut past the stages would show.
    const ImageSpec spec{"Source/WorldMap/tutorial-stage.png", 110, 50, Shape::Rows, {40, 50, 60, 255}};
    std::string error;
    const Image strip = imagewriter::renderPlaceholder(spec, imagewriter::baseName(spec.path), QM_LABEL_FONT, &error);
    EXPECT_EQ(error, "");
    std::vector<std::vector<std::uint8_t>> rows;
    for (int row = 0; row < 3; ++row) {
        std::vector<std::uint8_t> red;
        int light = 0;
        for (int y = 0; y < imagewriter::kRowHeight; ++y) {
            for (int x = 0; x < 110; ++x) {
                const std::uint8_t* p = at(strip, x, row * imagewriter::kRowHeight + y);
                EXPECT_EQ(p[3], 255);
                // The fill's red is 40, so this one channel separates light text from the
                // background and also serves as the row's fingerprint.
                red.push_back(p[0]);
                light += p[0] > 200;
            }
        }
        EXPECT_GT(light, 10) << "row " << row << " carries its text";
        // Rows share their size and fill, so two equal fingerprints would mean that the number is
        // missing or repeated.
        for (const auto& other : rows) EXPECT_NE(other, red) << "row " << row << " has its own number";
        rows.push_back(red);
    }
    // Row 47 of the picture has to lie below the third strip row, which holds while kRowHeight is
    // at most 15. At 16 the third row would cover 32 to 47, and this point and the height of 50
    // would need to change.
    EXPECT_EQ(at(strip, 55, 47)[3], 0);
}
