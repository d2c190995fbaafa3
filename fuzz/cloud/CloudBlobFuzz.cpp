// Arbitrary bytes as a restored cloud blob: the reader must refuse or read without leaving the
// bytes, a blob it reads must write back to bytes that read to the same values, and the clamps must
// bring every value it read into the game's ranges.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/CloudSave.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](std::string_view) {});
        return true;
    }();
    static_cast<void>(quiet);
    // The load buffer never holds more than 4400 bytes; copied so the reader sees exactly `size`.
    const std::size_t kept = size < 4400 ? size : 4400;
    std::vector<std::uint8_t> bytes(data, data + kept);
    CloudSaveData read;
    if (!CloudSave::read(bytes.data(), static_cast<int>(bytes.size()), read)) return 0;
    const std::vector<std::uint8_t> again = CloudSave::write(read);
    CloudSaveData second;
    if (!CloudSave::read(again.data(), static_cast<int>(again.size()), second)) std::abort();
    if (CloudSave::write(second) != again) std::abort();
    if (again.size() != CloudSave::kFixedBytes + read.uuid.size() || again.size() > bytes.size()) std::abort();
    const int type = CloudSave::restoredTadpoleType(read.tadpoleType, 1, "fuzz");
    const int stage = CloudSave::restoredDoStage(read.doStage, 0, "fuzz");
    const int language = CloudSave::restoredLanguage(read.languageType, 0, "fuzz");
    const int stamina = CloudSave::restoredStamina(read.stamina, "fuzz");
    if (type < 1 || type > 45 || stage < 0 || stage > 248 || language < 0 || language > 19 || stamina < 0 ||
        stamina > 5) {
        std::abort();
    }
    for (const auto& row : read.stages) {
        if (CloudSave::restoredTime(row[0], "fuzz") < 0 || CloudSave::restoredStar(row[1], "fuzz") > 3) std::abort();
    }
    return 0;
}
