// Sample pack step: writes every placeholder image named by the lists in the list folder, with the
// captions of the lists' caption tables.
// Usage: qm_image_pack <pack folder> <list folder> <font file> [fonts for Hangul and kana ...]
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "PackLists.h"
#include "images/ImageWriter.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <pack folder> <list folder> <font file> [fallback fonts...]\n", argv[0]);
        return 2;
    }
    imagewriter::setFallbackFonts(std::vector<std::string>(argv + 4, argv + argc));
    const auto lists = packlists::readListFolder(argv[2]);
    if (!lists) return 1;

    std::vector<std::string> errors;
    std::map<std::string, std::string> firstList; // image path -> list that named it first
    std::vector<imagewriter::ImageSpec> all;
    std::vector<imagewriter::Caption> captions; // every list's, so a picture may take another list's word
    std::map<std::string, std::string> captionList; // captioned name -> list that gave it
    for (const packlists::ListFile& list : *lists) {
        std::vector<imagewriter::Caption> own;
        for (const auto& spec : imagewriter::parseImageList(list.text, list.name, errors, &own)) {
            auto [it, isNew] = firstList.emplace(spec.path, list.name);
            if (!isNew) {
                errors.push_back(list.name + ": " + spec.path + " is already in " + it->second);
                continue;
            }
            all.push_back(spec);
        }
        for (const auto& caption : own) {
            for (const std::string& name : caption.names) {
                auto [it, isNew] = captionList.emplace(name, list.name);
                if (!isNew) errors.push_back(list.name + ": the caption of " + name + " is already in " + it->second);
            }
            captions.push_back(caption);
        }
    }
    for (const auto& spec : all) {
        std::string error, text;
        imagewriter::ImageSpec resolved;
        if (!imagewriter::packLabel(spec, captions, resolved, text, error) ||
            !imagewriter::writePlaceholder(argv[1], resolved, argv[3], &error, &text)) {
            errors.push_back(error);
        }
    }
    for (const auto& error : errors) std::fprintf(stderr, "images: %s\n", error.c_str());
    if (!errors.empty()) return 1;
    std::printf("images: %zu placeholder images from %zu lists\n", all.size(), lists->size());
    return 0;
}
