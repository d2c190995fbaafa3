// Pictures as artists' tools save them, written through libpng's and libjpeg's own writers for the
// image decoder's tests and fuzz corpus: 16-bit PNGs (interlaced or not, tagged sRGB, with a gamma
// or untagged), CMYK and YCCK JPEGs, a JPEG without its end marker, and two hostile headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picturefixtures {

using Bytes = std::vector<std::uint8_t>;

enum class PngColour { Grey, GreyAlpha, Rgb, Rgba };
enum class PngTag { None, Srgb, Gamma22, Linear }; // no colour chunk, sRGB, gAMA 1/2.2, gAMA 1.0

// A 16-bit PNG of `samples` (channels of the colour type per pixel, rows top to bottom).
// `transparent` (grey or RGB only) writes a tRNS chunk of that value (one sample, or three).
struct Png16 {
    int width = 0;
    int height = 0;
    PngColour colour = PngColour::Rgba;
    bool interlaced = false;
    PngTag tag = PngTag::None;
    std::vector<std::uint16_t> samples;
    std::vector<std::uint16_t> transparent;
};
int channels(PngColour colour);
Bytes writePng16(const Png16& picture);

// The same picture of 8-bit samples (for the decode benchmark's comparison).
Bytes writePng8(int width, int height, PngColour colour, bool interlaced, const std::vector<std::uint8_t>& samples);

enum class JpegInk {
    Cmyk,        // plain CMYK, no Adobe marker: 0 is no ink
    AdobeCmyk,   // Adobe marker, the samples stored inverted (255 is no ink), as Photoshop saves them
    AdobeYcck,   // the same inverted CMYK, stored as YCCK
};
// A four-channel JPEG of `cmyk` ink values (0 no ink .. 255 full), C M Y K per pixel.
Bytes writeCmykJpeg(int width, int height, JpegInk ink, const std::vector<std::uint8_t>& cmyk, int quality = 95);

// An RGB JPEG, baseline or progressive.
Bytes writeRgbJpeg(int width, int height, const std::vector<std::uint8_t>& rgb, bool progressive, int quality = 95);
// The file without its final end-of-image marker (FF D9).
Bytes withoutEndMarker(Bytes jpeg);
// A small progressive JPEG whose frame header claims width x height.
Bytes progressiveJpegClaiming(int width, int height);
// A 57-byte PNG: a 1x1 header, then a tEXt chunk claiming `claimed` bytes with only a few present.
Bytes pngClaimingTextChunk(std::uint32_t claimed);

// Writes `bytes` to `path`; false on failure.
bool writeFile(const std::string& path, const Bytes& bytes);

} // namespace picturefixtures
