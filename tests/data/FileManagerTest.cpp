// The game's file helpers: whole-file and zip-entry reads and the bounds-checked little-endian cursor.
#include <gtest/gtest.h>

#include "core/FileManager.h"
#include "TempFolder.h"
#include "engine/base/Log.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

#include <zip.h>

#include <climits>
#include <cstdio>

namespace {

engine::ByteBuffer bufferOf(std::vector<std::uint8_t> bytes) { return engine::ByteBuffer(std::move(bytes)); }

TEST(FileManagerCursor, FixedWidthReadsAreLittleEndianAndAdvance) {
    engine::ByteBuffer data = bufferOf({0x02, 0x01, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12,
                                        0xFF, 0xFF, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00});
    // The cursor belongs to FileManager and not to the buffer, so a position left by an earlier
    // parse would carry over. Setting it to 0 comes before the first read.
    FileManager::setOffset(0);
    EXPECT_EQ(FileManager::getShort(&data), 258);
    EXPECT_EQ(FileManager::getShort(&data), -1);
    EXPECT_EQ(FileManager::getChar(&data), 255) << "a byte is unsigned";
    EXPECT_EQ(FileManager::getInt(&data), 0x12345678);
    // A rect takes eight bytes as four signed 16-bit values, which is why FF FF gives x = -1 and
    // 04 00 gives height 4.
    engine::Rect rect = FileManager::getRect(&data);
    EXPECT_EQ(rect, engine::Rect(-1, 2, 3, 4));
    // 2 + 2 + 1 + 4 + 8 bytes make 17, the whole buffer. Ending exactly at the end does not count
    // as an overrun.
    EXPECT_EQ(FileManager::getOffset(), 17);
    EXPECT_FALSE(FileManager::isOverrun());
}

TEST(FileManagerCursor, ReadsOutsideTheBufferGiveZeroAndReportTheOverrun) {
    engine::ByteBuffer data = bufferOf({1, 2, 3, 4, 5, 6});
    struct Case {
        int offset;
        int width; // 1 char, 2 short, 4 int, 8 rect
    };
    // The buffer has six bytes: offset 6 starts just past the end, offset 5 leaves one byte for a
    // short and offset 3 leaves three for an int. For the two INT_MAX cases offset + width does
    // not fit in an int, so a bounds check that adds them would overflow.
    const Case cases[] = {{6, 1}, {5, 2}, {3, 4}, {0, 8}, {-1, 1}, {INT_MIN, 4}, {INT_MAX, 2}, {INT_MAX - 1, 4}};
    for (const Case& c : cases) {
        // This also clears the overrun flag of the previous case, so the check below speaks for
        // this read alone.
        FileManager::setOffset(c.offset);
        long long value = 0;
        switch (c.width) {
        case 1: value = FileManager::getChar(&data); break;
        case 2: value = FileManager::getShort(&data); break;
        case 4: value = FileManager::getInt(&data); break;
        default: value = FileManager::getRect(&data).size.height; break;
        }
        EXPECT_EQ(value, 0) << c.offset << "+" << c.width;
        EXPECT_TRUE(FileManager::isOverrun()) << c.offset << "+" << c.width;
        EXPECT_EQ(FileManager::getOffset(), c.offset) << "the cursor stays";
    }
    FileManager::setOffset(4);
    EXPECT_FALSE(FileManager::isOverrun()) << "setOffset starts a clean parse";
    // Offsets 4 and 5 hold 05 and 06, so the last short of the buffer reads as 0x0605.
    EXPECT_EQ(FileManager::getShort(&data), 0x0605);
    // A null buffer behaves like a read past the end: zero comes back and the overrun is reported.
    EXPECT_EQ(FileManager::getChar(nullptr), 0);
    EXPECT_TRUE(FileManager::isOverrun());
}

// Search roots live in a process-wide singleton. The fixture points them at its own temporary
// folder, so relative names resolve there, and puts the old roots back for the tests that follow.
class FileManagerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = engine::FileUtils::getInstance().getSearchRoots();
        engine::FileUtils::getInstance().setSearchRoots({m_temp.root()});
    }
    // TearDown runs before the members are destroyed, so the roots stop naming the temporary
    // folder while m_temp still exists.
    void TearDown() override { engine::FileUtils::getInstance().setSearchRoots(m_saved); }
    qmtest::TempFolder m_temp;
    std::vector<std::string> m_saved;
};

TEST_F(FileManagerFiles, GetDataGivesIndependentBuffersAndAnEmptyOneForAMissingFile) {
    m_temp.writeFile("Sprite/a.ap", std::string("\x01\x02\x03", 3));
    engine::ByteBuffer* first = FileManager::getData("Sprite/a.ap");
    engine::ByteBuffer* second = FileManager::getData("Sprite/a.ap");
    ASSERT_NE(first, second);
    // The caller gets one reference and has to release it, also when the buffer is empty.
    EXPECT_EQ(first->retainCount(), 1u);
    first->release();
    // Read after the first buffer is gone: shared storage would show up here.
    ASSERT_EQ(second->getSize(), 3u);
    EXPECT_EQ(second->getBytes()[2], 3);
    second->release();

    engine::LogCapture capture;
    engine::ByteBuffer* missing = FileManager::getData("Sprite/none.ap");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getSize(), 0u);
    missing->release();
    EXPECT_TRUE(capture.contains("Sprite/none.ap"));
}

