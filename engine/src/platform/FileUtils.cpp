// Search roots, path resolution, the writable folder and whole-file reads.
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace engine {
namespace {

// Maps asset names to files on disk, keeps the writable folder and reads whole files. Relative
// names are first normalized so they cannot climb above a root, then tried against each search
// root in order; absolute names skip the roots. Failures are reported as empty results, usually
// with a log line, and not by exceptions from this code. A mutex guards the roots and the writable
// path, while lookups work on a copy of the roots so that no disk access for them happens under
// the lock.
std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

// Roots are kept absolute so every full path handed out can be read again as it is.
std::string rootFolder(const std::string& root) {
    std::error_code error;
    // The error_code form does not throw for a failed lookup; the root is then used as it was
    // given. Normalizing is purely textual: "/data/./x/../assets" becomes "/data/assets/".
    std::filesystem::path absolute = std::filesystem::absolute(root, error);
    return withTrailingSlash(error ? root : absolute.lexically_normal().string());
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    // stat() follows symbolic links, so a link to a regular file counts, while a folder does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// mkdir -p: true when the folder exists afterwards.
bool makeFolders(const std::string& path) {
    std::string partial;
    partial.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        partial.push_back(path[i]);
        // Creates one level at each slash and at the end: "/a/b/" makes "/a/" and then "/a/b/".
        if ((path[i] == '/' || i + 1 == path.size()) && partial != "/") {
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    // EEXIST is also reported when a plain file has the name, so the result is checked to be a
    // folder.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over; the last resort is a folder under the current directory.
    if (xdg && xdg[0] == '/') return withTrailingSlash(xdg) + "quillmarch/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withTrailingSlash(home) + ".local/share/quillmarch/";
    return "./quillmarch-data/";
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchRoots(const std::vector<std::string>& roots) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roots.clear();
    for (const std::string& root : roots) {
        if (!root.empty()) m_roots.push_back(rootFolder(root));
    }
    // Raised on every call, even if the roots are the same, so that code holding an older number
    // can tell its results may be out of date.
    m_rootsGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void FileUtils::addSearchRoot(const std::string& root) {
    if (root.empty()) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Appended, so it is searched after the roots already there.
    m_roots.push_back(rootFolder(root));
    m_rootsGeneration.fetch_add(1, std::memory_order_acq_rel);
}

std::vector<std::string> FileUtils::getSearchRoots() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_roots;
}

std::optional<std::string> FileUtils::normalizeRelativeName(std::string_view name) {
    // An embedded zero is refused because C file calls would stop at it and open a different name.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The <= lets a trailing slash yield one last empty part, which is skipped.
    // "ui/./x/../icons//a.png" becomes "ui/icons/a.png", while "a/../../b" is refused at its
    // second "..".
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return std::nullopt; // would leave the root
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // Names such as "." or "a/.." lead to the root itself, which is not a file.
    if (parts.empty()) return std::nullopt;
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) joined.push_back('/');
        joined.append(parts[i]);
    }
    return joined;
}

std::string FileUtils::resolve(const std::string& name, bool quiet) const {
    if (!name.empty() && name.front() == '/') {
        if (name.find('\0') == std::string::npos && isRegularFile(name)) return name;
        if (!quiet) log("FileUtils: no file %s", name.c_str());
        return "";
    }
    std::optional<std::string> relative = normalizeRelativeName(name);
    if (!relative) {
        if (!quiet) log("FileUtils: refused file name \"%s\" (empty or outside the asset folders)", name.c_str());
        return "";
    }
    // The first root that has the file wins, so earlier roots override later ones.
    for (const std::string& root : getSearchRoots()) {
        std::string candidate = root + *relative;
        if (isRegularFile(candidate)) return candidate;
    }
    if (!quiet) log("FileUtils: %s not found in the asset folders", name.c_str());
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const { return resolve(name, false); }

// Quiet, because a missing file is an ordinary answer to this question.
bool FileUtils::isFileExist(const std::string& name) const { return !resolve(name, true).empty(); }

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Chosen and created on first use. If creation fails, the path is still kept and returned, and
    // later calls do not try again.
    if (m_writablePath.empty()) {
        m_writablePath = defaultWritablePath();
        if (!makeFolders(m_writablePath)) {
            log("FileUtils: cannot create the writable folder %s (%s)", m_writablePath.c_str(), std::strerror(errno));
        }
    }
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    if (path.empty()) {
        log("FileUtils: empty writable folder ignored");
        return;
    }
    std::string folder = withTrailingSlash(path);
    // The folder is made before the lock is taken, so disk work does not hold up other threads. A
    // failure is logged and the path is set all the same.
    if (!makeFolders(folder)) {
        log("FileUtils: cannot create the writable folder %s (%s)", folder.c_str(), std::strerror(errno));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = std::move(folder);
}

std::vector<std::uint8_t> FileUtils::getFileData(const std::string& path, ReadMode mode) const {
    std::string fullPath = resolve(path, false);
    // An empty result can mean a missing file, a failed read or a file with no bytes; callers
    // cannot tell these apart from the result.
    if (fullPath.empty()) return {};
    std::FILE* file = std::fopen(fullPath.c_str(), mode == ReadMode::Text ? "r" : "rb");
    if (!file) {
        log("FileUtils: cannot open %s (%s)", fullPath.c_str(), std::strerror(errno));
        return {};
    }
    std::vector<std::uint8_t> bytes;
    struct stat info {};
    // The size is just a hint that saves reallocations.
    if (::fstat(fileno(file), &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
    // Read to the end rather than trusting the size: the file may change while it is read.
    std::uint8_t chunk[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // The error flag has to be read before fclose() ends the stream.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // Bytes read before the error are discarded, so a caller never gets a file cut short by it.
    if (failed) {
        log("FileUtils: read error in %s", fullPath.c_str());
        return {};
    }
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::vector<std::uint8_t> bytes = getFileData(path, ReadMode::Text);
    // Bytes are copied unchanged, zeros included, with no check of the encoding.
    return std::string(bytes.begin(), bytes.end());
}

} // namespace engine
