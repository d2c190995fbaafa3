// Pictures as artists' tools save them: 16-bit PNGs (interlaced or not, tagged or not), CMYK and
// YCCK JPEGs, a JPEG without its end marker; and hostile headers refused before the decoder
// allocates by their claims. Every fixture is written here through libpng's and libjpeg's writers.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "images/PictureFixtures.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace picturefixtures;
using engine::Image;
using rtest::rgba;

// Distinct samples in every channel: value v * 257 plus a small offset that a 16-to-8 reduction
// (by rounding or by the high byte) drops, so each 8-bit result is v. Alpha channels get some 0s.
std::uint16_t sample(int x, int y, int c, int channelCount) {
    const bool alpha = (channelCount == 2 && c == 1) || (channelCount == 4 && c == 3);
    int v = (x * 37 + y * 71 + c * 101 + 13) % 256;
    if (alpha && (x + 2 * y) % 5 == 0) v = 0;
    return static_cast<std::uint16_t>(v * 257 + (x + y + c) % 97);
}

Png16 pattern(int width, int height, PngColour colour, bool interlaced, PngTag tag) {
    Png16 picture{width, height, colour, interlaced, tag, {}, {}};
    const int n = channels(colour);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < n; ++c) picture.samples.push_back(sample(x, y, c, n));
        }
    }
    return picture;
}

// What the decoder must give for a 16-bit picture: the colour samples encoded for the screen (a
// linear file converted with the display gamma 2.2, anything else taken as sRGB already), alpha
// as stored, a tRNS match fully transparent.
std::uint32_t expected16(const Png16& p, int x, int y) {
    const int n = channels(p.colour);
    const std::uint16_t* s = p.samples.data() + (static_cast<std::size_t>(y) * p.width + x) * n;
    auto colour = [&](std::uint16_t v) {
        if (p.tag == PngTag::Linear) return static_cast<unsigned>(std::lround(255.0 * std::pow(v / 65535.0, 1 / 2.2)));
        return static_cast<unsigned>(std::lround(v / 257.0));
    };
    auto plain = [](std::uint16_t v) { return static_cast<unsigned>(std::lround(v / 257.0)); };
    const bool grey = p.colour == PngColour::Grey || p.colour == PngColour::GreyAlpha;
    const unsigned r = colour(s[0]), g = colour(grey ? s[0] : s[1]), b = colour(grey ? s[0] : s[2]);
    unsigned a = 255;
    if (p.colour == PngColour::GreyAlpha) a = plain(s[1]);
    if (p.colour == PngColour::Rgba) a = plain(s[3]);
    if (!p.transparent.empty()) {
        const bool match = grey ? s[0] == p.transparent[0]
                                : s[0] == p.transparent[0] && s[1] == p.transparent[1] && s[2] == p.transparent[2];
        if (match) a = 0;
    }
    return rgba(r, g, b, a);
}

