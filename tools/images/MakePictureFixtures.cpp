// Writes the picture fixtures (tools/images/PictureFixtures.h) into a folder: the image fuzz
// target's corpus is made with `make_picture_fixtures fuzz/render/corpus`.
#include "images/PictureFixtures.h"

#include <cstdio>
#include <string>

using namespace picturefixtures;

namespace {

// A picture of distinct samples in every channel, so a misplaced or misconverted pixel shows.
std::vector<std::uint16_t> pattern16(int width, int height, int channelCount) {
    std::vector<std::uint16_t> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channelCount; ++c) {
                // Neighbouring samples differ because 37, 71 and 101 are not multiples of 256: the
                // first pixel's channels start at 13, 114, 215 and 60.
                const int v = (x * 37 + y * 71 + c * 101 + 13) % 256;
                // Multiplying by 257 puts v in both bytes, and the small addend then makes the low
                // byte differ, so a reader that keeps only 8 bits loses something. At x=1, y=0,
                // c=0, v is 50 and the sample is 0x3232 + 1 = 0x3233.
                samples.push_back(static_cast<std::uint16_t>(v * 257 + (x + y + c) % 97));
            }
        }
    }
    return samples;
}

// Two flat 16x16 halves, four bytes a pixel. The colour edge at x = 16 lies on a JPEG block
// boundary, so no 8x8 block mixes the two. The size must match the 32, 16 passed to writeCmykJpeg.
std::vector<std::uint8_t> cmykBlocks() {
    std::vector<std::uint8_t> cmyk;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool left = x < 16;
            cmyk.insert(cmyk.end(), {std::uint8_t(left ? 200 : 10), std::uint8_t(left ? 30 : 180),
                                     std::uint8_t(left ? 60 : 90), std::uint8_t(left ? 20 : 70)});
        }
    }
    return cmyk;
}

} // namespace

// Returns 2 without a folder argument, 1 when any write failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    auto png = [&](const char* name, PngColour colour, bool interlaced, PngTag tag) {
        // Neither 13 nor 11 is a multiple of 8, so the interlaced pictures end in partial 8x8
        // Adam7 tiles.
        Png16 picture{13, 11, colour, interlaced, tag, pattern16(13, 11, channels(colour)), {}};
        // The write stands left of &&, so it still runs after an earlier failure, and ok stays
        // false once cleared.
        ok = writeFile(dir + "/" + name, writePng16(picture)) && ok;
    };
    png("grey16_interlaced.png", PngColour::Grey, true, PngTag::None);
    png("greyalpha16_interlaced_srgb.png", PngColour::GreyAlpha, true, PngTag::Srgb);
    png("rgba16_interlaced_gamma.png", PngColour::Rgba, true, PngTag::Gamma22);
    png("rgb16_untagged.png", PngColour::Rgb, false, PngTag::None);
    png("rgb16_linear.png", PngColour::Rgb, false, PngTag::Linear);
    // The three CMYK files share the same input samples and differ only in the JpegInk value.
    ok = writeFile(dir + "/cmyk.jpg", writeCmykJpeg(32, 16, JpegInk::Cmyk, cmykBlocks())) && ok;
    ok = writeFile(dir + "/adobe_cmyk.jpg", writeCmykJpeg(32, 16, JpegInk::AdobeCmyk, cmykBlocks())) && ok;
    ok = writeFile(dir + "/ycck.jpg", writeCmykJpeg(32, 16, JpegInk::AdobeYcck, cmykBlocks())) && ok;
    std::vector<std::uint8_t> rgb(24 * 16 * 3, 120);
    ok = writeFile(dir + "/no_end_marker.jpg", withoutEndMarker(writeRgbJpeg(24, 16, rgb, false))) && ok;
    ok = writeFile(dir + "/progressive_claims_60000.jpg", progressiveJpegClaiming(60000, 60000)) && ok;
    ok = writeFile(dir + "/text_claims_1gib.png", pngClaimingTextChunk(1u << 30)) && ok;
    if (!ok) std::fprintf(stderr, "make_picture_fixtures: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
