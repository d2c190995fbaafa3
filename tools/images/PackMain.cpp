// Sample pack step: writes every placeholder image named by the lists in the list folder.
// Usage: qm_image_pack <pack folder> <list folder> <font file>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "images/ImageWriter.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <pack folder> <list folder> <font file>\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> lists;
    std::error_code ec;
    if (fs::exists(argv[2])) { // a missing folder is a pack without image lists yet
        for (const auto& entry : fs::directory_iterator(argv[2], ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt") lists.push_back(entry.path());
        }
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", argv[2], ec.message().c_str());
        return 1;
    }
    std::sort(lists.begin(), lists.end());

    std::vector<std::string> errors;
    std::map<std::string, std::string> firstList; // image path -> list that named it first
    std::vector<imagewriter::ImageSpec> all;
    for (const fs::path& list : lists) {
        std::ifstream in(list, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto& spec : imagewriter::parseImageList(text, list.filename().string(), errors)) {
            auto [it, isNew] = firstList.emplace(spec.path, list.filename().string());
            if (!isNew) {
                errors.push_back(list.filename().string() + ": " + spec.path + " is already in " + it->second);
                continue;
            }
            all.push_back(spec);
        }
    }
    for (const auto& spec : all) {
        std::string error;
        if (!imagewriter::writePlaceholder(argv[1], spec, argv[3], &error)) errors.push_back(error);
    }
    for (const auto& error : errors) std::fprintf(stderr, "images: %s\n", error.c_str());
    if (!errors.empty()) return 1;
    std::printf("images: %zu placeholder images from %zu lists\n", all.size(), lists.size());
    return 0;
}
