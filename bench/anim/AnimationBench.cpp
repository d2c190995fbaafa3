// Animation files: parse time per kilobyte with the textures already cached, beside a plain copy of
// the same bytes, and the cost of a cache hit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Manager/FrameNode.h"
#include "Manager/STSpriteData.h"
#include "Manager/SpriteFileReader.h"
#include "Manager/SpriteManager.h"
#include "animation/AnimationWriter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/ByteBuffer.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kImages = 4;
constexpr int kFirstPicture = 7100;
// The name a parse is given, as long as most of the sample pack's (16 characters: past the string
// type's inline room), made once as loadFile's caller holds it.
const std::string& fileName() {
    static const std::string name = "909_Level_A_a.ap";
    return name;
}
// Parses timed between two drains of the autorelease pool that frees them.
constexpr long kDrainEvery = 256;

// A base-like file: 4 pictures cut into 8 modules each, `frames` frames of 3 parts with an object
// and a damage area, animations of 5 entries over them, and an avatar table.
std::vector<std::uint8_t> sampleFile(int frames) {
    animwriter::AnimationFile f;
    for (int i = 0; i < kImages; ++i) f.images.push_back(static_cast<std::int16_t>(kFirstPicture + i));
    for (int i = 0; i < kImages * 8; ++i) {
        f.modules.push_back(animwriter::Module{
            animwriter::Rect16{static_cast<std::int16_t>(i % 8 * 16), 0, 16, 16}, i / 8});
    }
    for (int fr = 0; fr < frames; ++fr) {
        animwriter::Frame frame;
        for (int p = 0; p < 3; ++p) {
            animwriter::Part part = animwriter::centredPart((fr * 3 + p) % (kImages * 8), 16, 16);
            part.opacityTenths = static_cast<std::uint8_t>(5 + p);
            part.additive = p == 2;
            frame.parts.push_back(part);
        }
        frame.objectAreas.push_back(animwriter::centredArea(40, 40));
        frame.damageAreas.push_back(animwriter::centredArea(20, 20));
        f.frames.push_back(frame);
    }
    for (int a = 0; a < frames / 5; ++a) {
        animwriter::Animation ani;
        for (int e = 0; e < 5; ++e) {
            animwriter::Entry entry;
            entry.frameIndex = static_cast<std::int16_t>(a * 5 + e);
            ani.entries.push_back(entry);
        }
        f.animations.push_back(ani);
    }
    f.hasAvatars = 1;
    f.avatars.resize(kImages);
    f.avatars[0].pictures = {kFirstPicture + 10, kFirstPicture + 11};
    return animwriter::encode(f);
}

