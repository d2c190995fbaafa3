// Sample pack step: writes every placeholder image named by the lists in the list folder.
// Usage: qm_image_pack <pack folder> <list folder> <font file>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "PackLists.h"
#include "images/ImageWriter.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <pack folder> <list folder> <font file>\n", argv[0]);
        return 2;
    }
    const auto lists = packlists::readListFolder(argv[2]);
    if (!lists) return 1;

    std::vector<std::string> errors;
    std::map<std::string, std::string> firstList; // image path -> list that named it first
    std::vector<imagewriter::ImageSpec> all;
    for (const packlists::ListFile& list : *lists) {
        for (const auto& spec : imagewriter::parseImageList(list.text, list.name, errors)) {
            auto [it, isNew] = firstList.emplace(spec.path, list.name);
            if (!isNew) {
                errors.push_back(list.name + ": " + spec.path + " is already in " + it->second);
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
    std::printf("images: %zu placeholder images from %zu lists\n", all.size(), lists->size());
    return 0;
}
