// A 20-character label rasterised from the fallback CJK face beside a 20-character Latin label in
// the label's own font: the goal is a CJK label at most twice the Latin one's time. Each run
// rasterises the whole label again, as a label does when its text changes; its glyphs come from
// the faces' glyph caches, as for any label after the first that used them. The uncached pair
// renders every glyph through FreeType again (a cache budget of 0).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "engine/render/TrueTypeFont.h"

namespace {

const char* kLatinFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Twenty characters each.
const char* kLatin = "Cloud load completed";
const char* kCjk = "클라우드저장완료言語設定云端读取完成振動";

engine::TrueTypeFont* font() {
    static engine::TrueTypeFont* f = [] {
        engine::TrueTypeFont::setFallbackFaces({{kCjkFont, 0}});
        return engine::TrueTypeFont::fontForFile(kLatinFont);
    }();
    return f;
}

void label(benchmark::State& state, const char* text, std::size_t budget = engine::TrueTypeFont::kDefaultGlyphCacheBudget) {
    engine::TrueTypeFont::setGlyphCacheBudget(budget);
    engine::TrueTypeFont* f = font();
    if (!f) {
        state.SkipWithError("no font");
        return;
    }
    // Warm: the faces are open and the advances known, as for a label shown before.
    f->render(text, 33, engine::Size(), engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    for (auto _ : state) {
        engine::TextBitmap bitmap =
            f->render(text, 33, engine::Size(), engine::TextHAlignment::Left, engine::TextVAlignment::Top);
        benchmark::DoNotOptimize(bitmap.rgba.data());
    }
    engine::TrueTypeFont::setGlyphCacheBudget(engine::TrueTypeFont::kDefaultGlyphCacheBudget);
}

void BM_LatinLabel20(benchmark::State& state) { label(state, kLatin); }
void BM_CjkLabel20(benchmark::State& state) { label(state, kCjk); }
void BM_LatinLabel20Uncached(benchmark::State& state) { label(state, kLatin, 0); }
void BM_CjkLabel20Uncached(benchmark::State& state) { label(state, kCjk, 0); }

} // namespace

BENCHMARK(BM_LatinLabel20);
BENCHMARK(BM_CjkLabel20);
BENCHMARK(BM_LatinLabel20Uncached);
BENCHMARK(BM_CjkLabel20Uncached);
