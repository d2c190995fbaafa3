// Decoding PNG and JPEG from bytes and files, damaged input, premultiplication and PNG writing.
#include <gtest/gtest.h>
#include <zlib.h>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

using engine::Image;
using engine::ImageFormat;
using rtest::rgba;

namespace {

// The alphas cover full, half and zero. The clear pixel still carries blue, which would be lost if
// a step premultiplied the colours unasked.
std::vector<std::uint8_t> twoByTwo() {
    // Top row red (opaque), green (half); bottom row blue (clear), white (opaque).
    return {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
}

TEST(ImageDecode, PngFromMemoryKeepsRowsAndAlpha) {
    auto png = rtest::encodePng(twoByTwo(), 2, 2);
    ASSERT_FALSE(png.empty());
    Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
    EXPECT_EQ(image.getWidth(), 2);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_FALSE(image.isPremultiplied());
    EXPECT_EQ(image.pixelAt(0, 0), rgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixelAt(1, 0), rgba(0, 255, 0, 128));
    // Blue survives under an alpha of 0, so decoding leaves the colours unmultiplied, as
    // isPremultiplied reports.
    EXPECT_EQ(image.pixelAt(0, 1), rgba(0, 0, 255, 0));
    EXPECT_EQ(image.pixelAt(1, 1), rgba(255, 255, 255, 255));
    EXPECT_EQ(image.getSource().format, ImageFormat::Png);
    ASSERT_TRUE(image.getSource().encoded);
    // An image decoded from memory has no path to go back to, so it keeps the encoded bytes for
    // decoding again.
    EXPECT_EQ(*image.getSource().encoded, png);
}

TEST(ImageDecode, JpegFromFileIsOpaqueRgb) {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 16 * 16; ++i) rgb.insert(rgb.end(), {200, 40, 90});
    auto jpeg = rtest::encodeJpeg(rgb, 16, 16);
    std::string path = rtest::makeTempDir() + "/flat.jpg";
    rtest::writeFile(path, jpeg);
    Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    EXPECT_EQ(image.getWidth(), 16);
    EXPECT_FALSE(image.hasAlpha());
    // JPEG is lossy, so even a flat colour may come back slightly changed, hence the tolerance of
    // 4.
    EXPECT_TRUE(rtest::nearColor(image.pixelAt(7, 7), rgba(200, 40, 90, 255), 4));
    EXPECT_EQ(image.getSource().path, path);
    EXPECT_FALSE(image.getSource().encoded) << "a file decodes again from its path";
}

TEST(ImageDecode, SaveThenLoadRoundTrips) {
    Image image;
    auto pixels = twoByTwo();
    // The raw pixels are passed as not premultiplied, so saving has nothing to undo and the round
    // trip can be compared byte for byte.
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 2, 2, false));
    std::string path = rtest::makeTempDir() + "/out.png";
    ASSERT_TRUE(image.saveToPng(path));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getData(), pixels);
}

// Holds a function and not the bytes, so each damaged picture is built inside the test that uses
// it.
struct DamagedCase {
    const char* name;
    std::vector<std::uint8_t> (*make)();
};

