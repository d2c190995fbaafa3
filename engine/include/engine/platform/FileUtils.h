// The engine's file access: asset search roots, the writable directory, whole-file reads and reads of
// one entry of a zip archive.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
public:
    // How a whole file is read. On the platforms we ship (Linux, Android) both give the bytes exactly
    // as stored; the mode is kept so callers say what they expect.
    enum class ReadMode { Binary, Text };

    // Entries whose stated size is above this are refused, whatever the archive claims.
    static constexpr std::size_t kMaxZipEntrySize = 256u * 1024u * 1024u;

    static FileUtils& getInstance();

    // Asset search roots, searched in order; the first root holding a name wins. A root is a folder
    // path; a trailing "/" is added when missing.
    void setSearchRoots(const std::vector<std::string>& roots);
    void addSearchRoot(const std::string& root);
    std::vector<std::string> getSearchRoots() const;
    // Grows by one at every change of the search roots (set or added), so caches of resolved names
    // can tell that a name may now resolve elsewhere without comparing the roots.
    std::uint64_t getSearchRootsGeneration() const { return m_rootsGeneration.load(std::memory_order_acquire); }

    // The full path of a name: a relative name is looked up under each search root (it may not
    // climb out of the root with ".."), an absolute name is taken as it is. "" when no regular file
    // of that name exists (a log line says why).
    std::string fullPathForFilename(const std::string& name) const;
    // True when the name resolves to a regular file (as fullPathForFilename, without the log line).
    bool isFileExist(const std::string& name) const;

    // The folder for the game's own files (database, side files); always ends in "/". Defaults to
    // $XDG_DATA_HOME/quillmarch/ (or ~/.local/share/quillmarch/), created on first use.
    std::string getWritablePath() const;
    // Sets the writable folder (host option, tests) and creates it when missing.
    void setWritablePath(const std::string& path);

    // The whole contents of a file. An absolute path is read as it is, a relative name is first
    // resolved through the search roots. Empty, with a log line, when the file cannot be read.
    std::vector<std::uint8_t> getFileData(const std::string& path, ReadMode mode = ReadMode::Binary) const;
    // The same read as text.
    std::string getStringFromFile(const std::string& path) const;

    // The bytes of one entry of a zip archive (the archive path resolved as for getFileData). The
    // entry's CRC is checked, its sizes must fit the archive's real size, and stored and deflated
    // entries are supported. Nothing, with a log line, for a missing or damaged archive or entry.
    std::optional<std::vector<std::uint8_t>> getFileDataFromZip(const std::string& archivePath,
                                                                const std::string& entryName) const;

    // The lexical form of a relative name inside a root: "." and empty parts dropped, ".." applied.
    // Nothing when the name is empty, absolute, holds a NUL byte or climbs above its root.
    static std::optional<std::string> normalizeRelativeName(std::string_view name);

private:
    FileUtils() = default;
    std::string resolve(const std::string& name, bool quiet) const;

    mutable std::mutex m_mutex;        // guards the roots and the writable path
    std::vector<std::string> m_roots;  // search roots, each ending in "/"
    std::atomic<std::uint64_t> m_rootsGeneration{0}; // changes of m_roots so far
    mutable std::string m_writablePath; // writable folder ending in "/"; empty until first use
};

} // namespace engine
