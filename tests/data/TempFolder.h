// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qmtest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        m_root = made ? std::filesystem::path(made) : std::filesystem::path();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string root() const { return m_root.string(); }
    std::string path(const std::string& relative) const { return (m_root / relative).string(); }
    std::string makeFolder(const std::string& relative) const {
        std::filesystem::create_directories(m_root / relative);
        return path(relative);
    }
    // Writes the bytes of `content` to the relative path, creating its folders.
    void writeFile(const std::string& relative, const std::string& content) const {
        std::filesystem::path full = m_root / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary | std::ios::trunc).write(content.data(),
                                                                     static_cast<std::streamsize>(content.size()));
    }

private:
    std::filesystem::path m_root; // the folder made for this test
};

} // namespace qmtest