std::vector<std::uint8_t> truncatedPng() {
    auto png = rtest::encodePng(rtest::solidRGBA(32, 32, 10, 20, 30, 255), 32, 32);
    // Half of the bytes are cut off, the closing IEND chunk among them.
    png.resize(png.size() / 2);
    return png;
}
std::vector<std::uint8_t> badCrcPng() {
    auto png = rtest::encodePng(rtest::solidRGBA(8, 8, 10, 20, 30, 255), 8, 8);
    // The offset is 8 bytes of signature, 8 of chunk length and type and 13 of header data, so
    // byte 29 is the first of the CRC.
    png[8 + 8 + 13] ^= 0xff; // the IHDR chunk's CRC
    return png;
}
std::vector<std::uint8_t> hugePng() {
    auto png = rtest::encodePng(rtest::solidRGBA(1, 1, 0, 0, 0, 255), 1, 1);
    // IHDR width and height: 60000 x 60000, with a matching CRC so only the size is wrong.
    const std::uint8_t dims[8] = {0, 0, 0xea, 0x60, 0, 0, 0xea, 0x60};
    // Width and height start at byte 16, after the signature and the chunk's length and type. At 4
    // bytes a pixel, 60000 x 60000 would need 14.4 GB, so the size must be refused before memory
    // is allocated for it.
    std::copy(dims, dims + 8, png.begin() + 16);
    // A chunk's CRC covers its type and its data but not its length: 4 + 13 = 17 bytes, starting
    // at byte 12.
    unsigned long crc = crc32(0, png.data() + 12, 17);
    // PNG stores numbers with the high byte first, so the shifts run 24, 16, 8, 0.
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}
std::vector<std::uint8_t> truncatedJpeg() {
    std::vector<std::uint8_t> rgb(64 * 64 * 3, 128);
    auto jpeg = rtest::encodeJpeg(rgb, 64, 64);
    // Keeps two thirds of the file, so decoding can start but runs out of data.
    jpeg.resize(jpeg.size() * 2 / 3);
    return jpeg;
}
std::vector<std::uint8_t> jpegHeaderOnly() {
    // The bytes stop right after the JFIF name, before any picture data.
    return {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
}
std::vector<std::uint8_t> garbage() {
    std::vector<std::uint8_t> bytes(300);
    // A fixed formula gives the same bytes in every run. They begin 11, 48, 85, which matches
    // neither a PNG nor a JPEG signature.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}
std::vector<std::uint8_t> pngSignatureOnly() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}; }

class ImageDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(ImageDamaged, GivesNoImageAndALogLine) {
    auto bytes = GetParam().make();
    // Created after the bytes are built, so only messages from the decoding are captured.
    engine::LogCapture logs;
    Image image;
    EXPECT_FALSE(image.initWithImageData(bytes.data(), bytes.size()));
    // A failed decode must leave nothing half filled: no pixels and no width taken from a header
    // that could be read.
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_TRUE(logs.contains("Image:")) << "a damaged picture is reported";
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageDamaged,
                         ::testing::Values(DamagedCase{"truncatedPng", truncatedPng},
                                           DamagedCase{"badCrcPng", badCrcPng},
                                           DamagedCase{"hugePng", hugePng},
                                           DamagedCase{"truncatedJpeg", truncatedJpeg},
                                           DamagedCase{"jpegHeaderOnly", jpegHeaderOnly},
                                           DamagedCase{"garbage", garbage},
                                           DamagedCase{"pngSignatureOnly", pngSignatureOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageDecode, MissingFileAndEmptyBytesAreRefused) {
    engine::LogCapture logs;
    Image image;
    EXPECT_FALSE(image.initWithImageFile("/nonexistent/none.png"));
    // The log line has to name the file, so that a missing picture can be traced.
    EXPECT_TRUE(logs.contains("none.png"));
    EXPECT_FALSE(image.initWithImageData(nullptr, 0));
}

TEST(ImagePremultiply, RoundsEachChannelAndLeavesOpaquePixels) {
    // Four pixels in one row with alphas 128, 0, 255 and 1: an ordinary mix, the two ends and the
    // smallest alpha above zero.
    std::vector<std::uint8_t> pixels = {200, 100, 51, 128, 255, 255, 255, 0, 9, 8, 7, 255, 255, 128, 1, 1};
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 4, 1, false));
    image.premultiplyAlpha();
    EXPECT_EQ(image.pixelAt(0, 0), rgba(100, 50, 26, 128)); // 200*128/255 = 100.4, 51*128/255 = 25.6
    EXPECT_EQ(image.pixelAt(1, 0), rgba(0, 0, 0, 0));
    EXPECT_EQ(image.pixelAt(2, 0), rgba(9, 8, 7, 255));
    // At alpha 1 the rounding decides: 255/255 = 1, 128/255 = 0.502 goes up to 1, and 1/255 goes
    // down to 0.
    EXPECT_EQ(image.pixelAt(3, 0), rgba(1, 1, 0, 1));
    // The image remembers that it is premultiplied. Without that, the first red would be scaled
    // again, from 100 to 50.
    image.premultiplyAlpha(); // a second call changes nothing
    EXPECT_EQ(image.pixelAt(0, 0), rgba(100, 50, 26, 128));
}

} // namespace
