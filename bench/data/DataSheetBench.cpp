// Speed of reading the sample data sheet: libxml2's bare parse, the reader's load with every sheet
// selected and every cell read, and the whole start-up read with all 248 stages decoded. The load
// and ratio runs take the writer's own file (argument 0) and LibreOffice Calc's save of it (1),
// which carries styles, row heights and position attributes the writer's file does not.
#include <benchmark/benchmark.h>

#include "core/CXmlData.h"
#include "core/DefaultData.h"
#include "SampleDataSheet.h"
#include "engine/base/Log.h"

#include <libxml/parser.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

const std::string& sampleBytes() {
    static const std::string bytes = datasheet::buildSampleWorkbook().toXml();
    return bytes;
}

// The spreadsheet program's save of the sample sheet (the data tests' fixture).
const std::string& calcBytes() {
    static const std::string bytes = [] {
        std::string out;
        gzFile file = gzopen(QM_SHEETS_DIR "/QMD_Data.calc.xml.gz", "rb");
        if (!file) return out;
        char buffer[1 << 16];
        int got = 0;
        while ((got = gzread(file, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(got));
        gzclose(file);
        return out;
    }();
    return bytes;
}

const std::string& sheetBytes(std::int64_t which) { return which == 0 ? sampleBytes() : calcBytes(); }

void labelSheet(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "writer's file" : "Calc's file");
    if (sheetBytes(state.range(0)).empty()) state.SkipWithError("the Calc fixture is missing");
}

// The log lines of the readers are not what is measured.
struct QuietLog {
    QuietLog() : previous(engine::setLogSink([](std::string_view) {})) {}
    ~QuietLog() { engine::setLogSink(std::move(previous)); }
    engine::LogSink previous;
};

void bareParse(const std::string& bytes = sampleBytes(), int options = XML_PARSE_NONET) {
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
}

// Loads the workbook and reads every cell of every sheet through the row cache.
std::size_t loadAndCacheEverySheet(const std::string& bytes = sampleBytes()) {
    CXmlData xml(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::size_t characters = 0;
    std::vector<std::string> names;
    for (const auto& entry : xml.getWorkSheets()) names.push_back(entry.first);
    for (const std::string& name : names) {
        xml.setWorkSheetCashing(name);
        for (int row = 0; row < xml.getCachedRowSize(); ++row) {
            const int cells = xml.getCachedValueSize(row);
            for (int cell = 0; cell < cells; ++cell) characters += xml.getCachedValue(row, cell).size();
        }
    }
    return characters;
}

void startUpRead() {
    const std::string& bytes = sampleBytes();
    DefaultData* data = DefaultData::getInstance();
    data->initDefaultData(std::make_unique<CXmlData>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    for (int stage = 0; stage < DefaultData::kStageCount; ++stage) {
        benchmark::DoNotOptimize(data->readStageConsume(stage));
        data->readStageData(stage);
    }
}

void BM_LibxmlBareParse(benchmark::State& state) {
    labelSheet(state);
    const std::string& bytes = sheetBytes(state.range(0));
    xmlInitParser();
    for (auto _ : state) bareParse(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LibxmlBareParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The bare parse with the options the reader uses (blank text dropped, short texts compact): what the
// reader's own work adds on top of libxml2 is the difference to BM_LoadAndCacheEverySheet.
void BM_LibxmlBareParseReaderOptions(benchmark::State& state) {
    labelSheet(state);
    const std::string& bytes = sheetBytes(state.range(0));
    xmlInitParser();
    for (auto _ : state) bareParse(bytes, XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LibxmlBareParseReaderOptions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadAndCacheEverySheet(benchmark::State& state) {
    labelSheet(state);
    const std::string& bytes = sheetBytes(state.range(0));
    QuietLog quiet;
    for (auto _ : state) benchmark::DoNotOptimize(loadAndCacheEverySheet(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadAndCacheEverySheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StartUpReadWithEveryStage(benchmark::State& state) {
    QuietLog quiet;
    for (auto _ : state) startUpRead();
}
BENCHMARK(BM_StartUpReadWithEveryStage)->Unit(benchmark::kMillisecond);

// Both measurements alternated in one loop, so the ratio is not skewed by the machine's mood;
// reported as the counter "ratio" (the goal is at most 1.3), from the summed times. On a busy
// machine single runs are slowed at random; "best_ratio" divides the fastest load by the fastest
// parse, which such slow-downs do not reach.
void BM_LoadToBareParseRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    labelSheet(state);
    const std::string& bytes = sheetBytes(state.range(0));
    QuietLog quiet;
    xmlInitParser();
    double parseSeconds = 0, loadSeconds = 0;
    double fastestParse = 1e9, fastestLoad = 1e9;
    for (auto _ : state) {
        auto t0 = Clock::now();
        bareParse(bytes);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(loadAndCacheEverySheet(bytes));
        auto t2 = Clock::now();
        const double parse = std::chrono::duration<double>(t1 - t0).count();
        const double load = std::chrono::duration<double>(t2 - t1).count();
        parseSeconds += parse;
        loadSeconds += load;
        fastestParse = std::min(fastestParse, parse);
        fastestLoad = std::min(fastestLoad, load);
    }
    state.counters["ratio"] = parseSeconds > 0 ? loadSeconds / parseSeconds : 0;
    state.counters["best_ratio"] = fastestParse > 0 ? fastestLoad / fastestParse : 0;
}
BENCHMARK(BM_LoadToBareParseRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