TEST(PictureForms, SixteenBitPngsDecodeToTheirSamplesInterlacedOrNot) {
    struct Case {
        const char* name;
        PngColour colour;
        bool interlaced;
        PngTag tag;
        bool withTransparentColour;
    };
    const Case cases[] = {
        {"grey, interlaced, untagged", PngColour::Grey, true, PngTag::None, false},
        {"grey, untagged", PngColour::Grey, false, PngTag::None, false},
        {"grey with a transparent value, interlaced", PngColour::Grey, true, PngTag::None, true},
        {"grey and alpha, interlaced, sRGB", PngColour::GreyAlpha, true, PngTag::Srgb, false},
        {"grey and alpha, untagged", PngColour::GreyAlpha, false, PngTag::None, false},
        {"RGB, untagged", PngColour::Rgb, false, PngTag::None, false},
        {"RGB with a transparent colour, interlaced, sRGB", PngColour::Rgb, true, PngTag::Srgb, true},
        {"RGB, interlaced, linear", PngColour::Rgb, true, PngTag::Linear, false},
        {"RGBA, interlaced, untagged", PngColour::Rgba, true, PngTag::None, false},
        {"RGBA, interlaced, gamma 1/2.2", PngColour::Rgba, true, PngTag::Gamma22, false},
        {"RGBA, sRGB", PngColour::Rgba, false, PngTag::Srgb, false},
        {"RGBA, linear", PngColour::Rgba, false, PngTag::Linear, false},
    };
    for (const Case& c : cases) {
        // 13 x 11 leaves every pass of the interlace partly filled.
        Png16 picture = pattern(13, 11, c.colour, c.interlaced, c.tag);
        if (c.withTransparentColour) {
            const int n = channels(c.colour);
            const std::uint16_t* s = picture.samples.data() + (4 * 13 + 6) * n; // pixel (6, 4)
            picture.transparent.assign(s, s + (n == 1 ? 1 : 3));
        }
        const Bytes png = writePng16(picture);
        ASSERT_FALSE(png.empty()) << c.name;
        Image image;
        ASSERT_TRUE(image.initWithImageData(png.data(), png.size())) << c.name;
        ASSERT_EQ(image.getWidth(), 13) << c.name;
        ASSERT_EQ(image.getHeight(), 11) << c.name;
        const bool alpha = c.colour == PngColour::GreyAlpha || c.colour == PngColour::Rgba || c.withTransparentColour;
        EXPECT_EQ(image.hasAlpha(), alpha) << c.name;
        EXPECT_FALSE(image.isPremultiplied()) << c.name;
        int wrong = 0;
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 13; ++x) {
                const std::uint32_t want = expected16(picture, x, y);
                const std::uint32_t got = image.pixelAt(x, y);
                // libpng's 16-bit gamma tables are coarse in the darkest tones of a linear file (a few
                // levels: libpng indexes them by their high bits); taking such a file as sRGB would be off
                // by tens.
                if (!rtest::nearColor(got, want, c.tag == PngTag::Linear ? 6 : 0) && ++wrong <= 3) {
                    ADD_FAILURE() << c.name << " (" << x << "," << y << "): " << std::hex << got << " not " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.name << ": pixels wrong of 143";
        if (c.withTransparentColour) {
            EXPECT_EQ(image.pixelAt(6, 4) & 0xff, 0u) << c.name;
        }
    }
}

TEST(PictureForms, EightBitPngsStayAsTheyWere) {
    // The 8-bit path is untouched: an interlaced RGBA and a grey picture read back their bytes.
    for (bool interlaced : {false, true}) {
        std::vector<std::uint8_t> samples;
        for (int i = 0; i < 13 * 11 * 4; ++i) samples.push_back(static_cast<std::uint8_t>(i * 29 + 7));
        const Bytes png = writePng8(13, 11, PngColour::Rgba, interlaced, samples);
        Image image;
        ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
        EXPECT_EQ(image.getData(), samples) << interlaced;
    }
}

// C M Y K ink (0 none .. 255 full) of the two 16 x 16 blocks of the CMYK fixtures.
const std::uint8_t kInk[2][4] = {{200, 30, 60, 20}, {10, 180, 90, 70}};

std::vector<std::uint8_t> inkBlocks() {
    std::vector<std::uint8_t> cmyk;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) cmyk.insert(cmyk.end(), kInk[x < 16 ? 0 : 1], kInk[x < 16 ? 0 : 1] + 4);
    }
    return cmyk;
}

std::uint32_t inkToRgb(const std::uint8_t* ink) {
    auto channel = [&](int c) { return static_cast<unsigned>(std::lround((255 - ink[c]) * (255 - ink[3]) / 255.0)); };
    return rgba(channel(0), channel(1), channel(2), 255);
}

std::vector<std::uint8_t> flatRgb(int width, int height, std::uint8_t value) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, value);
}

// The progressive file cut before its last scan: what is left decodes, but not the whole picture.
Bytes progressiveWithoutLastScan() {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 32 * 32; ++i) rgb.insert(rgb.end(), {std::uint8_t(i * 7), std::uint8_t(i * 3), std::uint8_t(i)});
    Bytes jpeg = writeRgbJpeg(32, 32, rgb, true);
    for (std::size_t i = jpeg.size() - 2; i > 2; --i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xda) {
            jpeg.resize(i);
            break;
        }
    }
    return jpeg;
}