// Pictures on disk, loaded once into the texture cache; the folder is the search root.
struct Assets {
    std::string root;
    Assets() {
        // Log lines are not what is measured.
        engine::setLogSink([](std::string_view) {});
        root = (std::filesystem::temp_directory_path() / "qm-anim-bench").string();
        std::filesystem::create_directories(root + "/Sprite");
        std::vector<std::uint8_t> rgba(128 * 16 * 4, 200);
        engine::Image image;
        image.initWithRawData(rgba.data(), 128, 16, false);
        std::vector<std::uint8_t> png = image.encodePng();
        // The file's pictures, then the avatar table's alternative pictures of image 0.
        std::vector<int> pictures = {kFirstPicture + 10, kFirstPicture + 11};
        for (int i = 0; i < kImages; ++i) pictures.push_back(kFirstPicture + i);
        for (int picture : pictures) write("Sprite/" + std::to_string(picture) + ".png", png);
        engine::FileUtils::getInstance().setSearchRoots({root});
        for (int i = 0; i < kImages; ++i) {
            engine::TextureCache::getInstance().addImage("Sprite/" + std::to_string(kFirstPicture + i) + ".png");
        }
    }
    // Writes a file under the root.
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(root + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static Assets& get() {
        static Assets assets;
        return assets;
    }
};

// Parsed data lives for the process in the game: freeing it is not part of the parse. It is freed
// every kDrainEvery parses, outside the timing, so the pause's own cost (about a microsecond)
// stays out of the figure.
void drainInRounds(benchmark::State& state, engine::AutoreleasePool& pool, long& parsed) {
    if (++parsed % kDrainEvery != 0) return;
    state.PauseTiming();
    pool.drain();
    state.ResumeTiming();
}

// The bytes handled per iteration as the time a kilobyte takes ("ns_per_KB"), and with `rate`
// also as Google Benchmark's bytes per second.
void reportBytes(benchmark::State& state, std::size_t bytes, bool rate) {
    const double total = static_cast<double>(state.iterations()) * static_cast<double>(bytes);
    if (rate) state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["ns_per_KB"] =
        benchmark::Counter(total / 1024.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParseFile(benchmark::State& state) {
    Assets::get();
    std::vector<std::uint8_t> bytes = sampleFile(static_cast<int>(state.range(0)));
    auto* buffer = new engine::ByteBuffer(bytes.data(), bytes.size());
    engine::AutoreleasePool pool;
    long parsed = 0;
    for (auto _ : state) {
        STSpriteData* data = SpriteManager::parseData(buffer, fileName(), SpriteManager::kHueNone);
        benchmark::DoNotOptimize(data);
        drainInRounds(state, pool, parsed);
    }
    buffer->release();
    reportBytes(state, bytes.size(), true);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseFile)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);

// A full decode: the parse and then the first use of every frame (what loading cost when every
// frame was built at load). Per frame, beside the parse alone, it gives the cost of a frame's first
// draw; the figure per frame is the counter.
void BM_ParseAndFirstUseOfEveryFrame(benchmark::State& state) {
    Assets::get();
    const int frames = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> bytes = sampleFile(frames);
    auto* buffer = new engine::ByteBuffer(bytes.data(), bytes.size());
    engine::AutoreleasePool pool;
    long parsed = 0;
    for (auto _ : state) {
        STSpriteData* data = SpriteManager::parseData(buffer, fileName(), SpriteManager::kHueNone);
        for (int a = 0; a < data->getAniCount(); ++a) {
            for (int f = 0; f < data->getFrameCount(a); ++f) {
                benchmark::DoNotOptimize(data->getFrameNode(a, f, STSpriteData::kKeepAvatar));
            }
        }
        if (++parsed % 16 == 0) {
            state.PauseTiming();
            pool.drain();
            state.ResumeTiming();
        }
    }
    buffer->release();
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseAndFirstUseOfEveryFrame)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);

// Hue type 4: every part a HueSprite (the base body and gauges).
void BM_ParseFileAllHue(benchmark::State& state) {
    Assets::get();
    std::vector<std::uint8_t> bytes = sampleFile(static_cast<int>(state.range(0)));
    auto* buffer = new engine::ByteBuffer(bytes.data(), bytes.size());
    engine::AutoreleasePool pool;
    long parsed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SpriteManager::parseData(buffer, fileName(), SpriteManager::kHueAll));
        drainInRounds(state, pool, parsed);
    }
    buffer->release();
    reportBytes(state, bytes.size(), true);
}
BENCHMARK(BM_ParseFileAllHue)->Arg(40)->Unit(benchmark::kMicrosecond);

// The floor under any parse that gives every part its own engine sprite: the same frame nodes and
// part sprites made and joined with nothing read, placed or checked, per kilobyte of the file they
// stand for.
void BM_FramesAndPartsAlone(benchmark::State& state) {
    Assets::get();
    int frames = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> bytes = sampleFile(frames);
    engine::Texture2D* texture =
        engine::TextureCache::getInstance().addImage("Sprite/" + std::to_string(kFirstPicture) + ".png");
    engine::AutoreleasePool pool;
    std::vector<FrameNode*> made;
    made.reserve(static_cast<size_t>(frames));
    for (auto _ : state) {
        for (int f = 0; f < frames; ++f) {
            FrameNode* node = FrameNode::frameNode();
            node->reserveChildren(3);
            for (int p = 0; p < 3; ++p) {
                auto* part = new engine::Sprite();
                part->initWithTexture(texture, engine::Rect(0, 0, 16, 16));
                node->addChild(part);
                part->release();
            }
            made.push_back(node);
        }
        benchmark::DoNotOptimize(made.data());
        state.PauseTiming();
        made.clear();
        pool.drain();
        state.ResumeTiming();
    }
    reportBytes(state, bytes.size(), false);
}
BENCHMARK(BM_FramesAndPartsAlone)->Arg(40)->Unit(benchmark::kMicrosecond);

