// Reading one entry of a zip archive through libzip, with its sizes and CRC checked.
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

// Deflate cannot expand its input by more than this factor (its longest match per two-byte code);
// a larger claim is a damaged or hostile header.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// zip_discard closes the archive without writing anything back, which suits a handle opened
// read-only. It returns no status, so there is no failure to handle during clean-up.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
// The entry handle belongs to an open archive. In getFileDataFromZip it is declared after the
// archive handle, so it is destroyed first; keep that order.
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// zip_open reports failure as a bare code because there is no archive handle to ask for a message.
// The text belongs to the zip_error_t, so it is copied into a string before zip_error_fini
// releases it.
std::string errorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

// Every failure returns nullopt, while an entry of zero bytes returns an empty vector, so callers
// can tell the two apart. The sizes in the header are checked before any memory is reserved for
// them.
std::optional<std::vector<std::uint8_t>> FileUtils::getFileDataFromZip(const std::string& archivePath,
                                                                       const std::string& entryName) const {
    std::string fullPath = resolve(archivePath, false);
    if (fullPath.empty()) return std::nullopt;
    const char* archiveName = fullPath.c_str();
    const char* entry = entryName.c_str();
    // libzip takes the name as a C string, so a name such as "a.png", a NUL and more text would
    // silently look up "a.png".
    if (entryName.empty() || entryName.find('\0') != std::string::npos) {
        log("FileUtils: zip %s: bad entry name", archiveName);
        return std::nullopt;
    }

    struct stat info {};
    if (::stat(archiveName, &info) != 0) {
        log("FileUtils: zip %s: cannot stat the archive", archiveName);
        return std::nullopt;
    }
    const std::uint64_t archiveSize = static_cast<std::uint64_t>(info.st_size);

    int openError = 0;
    // ZIP_CHECKCONS adds consistency checks on the archive's structure, and a mismatch makes the
    // open itself fail.
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(archiveName, ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!archive) {
        log("FileUtils: zip %s: cannot open the archive (%s)", archiveName, errorText(openError).c_str());
        return std::nullopt;
    }

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive.get(), entry, 0, &stat) != 0) {
        log("FileUtils: zip %s: no entry %s (%s)", archiveName, entry, zip_strerror(archive.get()));
        return std::nullopt;
    }
    // libzip sets a bit in valid for each field it filled in. The checks below read these fields,
    // so all of them must be present.
    const zip_uint64_t needed = ZIP_STAT_INDEX | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                ZIP_STAT_COMP_METHOD;
    if ((stat.valid & needed) != needed) {
        log("FileUtils: zip %s: entry %s has an incomplete header", archiveName, entry);
        return std::nullopt;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        log("FileUtils: zip %s: entry %s is encrypted", archiveName, entry);
        return std::nullopt;
    }
    // An entry's compressed bytes lie inside the archive, so they cannot outnumber it. This bound
    // also keeps the multiplication below from wrapping for archives smaller than about 15 PiB.
    if (stat.comp_size > archiveSize) {
        log("FileUtils: zip %s: entry %s claims %llu compressed bytes in a %llu-byte archive", archiveName, entry,
            static_cast<unsigned long long>(stat.comp_size), static_cast<unsigned long long>(archiveSize));
        return std::nullopt;
    }
    bool sizeFits = false;
    if (stat.comp_method == ZIP_CM_STORE) {
        // Stored data is a plain copy, so both sizes must agree.
        sizeFits = stat.size == stat.comp_size;
    } else if (stat.comp_method == ZIP_CM_DEFLATE) {
        // For example, 100 compressed bytes may claim at most 103,200 bytes of output.
        sizeFits = stat.size <= stat.comp_size * kMaxDeflateRatio;
    } else {
        log("FileUtils: zip %s: entry %s uses unsupported compression %d", archiveName, entry,
            static_cast<int>(stat.comp_method));
        return std::nullopt;
    }
    // This must come before the vector is created, since stat.size decides how much is allocated.
    if (!sizeFits || stat.size > kMaxZipEntrySize) {
        log("FileUtils: zip %s: entry %s claims an impossible size of %llu bytes", archiveName, entry,
            static_cast<unsigned long long>(stat.size));
        return std::nullopt;
    }

    // Opening by the index that zip_stat returned guarantees that the entry read is the one whose
    // header was checked.
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive.get(), stat.index, 0));
    if (!file) {
        log("FileUtils: zip %s: cannot open entry %s (%s)", archiveName, entry, zip_strerror(archive.get()));
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<size_t>(stat.size));
    size_t done = 0;
    // zip_fread may deliver fewer bytes than asked, so reading goes on until the buffer is full.
    // Zero here means the data ended too soon, and a negative value is a read error.
    while (done < bytes.size()) {
        zip_int64_t got = zip_fread(file.get(), bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            log("FileUtils: zip %s: entry %s is damaged after %zu of %zu bytes (%s)", archiveName, entry, done,
                bytes.size(), got < 0 ? zip_file_strerror(file.get()) : "early end");
            return std::nullopt;
        }
        done += static_cast<size_t>(got);
    }
    // One more read must meet the end of the entry; this is also where libzip checks its CRC.
    std::uint8_t extra = 0;
    zip_int64_t tail = zip_fread(file.get(), &extra, 1);
    if (tail != 0) {
        log("FileUtils: zip %s: entry %s is damaged (%s)", archiveName, entry,
            tail < 0 ? zip_file_strerror(file.get()) : "longer than its stated size");
        return std::nullopt;
    }
    // Check the CRC ourselves as well, so the guarantee does not rest on how libzip reads.
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t offset = 0;
    while (offset < bytes.size()) {
        // zlib takes the length as a uInt, which can be narrower than size_t, so the buffer goes
        // in by pieces of at most 1 GiB. A 2.5 GiB buffer would take three calls.
        uInt chunk = static_cast<uInt>(std::min<size_t>(bytes.size() - offset, 1u << 30));
        crc = crc32(crc, bytes.data() + offset, chunk);
        offset += chunk;
    }
    // uLong is 64 bits wide on some platforms, while the stored CRC has 32.
    if (static_cast<std::uint32_t>(crc) != stat.crc) {
        log("FileUtils: zip %s: entry %s fails its CRC check", archiveName, entry);
        return std::nullopt;
    }
    return bytes;
}

} // namespace engine
