// Decoding speed of the picture forms the game meets: 8-bit PNGs (plain and interlaced) and
// JPEGs as the sample pack's tools write them, beside the same picture saved as a 16-bit PNG
// (interlaced and not) and as a CMYK JPEG. One 512 x 512 picture of smooth gradients throughout.
#include <benchmark/benchmark.h>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "images/PictureFixtures.h"

#include <map>
#include <string>

namespace {

using namespace picturefixtures;

constexpr int kSide = 512;

// The channel value at (x, y): smooth, as painted art is, with alpha falling off to the edges.
int value(int x, int y, int c) {
    // Runs from 255 at (0, 0) down to 1 at (511, 511), where 1022 * 255 / 1024 truncates to 254,
    // so no pixel is fully transparent.
    if (c == 3) return 255 - ((x + y) * 255) / (2 * kSide);
    // The weights of x and y add up to 4 for each colour channel, so the quotient peaks at 2044 *
    // 255 / 2048 = 254 and the remainder never wraps a gradient into a hard edge.
    return ((x * (c + 1) + y * (3 - c)) * 255) / (4 * kSide) % 256;
}

// Builds a form on first request and keeps it, since the benchmark library may call one function
// several times while it settles the iteration count. The reference stays valid because a std::map
// does not move its entries when others are added. An unknown form yields empty bytes, which
// decode() reports.
const Bytes& picture(const std::string& form) {
    static std::map<std::string, Bytes> cache;
    auto found = cache.find(form);
    if (found != cache.end()) return found->second;
    Bytes bytes;
    if (form == "png8" || form == "png8i") {
        std::vector<std::uint8_t> samples;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                for (int c = 0; c < 4; ++c) samples.push_back(static_cast<std::uint8_t>(value(x, y, c)));
        bytes = writePng8(kSide, kSide, PngColour::Rgba, form == "png8i", samples);
    } else if (form == "png16" || form == "png16i") {
        Png16 p{kSide, kSide, PngColour::Rgba, form == "png16i", PngTag::None, {}, {}};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                for (int c = 0; c < 4; ++c) p.samples.push_back(static_cast<std::uint16_t>(value(x, y, c) * 257));
        // Multiplying by 257 repeats the byte in both halves of the sample, so 0x12 becomes 0x1212
        // and 255 becomes 65535, the full 16-bit range.
        bytes = writePng16(p);
    } else if (form == "jpeg") {
        std::vector<std::uint8_t> rgb;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<std::uint8_t>(value(x, y, c)));
        bytes = writeRgbJpeg(kSide, kSide, rgb, false, 90);
    } else if (form == "jpeg-cmyk") {
        std::vector<std::uint8_t> ink;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Each ink is the complement of its colour, so a red of 200 becomes a cyan of 55;
                // black stays 0.
                for (int c = 0; c < 3; ++c) ink.push_back(static_cast<std::uint8_t>(255 - value(x, y, c)));
                ink.push_back(0);
            }
        bytes = writeCmykJpeg(kSide, kSide, JpegInk::AdobeCmyk, ink, 90);
    }
    return cache.emplace(form, std::move(bytes)).first->second;
}

void decode(benchmark::State& state, const std::string& form) {
    // Fetched before the timed loop, so encoding the fixture never counts as decoding time.
    const Bytes& bytes = picture(form);
    if (bytes.empty()) {
        state.SkipWithError("fixture not written");
        return;
    }
    for (auto _ : state) {
        // A new Image each pass, so its construction and destruction are part of the figure.
        engine::Image image;
        if (!image.initWithImageData(bytes.data(), bytes.size())) {
            state.SkipWithError("decode failed");
            // SkipWithError does not leave a range-based loop by itself.
            break;
        }
        benchmark::DoNotOptimize(image.getData().data());
    }
    // Items are pixels, 262,144 per decode, which makes the rates comparable across forms whose
    // encoded sizes differ.
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

void BM_DecodePng8(benchmark::State& state) { decode(state, "png8"); }
void BM_DecodePng8Interlaced(benchmark::State& state) { decode(state, "png8i"); }
void BM_DecodePng16(benchmark::State& state) { decode(state, "png16"); }
void BM_DecodePng16Interlaced(benchmark::State& state) { decode(state, "png16i"); }
void BM_DecodeJpeg(benchmark::State& state) { decode(state, "jpeg"); }
void BM_DecodeJpegCmyk(benchmark::State& state) { decode(state, "jpeg-cmyk"); }
BENCHMARK(BM_DecodePng8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng8Interlaced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng16Interlaced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpegCmyk)->Unit(benchmark::kMillisecond);

} // namespace