// The reader alone: every field decoded and checked into plain records, nothing built.
void BM_ReadRecords(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = sampleFile(static_cast<int>(state.range(0)));
    auto* buffer = new engine::ByteBuffer(bytes.data(), bytes.size());
    SpriteFileLayout layout;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SpriteFileReader::read(buffer, layout));
    }
    buffer->release();
    reportBytes(state, bytes.size(), true);
}
BENCHMARK(BM_ReadRecords)->Arg(10)->Arg(40)->Arg(160);

// The reference: the same bytes copied into a buffer allocated once, so the figure is the copy's
// and not the heap's (a new buffer each time swings by ten times with the heap's state).
void BM_PlainCopy(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = sampleFile(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    reportBytes(state, bytes.size(), true);
}
BENCHMARK(BM_PlainCopy)->Arg(10)->Arg(40)->Arg(160);

// The reference as the game meets it: the file read from disk into a buffer, and then parsed.
void BM_ReadFile(benchmark::State& state) {
    Assets& assets = Assets::get();
    std::vector<std::uint8_t> bytes = sampleFile(40);
    assets.write("Sprite/bench_read.ap", bytes);
    engine::AutoreleasePool pool;
    for (auto _ : state) {
        std::vector<std::uint8_t> read = engine::FileUtils::getInstance().getFileData("Sprite/bench_read.ap");
        if (state.range(0)) {
            auto* buffer = new engine::ByteBuffer(std::move(read));
            benchmark::DoNotOptimize(SpriteManager::parseData(buffer, "bench_read.ap", SpriteManager::kHueNone));
            buffer->release();
            state.PauseTiming();
            pool.drain();
            state.ResumeTiming();
        } else {
            benchmark::DoNotOptimize(read.data());
        }
    }
    state.SetLabel(state.range(0) ? "read + parse" : "read only");
}
BENCHMARK(BM_ReadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A cache hit: one dictionary lookup, no parsing.
void BM_CacheHit(benchmark::State& state) {
    Assets& assets = Assets::get();
    std::vector<std::uint8_t> bytes = sampleFile(40);
    assets.write("Sprite/bench_hit.ap", bytes);
    STSpriteData* first = SpriteManager::loadFile("bench_hit.ap", SpriteManager::kHueNone);
    for (auto _ : state) {
        STSpriteData* hit = SpriteManager::loadFile("bench_hit.ap", SpriteManager::kHueAll);
        if (hit != first) state.SkipWithError("the cache parsed again");
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_CacheHit);

// The texture cache asked for a picture it holds, by the relative name a part or an avatar swap
// uses; and for a picture that is missing, after the first miss.
void BM_TextureByName(benchmark::State& state) {
    Assets::get();
    const std::string name = state.range(0) ? "Sprite/" + std::to_string(kFirstPicture) + ".png" : "Sprite/6999.png";
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    cache.addImage(name);
    for (auto _ : state) benchmark::DoNotOptimize(cache.addImage(name));
    state.SetLabel(state.range(0) ? "cached" : "missing");
}
BENCHMARK(BM_TextureByName)->Arg(1)->Arg(0);

// Two nodes of one file drawing with different avatars in turn: every frame they show switches
// its parts' pictures back and forth (one texture lookup a part at each switch).
void BM_AvatarSwap(benchmark::State& state) {
    Assets& assets = Assets::get();
    std::vector<std::uint8_t> bytes = sampleFile(40);
    assets.write("Sprite/bench_avatar.ap", bytes);
    STSpriteData* data = SpriteManager::loadFile("bench_avatar.ap", SpriteManager::kHueNone);
    int frame = 0;
    std::uint8_t avatar = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->getFrameNode(0, frame, avatar));
        avatar ^= 1;
        if (avatar == 0) frame = (frame + 1) % data->getFrameCount(0);
    }
}
BENCHMARK(BM_AvatarSwap);

} // namespace