TEST_F(FileManagerFiles, GetXMLDataLogsNameFullPathAndOnlyTheBytesRead) {
    m_temp.writeFile("Data/x.xml", "<a/>");
    engine::LogCapture capture;
    std::vector<std::uint8_t> bytes = FileManager::getXMLData("Data/x.xml");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<a/>");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    // The numbers 36, 38 and 40 are literal parts of the expected messages, so changing the logged
    // text breaks these checks.
    EXPECT_EQ(lines[0], "FileManager::getXMLData 36 filename=Data/x.xml");
    EXPECT_EQ(lines[1], "FileManager::getXMLData 38 fullpath=" + m_temp.path("Data/x.xml"));
    EXPECT_EQ(lines[2], "FileManager::getXMLData 40 data=<a/>");

    // A damaged sheet's bytes are quoted as text: no control byte reaches the terminal.
    m_temp.writeFile("Data/bad.xml", std::string("\x1b]0;owned\x07<Work\0book\n", 21));
    capture.clear();
    bytes = FileManager::getXMLData("Data/bad.xml");
    // The length 21 counts the embedded zero byte, and the test string needs it spelled out
    // because a plain literal would end at that zero.
    EXPECT_EQ(bytes.size(), 21u) << "the bytes themselves are untouched";
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[2], "FileManager::getXMLData 40 data=\\x1b]0;owned\\x07<Work\\x00book\\n");
}

} // namespace

namespace {

// Encodes a 2 x 2 RGBA picture of red, green, blue and half-transparent white, 16 bytes in all.
// EXPECT is used because the ASSERT macros return without a value and do not compile in a function
// that returns one.
std::vector<std::uint8_t> tinyPng() {
    std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    engine::Image image;
    EXPECT_TRUE(image.initWithRawData(rgba.data(), 2, 2, false));
    return image.encodePng();
}

TEST_F(FileManagerFiles, TexturesFromZipEntriesAreDecodedOnceAndCached) {
    auto context = engine::GLContext::createHeadless(16, 16);
    ASSERT_TRUE(context) << "no headless EGL context";
    // Textures are created in the current GL context, so this comes before the first
    // getTextureFromZip.
    ASSERT_TRUE(context->makeCurrent());
    engine::AutoreleasePool pool;
    const std::vector<std::uint8_t> png = tinyPng();
    const std::string archive = m_temp.path("Sprite.zip");
    {
        int error = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        // The 0 tells libzip not to free the data. It borrows the bytes until zip_close, so png
        // has to outlive that call.
        zip_file_add(zip, "zip_test_a.png", zip_source_buffer(zip, png.data(), png.size(), 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    engine::Texture2D* texture = FileManager::getTextureFromZip("zip_test_a.png", archive, true, false);
    ASSERT_NE(texture, nullptr);
    // The cache key is the entry name alone, without the archive's path.
    EXPECT_EQ(cache.textureForKey("zip_test_a.png"), texture);
    // With the archive deleted, the same texture can come back only from the cache.
    std::remove(archive.c_str());
    EXPECT_EQ(FileManager::getTextureFromZip("zip_test_a.png", archive, true, false), texture)
        << "the second call does not read the archive";

    engine::LogCapture capture;
    EXPECT_EQ(FileManager::getTextureFromZip("zip_test_b.png", archive, true, false), nullptr);
    EXPECT_EQ(cache.textureForKey("zip_test_b.png"), nullptr);
    // The cache outlives this test, so the entry is dropped before its context goes away.
    cache.removeTextureForKey("zip_test_a.png");
    context.reset();
}

TEST_F(FileManagerFiles, AZipEntryThatIsNoPictureGivesNoTexture) {
    auto context = engine::GLContext::createHeadless(16, 16);
    ASSERT_TRUE(context && context->makeCurrent());
    const std::string archive = m_temp.path("Junk.zip");
    {
        int error = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        const char junk[] = "not a picture";
        // sizeof counts the closing zero too, so the entry holds 14 bytes.
        zip_file_add(zip, "junk.png", zip_source_buffer(zip, junk, sizeof junk, 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    engine::LogCapture capture;
    // Here the archive name is relative and is found under the fixture's search root, whereas the
    // test above passes a full path and true.
    EXPECT_EQ(FileManager::getTextureFromZip("junk.png", "Junk.zip", false, false), nullptr);
    EXPECT_EQ(FileManager::getTextureFromZip("junk.png", "Junk.zip", false, true), nullptr);
    EXPECT_TRUE(capture.contains("getTextureFromZip: junk.png"));
    // A failed decode must not leave an entry under the name, or later calls would find it.
    EXPECT_EQ(engine::TextureCache::getInstance().textureForKey("junk.png"), nullptr);
}

} // namespace
