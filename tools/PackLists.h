// Reads the list files (*.txt) of a pack step's list folder, in name order, for the pack generators.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace packlists {

struct ListFile {
    std::string name; // file name, for messages
    std::string text; // whole contents
};

// Every list of the folder, sorted by path. A missing folder is a pack without lists yet (empty);
// a folder that cannot be read is reported on stderr and gives nothing.
inline std::optional<std::vector<ListFile>> readListFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt") paths.push_back(entry.path());
        }
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), ec.message().c_str());
        return std::nullopt;
    }
    std::sort(paths.begin(), paths.end());
    std::vector<ListFile> lists;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        lists.push_back({path.filename().string(),
                         std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
    }
    return lists;
}

} // namespace packlists