TEST(PictureForms, JpegsOfEveryInkAndEnding) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::pair<int, std::uint32_t>> pixels; // x at row 8, and the colour there
        bool accepted;
    };
    const std::uint32_t grey120 = rgba(120, 120, 120, 255);
    const Case cases[] = {
        {"plain CMYK", writeCmykJpeg(32, 16, JpegInk::Cmyk, inkBlocks()), {{8, inkToRgb(kInk[0])}, {24, inkToRgb(kInk[1])}}, true},
        {"Adobe CMYK", writeCmykJpeg(32, 16, JpegInk::AdobeCmyk, inkBlocks()), {{8, inkToRgb(kInk[0])}, {24, inkToRgb(kInk[1])}}, true},
        {"Adobe YCCK", writeCmykJpeg(32, 16, JpegInk::AdobeYcck, inkBlocks()), {{8, inkToRgb(kInk[0])}, {24, inkToRgb(kInk[1])}}, true},
        {"baseline without its end marker", withoutEndMarker(writeRgbJpeg(24, 16, flatRgb(24, 16, 120), false)),
         {{3, grey120}, {20, grey120}}, true},
        {"progressive without its end marker", withoutEndMarker(writeRgbJpeg(24, 16, flatRgb(24, 16, 120), true)),
         {{3, grey120}, {20, grey120}}, true},
        {"progressive cut before its last scan", progressiveWithoutLastScan(), {}, false},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.bytes.size(), 100u) << c.name;
        engine::LogCapture logs;
        Image image;
        const bool ok = image.initWithImageData(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(ok, c.accepted) << c.name;
        if (!ok) {
            EXPECT_TRUE(logs.contains("Image: JPEG")) << c.name;
            continue;
        }
        EXPECT_FALSE(image.hasAlpha()) << c.name;
        for (const auto& [x, colour] : c.pixels) {
            EXPECT_TRUE(rtest::nearColor(image.pixelAt(x, 8), colour, 6)) << c.name << " at x " << x;
        }
    }
}

// Runs `decode` in a child process whose data segment may grow by at most `budget` bytes more than
// it has; true when the child reports success. An allocation past the cap fails in the child (or
// the sanitizer ends it), which `decode` cannot mistake for its own refusal.
bool underMemoryCap(std::size_t budget, const std::function<bool()>& decode) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        std::string line;
        unsigned long long dataKb = 0;
        while (std::getline(status, line)) {
            if (line.rfind("VmData:", 0) == 0) dataKb = std::stoull(line.substr(7));
        }
        const rlim_t cap = static_cast<rlim_t>(dataKb * 1024 + budget);
        const rlimit limit{cap, cap};
        if (dataKb == 0 || setrlimit(RLIMIT_DATA, &limit) != 0) _exit(3);
        _exit(decode() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PictureForms, HostileHeadersAreRefusedBeforeTheDecoderAllocatesByTheirClaims) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* logged; // the refusal names the claim
    };
    Png16 huge16 = pattern(1, 1, PngColour::Rgba, true, PngTag::None);
    Bytes hugePng16 = writePng16(huge16);
    // IHDR width and height: 60000 x 60000 (the chunk's CRC no longer matches: refused either way).
    const std::uint8_t dims[8] = {0, 0, 0xea, 0x60, 0, 0, 0xea, 0x60};
    std::copy(dims, dims + 8, hugePng16.begin() + 16);
    const Case cases[] = {
        {"progressive JPEG claiming 60000 x 60000", progressiveJpegClaiming(60000, 60000), "60000x60000"},
        {"baseline JPEG claiming 60000 x 60000", [] {
             Bytes jpeg = writeRgbJpeg(16, 16, flatRgb(16, 16, 50), false);
             for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
                 if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
                     jpeg[i + 5] = 0xea, jpeg[i + 6] = 0x60, jpeg[i + 7] = 0xea, jpeg[i + 8] = 0x60;
                     break;
                 }
             }
             return jpeg;
         }(), "60000x60000"},
        {"57-byte PNG claiming a 1 GiB text chunk", pngClaimingTextChunk(1u << 30), "1073741824"},
        {"16-bit PNG claiming 60000 x 60000", hugePng16, "PNG"},
    };
    for (const Case& c : cases) {
        // 64 MB: far below any of the claims, far above what refusing a header needs.
        EXPECT_TRUE(underMemoryCap(64u << 20, [&] {
            engine::LogCapture logs;
            Image image;
            const bool refused = !image.initWithImageData(c.bytes.data(), c.bytes.size());
            return refused && logs.contains(c.logged);
        })) << c.name;
    }
    // The cap itself bites: memory of the kind large allocations are served from, asked for past
    // the cap, is not given.
    EXPECT_FALSE(underMemoryCap(64u << 20, [] {
        void* big = mmap(nullptr, 256u << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return big != MAP_FAILED;
    }));
}

} // namespace
