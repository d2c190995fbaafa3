// Feeds arbitrary bytes as a zip archive to the engine's zip-entry read (through a file, as archives
// are read) and asks for two entry names the seeds hold.
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogSink quiet = engine::setLogSink([](std::string_view) {});
    static const std::string path = "/tmp/qm-fuzz-zip-" + std::to_string(::getpid()) + ".zip";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const char* entry : {"a.txt", "d/b.bin"}) {
        auto bytes = files.getFileDataFromZip(path, entry);
        if (bytes && bytes->size() > engine::FileUtils::kMaxZipEntrySize) __builtin_trap();
    }
    std::remove(path.c_str());
    return 0;
}
