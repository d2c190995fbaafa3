// The engine's file utilities: name resolution under the search roots, the writable folder,
// whole-file reads and zip entries read through libzip from archives made here.
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/base/ByteBuffer.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using engine::FileUtils;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct ZipEntry {
    std::string name;
    std::string content;
    // False stores the bytes unchanged, so they can be found again in the archive file by a text
    // search.
    bool deflate;
};

// Writes the entries in the given order, which the damage cases rely on when they count headers. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const ZipEntry& entry : entries) {
        // libzip borrows the content until zip_close, so the entries have to stay alive and
        // unchanged up to there.
        zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        ASSERT_NE(source, nullptr);
        zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // Checked before the cast below, which would turn a failure's -1 into a huge index.
        ASSERT_GE(index, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // The archive is written to disk here, so errors in the sources can surface as late as this
    // call.
    ASSERT_EQ(zip_close(archive), 0);
}

// Little-endian 32-bit store into a file image, for forging damaged headers.
void put32(Bytes& image, size_t at, std::uint32_t value) {
    // The lowest byte goes first: 0x7fffffff is stored as FF FF FF 7F.
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Offset of the n-th (0-based) occurrence of a little-endian 32-bit signature, or npos.
size_t nthSignature(const Bytes& image, std::uint32_t signature, int n) {
    // Written as i + 4 <= size because size - 4 would wrap around for an image shorter than four
    // bytes.
    for (size_t i = 0; i + 4 <= image.size(); ++i) {
        // The top byte is widened to unsigned first, since shifting a byte of 0x80 or more by 24
        // does not fit in an int. The bytes 50 4B 03 04 give 0x04034b50.
        std::uint32_t v = image[i] | image[i + 1] << 8 | image[i + 2] << 16 |
                          static_cast<std::uint32_t>(image[i + 3]) << 24;
        // n counts down only on a match, as && skips the second half otherwise. With n = 1 the
        // first match is passed over and the second one is returned.
        if (v == signature && n-- == 0) return i;
    }
    return std::string::npos;
}

// Signatures from the zip format: a local header stands before each entry's data, and a central
// header describes the entry again in the directory at the end.
constexpr std::uint32_t kLocalHeader = 0x04034b50u;
constexpr std::uint32_t kCentralHeader = 0x02014b50u;

// Sets up two search roots that both hold x.txt with different text, so the tests can tell which
// root answered. The singleton's old roots are restored afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRoots = FileUtils::getInstance().getSearchRoots();
        m_rootA = m_temp.makeFolder("a");
        m_rootB = m_temp.makeFolder("b");
        m_temp.writeFile("a/x.txt", "from a");
        m_temp.writeFile("b/x.txt", "from b");
        m_temp.writeFile("b/sub/y.txt", "y");
        // This file really exists one level above both roots, so an empty answer for
        // "../outside.txt" means the name was refused, not that nothing was there.
        m_temp.writeFile("outside.txt", "secret");
        FileUtils::getInstance().setSearchRoots({m_rootA, m_rootB});
    }
    void TearDown() override { FileUtils::getInstance().setSearchRoots(m_savedRoots); }

    qmtest::TempFolder m_temp;
    std::string m_rootA, m_rootB;
    std::vector<std::string> m_savedRoots;
};

TEST_F(FileUtilsTest, FullPathLookupSearchesRootsInOrderAndNeverLeavesThem) {
    struct Case {
        std::string name;
        std::string expected; // relative to the temp folder; "" = not found
    };
    // Root a has no folder sub, yet "sub/../x.txt" finds a/x.txt, so dots are resolved in the text
    // before any folder is looked at. "../a/x.txt" is refused although it would lead back into a
    // root. The last name holds a zero byte after x.txt (5 + 1 + 4 = 10 characters), and cutting
    // it there would wrongly find the file.
    const std::vector<Case> cases = {
        {"x.txt", "a/x.txt"},
        {"sub/y.txt", "b/sub/y.txt"},
        {"./sub//y.txt", "b/sub/y.txt"},
        {"sub/../x.txt", "a/x.txt"},
        {"../outside.txt", ""},
        {"sub/../../outside.txt", ""},
        {"../a/x.txt", ""},
        {"", ""},
        {".", ""},
        {"missing.txt", ""},
        {"sub", ""}, // a folder is not a file
        {std::string("x.txt\0.png", 10), ""},
    };
    for (const Case& c : cases) {
        // An empty expectation stays empty as the mark for "not found" and is not turned into a
        // path under the temporary folder.
        std::string expected = c.expected.empty() ? "" : m_temp.path(c.expected);
        EXPECT_EQ(FileUtils::getInstance().fullPathForFilename(c.name), expected) << "name: " << c.name;
        EXPECT_EQ(FileUtils::getInstance().isFileExist(c.name), !expected.empty()) << "name: " << c.name;
    }
    // Absolute names are taken as they are.
    EXPECT_EQ(FileUtils::getInstance().fullPathForFilename(m_temp.path("outside.txt")), m_temp.path("outside.txt"));
    EXPECT_EQ(FileUtils::getInstance().fullPathForFilename(m_temp.path("nope.txt")), "");
}

