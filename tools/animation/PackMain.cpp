// Sample pack step: writes "Sprite/<name>" for every animation described in the list folder.
// Usage: qm_animation_pack <pack folder> <list folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "animation/AnimationList.h"
#include "animation/AnimationWriter.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <pack folder> <list folder>\n", argv[0]);
        return 2;
    }
    fs::path pack(argv[1]);
    std::vector<fs::path> lists;
    std::error_code ec;
    // A missing folder is a pack without animation lists yet.
    if (fs::exists(argv[2])) {
        for (const auto& entry : fs::directory_iterator(argv[2], ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt") lists.push_back(entry.path());
        }
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", argv[2], ec.message().c_str());
        return 1;
    }
    std::sort(lists.begin(), lists.end());

    std::set<std::string> written;
    for (const fs::path& list : lists) {
        std::ifstream in(list, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto files = animwriter::parseList(text, list.filename().string(), error);
        if (!files) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        for (const animwriter::DescribedFile& f : *files) {
            if (!written.insert(f.name).second) {
                std::fprintf(stderr, "%s: %s is already described by another list\n", list.filename().c_str(),
                             f.name.c_str());
                return 1;
            }
            if (!animwriter::writeFile((pack / "Sprite" / f.name).string(), f.file)) return 1;
        }
    }
    std::printf("animations: %zu files from %zu lists\n", written.size(), lists.size());
    return 0;
}