TEST_F(FileUtilsTest, RelativeRootsAreMadeAbsoluteSoFullPathsReadBack) {
    // The working folder is shared by the whole process, so it is saved here and put back before
    // the checks run.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(m_temp.root());
    FileUtils& files = FileUtils::getInstance();
    // "b" is resolved against the working folder at this moment, which is the temporary folder.
    files.setSearchRoots({"b"});
    const std::string full = files.fullPathForFilename("x.txt");
    // Going back before the read is the point of the test: a path still relative to the temporary
    // folder would no longer open.
    std::filesystem::current_path(saved);
    EXPECT_EQ(full, m_temp.path("b/x.txt"));
    EXPECT_EQ(files.getFileData(full), bytesOf("from b")) << "read after the working folder changed";
}

TEST_F(FileUtilsTest, MissingAndRefusedNamesAreLogged) {
    engine::LogCapture capture;
    EXPECT_EQ(FileUtils::getInstance().fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(FileUtils::getInstance().fullPathForFilename("../outside.txt"), "");
    EXPECT_TRUE(capture.contains("missing.txt not found"));
    EXPECT_TRUE(capture.contains("refused file name \"../outside.txt\""));
    capture.clear();
    EXPECT_FALSE(FileUtils::getInstance().isFileExist("missing.txt")); // a question, not an error
    EXPECT_TRUE(capture.lines().empty());
}

TEST(FileUtilsNames, NormalizeRelativeName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a/b.txt", "a/b.txt"}, {"a//b.txt", "a/b.txt"}, {"./a/./b.txt", "a/b.txt"}, {"a/c/../b.txt", "a/b.txt"},
        {"a/", "a"},            {"..", ""},           {"a/../..", ""},           {"/etc/passwd", ""},
        {"a/..", ""},           {"", ""},
    };
    for (const auto& [name, expected] : cases) {
        // value_or folds "no value" and an empty name together, so these cases do not tell the two
        // apart.
        auto got = FileUtils::normalizeRelativeName(name);
        EXPECT_EQ(got.value_or(""), expected) << "name: " << name;
    }
}

TEST_F(FileUtilsTest, WritablePathEndsInSlashAndIsCreated) {
    FileUtils& files = FileUtils::getInstance();
    std::string saved = files.getWritablePath();
    // Neither data nor nested exists yet, so both levels have to be created by setWritablePath.
    std::string folder = m_temp.path("data/nested");
    files.setWritablePath(folder);
    EXPECT_EQ(files.getWritablePath(), folder + "/");
    // An ofstream creates no folders, so the probe file appears only if the folder was made. The
    // temporary stream closes at the end of this statement, before the file is looked up.
    std::ofstream(folder + "/probe.bin") << "ok";
    EXPECT_TRUE(files.isFileExist(folder + "/probe.bin"));
    // The fixture restores the search roots but not the writable folder. The checks above are
    // EXPECTs, so a failing one still lets this line run.
    files.setWritablePath(saved);
}

TEST_F(FileUtilsTest, WholeFileReadsKeepEveryByteInBothModes) {
    // Thirteen bytes with a CR LF pair, a zero and 0xFF, which newline translation or C string
    // handling would change or cut.
    const std::string raw("line\r\n\0\xff\x01 end", 13);
    m_temp.writeFile("a/raw.bin", raw);
    FileUtils& files = FileUtils::getInstance();
    EXPECT_EQ(files.getFileData("raw.bin"), bytesOf(raw));
    EXPECT_EQ(files.getFileData(m_temp.path("a/raw.bin"), FileUtils::ReadMode::Text), bytesOf(raw));
    EXPECT_EQ(files.getStringFromFile("raw.bin"), raw);

    m_temp.writeFile("a/empty.bin", "");
    engine::LogCapture capture;
    EXPECT_TRUE(files.getFileData("empty.bin").empty());
    // An empty file and a missing one both return an empty vector, and the log line is what sets
    // them apart.
    EXPECT_TRUE(capture.lines().empty()) << "an empty file is not a failure";
    EXPECT_TRUE(files.getFileData("missing.bin").empty());
    EXPECT_TRUE(capture.contains("missing.bin"));
}

TEST_F(FileUtilsTest, ZipEntriesStoredDeflatedEmptyAndMissing) {
    std::string big;
    for (int i = 0; i < 5000; ++i) big += "row " + std::to_string(i % 17) + ";";
    std::string binary;
    // 131 is odd, so i * 131 modulo 256 takes all 256 byte values before it repeats, and 1024
    // bytes hold four such rounds.
    for (int i = 0; i < 1024; ++i) binary.push_back(static_cast<char>((i * 131) & 0xff));
    const std::string archive = m_temp.path("a/pack.zip");
    writeZip(archive, {{"Sprite/stored.bin", binary, false},
                       {"Data/deflated.txt", big, true},
                       {"empty.txt", "", true}});

    FileUtils& files = FileUtils::getInstance();
    EXPECT_EQ(files.getFileDataFromZip(archive, "Sprite/stored.bin"), bytesOf(binary));
    // The relative name is found because pack.zip was written into root a.
    EXPECT_EQ(files.getFileDataFromZip("pack.zip", "Data/deflated.txt"), bytesOf(big)) << "relative archive name";
    auto empty = files.getFileDataFromZip(archive, "empty.txt");
    // The optional separates an empty entry, which has a value, from one that could not be read.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    engine::LogCapture capture;
    EXPECT_FALSE(files.getFileDataFromZip(archive, "Data/none.txt").has_value());
    EXPECT_TRUE(capture.contains("no entry Data/none.txt"));
    EXPECT_FALSE(files.getFileDataFromZip(m_temp.path("none.zip"), "x").has_value());
    EXPECT_FALSE(files.getFileDataFromZip(archive, "").has_value());
    // One line for each of the three failures: missing entry, missing archive and empty entry
    // name.
    EXPECT_EQ(capture.lines().size(), 3u);
}

// Each case damages a valid archive of one stored and one deflated entry, then reads an entry.
TEST_F(FileUtilsTest, DamagedArchivesAndEntriesGiveNothingAndALogLine) {
    std::string stored = "STORED-MARKER:" + std::string(300, 's');
    std::string deflated;
    for (int i = 0; i < 2000; ++i) deflated += "deflate me " + std::to_string(i % 7);
    const std::string pristine = m_temp.path("pristine.zip");
    writeZip(pristine, {{"s.bin", stored, false}, {"d.txt", deflated, true}});
    std::ifstream in(pristine, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(image.size(), 100u);

    struct Case {
        const char* what;
        const char* entry;
        std::function<void(Bytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"truncated to half", "s.bin", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"truncated by one byte", "d.txt", [](Bytes& b) { b.pop_back(); }},
        {"not a zip at all", "s.bin", [](Bytes& b) { std::fill(b.begin(), b.end(), 'z'); }},
        {"stored byte changed (CRC)", "s.bin",
         [](Bytes& b) {
             std::string text(b.begin(), b.end());
             // Position 3 of the marker is R, and flipping 0x20 makes it r. Sizes and structure
             // stay valid, so the checksum is what reveals the change.
             b[text.find("STORED-MARKER") + 3] ^= 0x20;
         }},
        {"deflated stream changed", "d.txt",
         [](Bytes& b) {
             // Index 1 is the second local header, which belongs to d.txt because writeZip adds
             // s.bin first.
             size_t local = nthSignature(b, kLocalHeader, 1);
             // The data follows 30 fixed header bytes, the name and the extra field, whose lengths
             // are 16-bit values at offsets 26 and 28. For the five letters of d.txt that is local
             // + 35 plus the extra length.
             size_t data = local + 30 + (b[local + 26] | b[local + 27] << 8) + (b[local + 28] | b[local + 29] << 8);
             b[data + 8] ^= 0x55;
         }},
        {"stated size beyond what deflate can make", "d.txt",
         [](Bytes& b) {
             // Raise the uncompressed size in both the local and the central header of d.txt.
             put32(b, nthSignature(b, kLocalHeader, 1) + 22, 0x7fffffffu);
             // The size sits at offset 22 in the local header and at 24 in the central one. Both
             // are raised so they still agree: an entry of 24000 bytes now claims 2147483647.
             put32(b, nthSignature(b, kCentralHeader, 1) + 24, 0x7fffffffu);
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from an undamaged copy, so the damages do not add up.
        Bytes damaged = image;
        c.damage(damaged);
        const std::string path = m_temp.path("damaged.zip");
        m_temp.writeFile("damaged.zip", std::string(damaged.begin(), damaged.end()));
        engine::LogCapture capture;
        EXPECT_FALSE(FileUtils::getInstance().getFileDataFromZip(path, c.entry).has_value()) << c.what;
        EXPECT_TRUE(capture.contains("FileUtils: zip")) << c.what;
    }
}

TEST(ByteBuffer, OwnsAnIndependentCopy) {
    std::uint8_t source[3] = {1, 2, 3};
    auto* first = new engine::ByteBuffer(source, sizeof source);
    auto* second = new engine::ByteBuffer(source, sizeof source);
    // Changed after both buffers were built, so a buffer that only kept the pointer would show 9
    // instead of 1.
    source[0] = 9;
    EXPECT_EQ(first->retainCount(), 1u);
    first->release();
    ASSERT_EQ(second->getSize(), 3u);
    EXPECT_EQ(second->getBytes()[0], 1);
    second->release();
    // This buffer lives on the stack and ends with its scope, so it is not released like the two
    // made with new.
    engine::ByteBuffer empty(nullptr, 0);
    EXPECT_EQ(empty.getBytes(), nullptr);
    EXPECT_EQ(empty.getSize(), 0u);
}

} // namespace
