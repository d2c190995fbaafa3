// Shared texture pages: which pictures are packed, that a packed picture draws exactly what a
// texture of its own draws (sprites, nine-patches, character atlases, under scale, flips and
// sub-rectangles), that pictures of one page batch, and the rebuild of a page after a context loss.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/NinePatchSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using engine::PixelFormat;
using engine::Point;
using engine::Rect;
using engine::Texture2D;
using engine::TextureCache;

namespace {

// A picture whose every pixel differs from its neighbours, with a transparent-to-opaque ramp, so
// a sample taken from the wrong place or across the picture's border shows.
std::vector<std::uint8_t> patterned(int w, int h, int seed) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>((x * 53 + seed * 31) & 0xff);
            p[1] = static_cast<std::uint8_t>((y * 71 + seed * 17) & 0xff);
            p[2] = static_cast<std::uint8_t>(((x + y) * 29 + seed) & 0xff);
            p[3] = static_cast<std::uint8_t>(x == 0 || y == 0 ? 255 : 90 + (x * 37 + y * 11) % 166);
        }
    }
    return pixels;
}

class TexturePageTest : public rtest::GLTest {
protected:
    void SetUp() override {
        rtest::GLTest::SetUp();
        m_roots = files().getSearchRoots();
        m_dir = rtest::makeTempDir();
        std::filesystem::create_directories(m_dir + "/Sprite");
        std::filesystem::create_directories(m_dir + "/Own");
        picture("Sprite/a.png", 7, 5, 1);
        picture("Sprite/b.png", 9, 9, 2);
        picture("Sprite/digits.png", 40, 8, 3); // ten cells of 4 x 8
        picture("Sprite/wide.png", TextureCache::kMaxPagedSide + 1, 2, 4);
        std::vector<std::uint8_t> rgb(4 * 4 * 3, 200);
        rtest::writeFile(m_dir + "/Sprite/opaque.jpg", rtest::encodeJpeg(rgb, 4, 4));
        files().setSearchRoots({m_dir});
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        files().setSearchRoots(m_roots);
        std::filesystem::remove_all(m_dir);
        rtest::GLTest::TearDown();
    }
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }
    // The picture under Sprite/ and the same pixels under Own/.
    void picture(const std::string& name, int w, int h, int seed) {
        const std::vector<std::uint8_t> png = rtest::encodePng(patterned(w, h, seed), w, h);
        rtest::writeFile(m_dir + "/" + name, png);
        rtest::writeFile(m_dir + "/Own/" + std::filesystem::path(name).filename().string(), png);
    }
    std::string full(const std::string& name) const { return m_dir + "/" + name; }
    // The copy of a picture under Own/ by its full path: a file of its own, so a texture of its own.
    std::string own(const std::string& name) const {
        return m_dir + "/Own/" + std::filesystem::path(name).filename().string();
    }
    // Sprites of a, b and the digits, scaled up so smooth sampling reaches their borders.
    static engine::Node* threeMembers(float scale) {
        engine::Node* root = engine::Node::create();
        const struct {
            const char* name;
            Point at;
        } placed[] = {{"Sprite/a.png", Point(8, 40)}, {"Sprite/b.png", Point(26, 40)}, {"Sprite/digits.png", Point(32, 12)}};
        for (const auto& p : placed) {
            engine::Sprite* s = engine::Sprite::create(p.name);
            s->setScale(scale);
            s->setPosition(p.at);
            root->addChild(s);
        }
        return root;
    }
    engine::Image* draw(engine::Node* root) {
        engine::Image* shot = rtest::renderNode(root);
        m_lastDrawCalls = engine::GLRenderer::getInstance().getLastFrameDrawCalls();
        return shot;
    }
    // Every pixel of two captures, the first difference reported.
    static ::testing::AssertionResult samePixels(const engine::Image* a, const engine::Image* b) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (a->pixelAt(x, y) != b->pixelAt(x, y)) {
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") 0x" << std::hex
                                                         << a->pixelAt(x, y) << " against 0x" << b->pixelAt(x, y);
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<std::string> m_roots;
    std::string m_dir; // the search root of the test's pictures
    unsigned m_lastDrawCalls = 0;
};

TEST_F(TexturePageTest, PicturesOfTheAssetPackShareAPageAndOthersKeepTheirOwn) {
    auto& cache = TextureCache::getInstance();
    Texture2D* a = cache.addImage("Sprite/a.png");
    Texture2D* b = cache.addImage("Sprite/b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->getPage(), nullptr);
    EXPECT_EQ(a->getPage(), b->getPage());
    EXPECT_EQ(a->getName(), b->getName()) << "one GL texture for both";
    EXPECT_NE(a->getName(), 0u);
    EXPECT_EQ(a->getContentSize(), engine::Size(7, 5)) << "a member keeps its picture's size";
    EXPECT_EQ(a->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(cache.getPageCount(), 1u);
    // Its rectangle in the page, inside the padding: not the page's corner, and not b's.
    EXPECT_GT(a->texCoordU(0), 0.0f);
    EXPECT_FLOAT_EQ(a->texCoordU(7) - a->texCoordU(0), 7.0f / TextureCache::kPageSide);
    EXPECT_TRUE(a->texCoordU(0) != b->texCoordU(0) || a->texCoordV(0) != b->texCoordV(0));

    struct Outside {
        const char* why;
        std::function<Texture2D*()> load;
    };
    const Outside outside[] = {
        {"wider than a page member may be", [&] { return cache.addImage("Sprite/wide.png"); }},
        {"opaque", [&] { return cache.addImage("Sprite/opaque.jpg"); }},
        {"named by its full path", [&] { return cache.addImage(own("Sprite/b.png")); }},
        {"asked for outside the pages", [&] { return cache.addImageOutsidePages("Sprite/a.png"); }},
        {"under a 16-bit default format",
         [&] {
             Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
             cache.removeTextureForKey("Sprite/b.png");
             Texture2D* t = cache.addImage("Sprite/b.png");
             Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
             return t;
         }},
    };
    for (const Outside& c : outside) {
        SCOPED_TRACE(c.why);
        Texture2D* t = c.load();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPage(), nullptr);
        EXPECT_FLOAT_EQ(t->texCoordU(float(t->getPixelsWide())), 1.0f);
        EXPECT_NE(t->getName(), a->getName());
    }
    EXPECT_NE(cache.addImageOutsidePages("Sprite/a.png"), a) << "cached apart from the paged one";
    EXPECT_EQ(cache.addImage("Sprite/a.png"), a);
}

// Each case draws the same nodes twice: from the packed pictures and from textures of their own.
struct DrawCase {
    const char* name;
    std::function<void(engine::Node* root, const std::function<std::string(const char*)>& file)> build;
};

TEST_F(TexturePageTest, APackedPictureDrawsExactlyWhatItsOwnTextureDraws) {
    const DrawCase cases[] = {
        {"whole sprites, scaled up so smooth sampling reaches their borders",
         [](engine::Node* root, const auto& file) {
             engine::Sprite* a = engine::Sprite::create(file("Sprite/a.png"));
             a->setScale(5.5f);
             a->setPosition(Point(22, 40));
             root->addChild(a);
             engine::Sprite* b = engine::Sprite::create(file("Sprite/b.png"));
             b->setScaleX(3.3f);
             b->setScaleY(2.7f);
             b->setRotation(17);
             b->setPosition(Point(46, 16));
             root->addChild(b);
         }},
        {"a sub-rectangle, flipped, tinted and faded",
         [](engine::Node* root, const auto& file) {
             engine::Sprite* b = engine::Sprite::create(file("Sprite/b.png"), Rect(2, 3, 5, 4));
             b->setScale(9.0f);
             b->setFlipX(true);
             b->setFlipY(true);
             b->setColor(engine::Color3B(200, 120, 255));
             b->setOpacity(170);
             b->setPosition(Point(30, 30));
             root->addChild(b);
         }},
        {"a sprite scaled down",
         [](engine::Node* root, const auto& file) {
             engine::Sprite* b = engine::Sprite::create(file("Sprite/b.png"));
             b->setScale(0.6f);
             b->setPosition(Point(20.3f, 11.7f));
             root->addChild(b);
         }},
        {"a nine-patch stretched",
         [](engine::Node* root, const auto& file) {
             engine::NinePatchSprite* patch =
                 engine::NinePatchSprite::create(file("Sprite/b.png"), Rect(0, 0, 9, 9), Rect(3, 3, 3, 3));
             patch->setContentSize(engine::Size(50, 37));
             patch->setPosition(Point(32, 32));
             root->addChild(patch);
         }},
        {"a character atlas",
         [](engine::Node* root, const auto& file) {
             engine::AtlasLabel* label = engine::AtlasLabel::create("90317", file("Sprite/digits.png"), 4, 8, '0');
             label->setScale(2.5f);
             label->setPosition(Point(5, 20));
             root->addChild(label);
         }},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* packed = engine::Node::create();
        c.build(packed, [](const char* name) { return std::string(name); });
        engine::Node* own = engine::Node::create();
        c.build(own, [this](const char* name) { return this->own(name); });
        engine::Image* packedShot = draw(packed);
        engine::Image* ownShot = draw(own);
        EXPECT_TRUE(samePixels(packedShot, ownShot));
    }
    ASSERT_NE(TextureCache::getInstance().addImage("Sprite/digits.png")->getPage(), nullptr);
}

TEST_F(TexturePageTest, SpritesOfDifferentPicturesInOnePageDrawInOneCall) {
    engine::Node* root = engine::Node::create();
    const char* names[] = {"Sprite/a.png", "Sprite/b.png", "Sprite/a.png", "Sprite/digits.png", "Sprite/b.png"};
    for (int i = 0; i < 5; ++i) {
        engine::Sprite* s = engine::Sprite::create(names[i]);
        s->setPosition(Point(8.0f + 10 * i, 30));
        root->addChild(s);
    }
    draw(root);
    EXPECT_EQ(m_lastDrawCalls, 1u);
    // A picture of its own between them breaks the batch twice.
    engine::Sprite* wide = engine::Sprite::create("Sprite/wide.png");
    root->addChild(wide);
    engine::Sprite* last = engine::Sprite::create("Sprite/a.png");
    last->setPosition(Point(50, 50));
    root->addChild(last);
    draw(root);
    EXPECT_EQ(m_lastDrawCalls, 3u);
}

TEST_F(TexturePageTest, AfterAContextLossThePageIsRebuiltFromItsMembersFiles) {
    engine::Node* root = threeMembers(1.7f);
    engine::Image* before = draw(root);
    before->retain();
    // Lost: the page and every GL object die with the context; the members kept no pixels.
    ASSERT_TRUE(replaceContext());
    engine::GLRenderer::getInstance().contextRecreated();
    for (const char* name : {"Sprite/a.png", "Sprite/b.png", "Sprite/digits.png"})
        EXPECT_TRUE(TextureCache::getInstance().addImage(name)->isUploaded()) << name;
    engine::Image* after = draw(root);
    EXPECT_TRUE(samePixels(before, after));
    EXPECT_EQ(m_lastDrawCalls, 1u);
    before->release();

    // A member whose file is gone by the next loss draws nothing and is tried once; the others draw.
    std::filesystem::remove(full("Sprite/b.png"));
    ASSERT_TRUE(replaceContext());
    engine::LogCapture log;
    engine::GLRenderer::getInstance().contextRecreated();
    engine::Image* third = nullptr;
    for (int frame = 0; frame < 3; ++frame) third = draw(root);
    EXPECT_EQ(log.count("cannot decode"), 1u);
    // Design y 40 is row 23 from the top.
    EXPECT_NE(after->pixelAt(26, 23), rtest::rgba(0, 0, 0, 255));
    EXPECT_EQ(third->pixelAt(26, 23), rtest::rgba(0, 0, 0, 255)) << "b's place is empty";
    EXPECT_EQ(third->pixelAt(8, 23), after->pixelAt(8, 23)) << "a still draws";
    EXPECT_EQ(third->pixelAt(32, 51), after->pixelAt(32, 51)) << "the digits still draw";
}

TEST_F(TexturePageTest, APageStartsSmallAndGrowsKeepingWhatItsMembersDraw) {
    auto& cache = TextureCache::getInstance();
    // Three small pictures hold the page's first rows: its storage is the smallest it takes.
    engine::Node* small = threeMembers(2.3f);
    Texture2D* a = cache.addImage("Sprite/a.png");
    ASSERT_NE(a->getPage(), nullptr);
    Texture2D* page = a->getPage();
    EXPECT_EQ(page->getPageStorageRows(), Texture2D::kMinPageRows);
    EXPECT_EQ(page->getByteSize(), std::size_t(TextureCache::kPageSide) * Texture2D::kMinPageRows * 4);
    engine::Image* before = draw(small);
    before->retain();

    // A tall picture below them makes the page grow to the next power of two of rows.
    picture("Sprite/tall.png", 6, 700, 5);
    Texture2D* tall = cache.addImage("Sprite/tall.png");
    ASSERT_EQ(tall->getPage(), page);
    EXPECT_GE(page->getPageRowsUsed(), 700);
    EXPECT_EQ(page->getPageStorageRows(), 1024);
    EXPECT_TRUE(a->isUploaded()) << "members written before the growth stay written";
    EXPECT_TRUE(samePixels(before, draw(small))) << "the members written before draw as they did";

    // The new member, its bottom rows included, draws what a texture of its own draws.
    auto tallNodes = [&](const std::function<std::string(const char*)>& file) {
        engine::Node* root = engine::Node::create();
        engine::Sprite* whole = engine::Sprite::create(file("Sprite/tall.png"));
        whole->setScaleX(3.0f);
        whole->setScaleY(0.08f);
        whole->setPosition(Point(12, 32));
        root->addChild(whole);
        engine::Sprite* bottom = engine::Sprite::create(file("Sprite/tall.png"), Rect(0, 690, 6, 10));
        bottom->setScale(4.5f);
        bottom->setPosition(Point(44, 30));
        root->addChild(bottom);
        return root;
    };
    engine::Image* packedTall = draw(tallNodes([](const char* name) { return std::string(name); }));
    packedTall->retain();
    EXPECT_TRUE(samePixels(packedTall, draw(tallNodes([this](const char* name) { return own(name); }))));

    // After a context loss the page is made at once with the rows its members reach.
    ASSERT_TRUE(replaceContext());
    engine::GLRenderer::getInstance().contextRecreated();
    EXPECT_EQ(page->getPageStorageRows(), 1024);
    EXPECT_TRUE(samePixels(before, draw(small)));
    EXPECT_TRUE(samePixels(packedTall, draw(tallNodes([](const char* name) { return std::string(name); }))));
    before->release();
    packedTall->release();
}

TEST_F(TexturePageTest, MembersOfMixedSizesNeverOverlapAndEachDrawsItsOwnPixels) {
    auto& cache = TextureCache::getInstance();
    // Tall, wide and tiny pictures in an order that leaves steps in the page's skyline (the first
    // six put a cell over a step higher than the span it starts on).
    const struct {
        int w, h;
    } sizes[] = {{44, 50}, {343, 3}, {575, 40}, {696, 27}, {890, 10}, {58, 4}, {30, 40}, {12, 9}, {50, 6}, {7, 33}, {3, 3}, {41, 17}, {9, 9}, {60, 2}, {18, 26}, {5, 48},
                 {22, 11}, {2, 2}, {35, 35}, {14, 5}, {8, 21}, {27, 13}, {44, 8}, {6, 6}, {19, 31}, {11, 15}};
    std::vector<Texture2D*> members;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const std::string name = "Sprite/mixed" + std::to_string(i) + ".png";
        picture(name, sizes[i].w, sizes[i].h, int(i) + 10);
        Texture2D* t = cache.addImage(name);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->getPage(), nullptr) << name;
        members.push_back(t);
    }
    const float side = float(TextureCache::kPageSide);
    const int pad = Texture2D::kPagePadding;
    struct Cell {
        int x0, y0, x1, y1;
    };
    std::vector<Cell> cells;
    int lowest = 0;
    for (Texture2D* t : members) {
        // The member's padded cell in page pixels.
        const int x = int(std::lround(t->texCoordU(0) * side)), y = int(std::lround(t->texCoordV(0) * side));
        Cell c{x - pad, y - pad, x + t->getPixelsWide() + pad, y + t->getPixelsHigh() + pad};
        EXPECT_GE(c.x0, 0);
        EXPECT_GE(c.y0, 0);
        EXPECT_LE(c.x1, TextureCache::kPageSide);
        for (const Cell& o : cells) {
            const bool apart = c.x1 <= o.x0 || o.x1 <= c.x0 || c.y1 <= o.y0 || o.y1 <= c.y0;
            EXPECT_TRUE(apart) << "cell (" << c.x0 << ", " << c.y0 << ") overlaps (" << o.x0 << ", " << o.y0 << ")";
        }
        cells.push_back(c);
        lowest = std::max(lowest, c.y1);
    }
    Texture2D* page = members.front()->getPage();
    EXPECT_EQ(page->getPageRowsUsed(), lowest);
    EXPECT_GE(page->getPageStorageRows(), lowest);
    // Each draws exactly what its own texture draws, scaled up so every texel shows.
    for (std::size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string name = "Sprite/mixed" + std::to_string(i) + ".png";
        auto nodes = [&](const std::string& file) {
            engine::Node* root = engine::Node::create();
            engine::Sprite* s = engine::Sprite::create(file);
            s->setScaleX(60.0f / float(sizes[i].w));
            s->setScaleY(60.0f / float(sizes[i].h));
            s->setPosition(Point(32, 32));
            root->addChild(s);
            return root;
        };
        engine::Image* packed = draw(nodes(name));
        packed->retain();
        EXPECT_TRUE(samePixels(packed, draw(nodes(own(name)))));
        packed->release();
    }
}

TEST_F(TexturePageTest, APageGoesWhenNoMemberIsUsedAnyMore) {
    auto& cache = TextureCache::getInstance();
    engine::RefPtr<Texture2D> held(cache.addImage("Sprite/a.png"));
    cache.addImage("Sprite/b.png");
    ASSERT_EQ(cache.getPageCount(), 1u);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getPageCount(), 1u) << "a is still held";
    EXPECT_EQ(cache.addImage("Sprite/b.png")->getPage(), held->getPage()) << "new pictures go to the open page";
    held = nullptr;
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getPageCount(), 0u);
}

TEST_F(TexturePageTest, ThePlaceOfAPictureThatWentTakesTheNextPictures) {
    // Scenes drop their pictures and load them again: the pages must not fill up with their holes.
    picture("Sprite/c.png", 9, 9, 5);
    picture("Sprite/small.png", 4, 3, 6);
    auto& cache = TextureCache::getInstance();
    engine::RefPtr<Texture2D> held(cache.addImage("Sprite/a.png"));
    Texture2D* b = cache.addImage("Sprite/b.png");
    const int bx = b->getPageX(), by = b->getPageY();
    for (int visit = 0; visit < 200; ++visit) {
        cache.removeUnusedTextures();
        Texture2D* again = cache.addImage(visit % 2 ? "Sprite/b.png" : "Sprite/c.png");
        ASSERT_EQ(again->getPage(), held->getPage()) << "visit " << visit;
        EXPECT_EQ(again->getPageX(), bx) << "visit " << visit;
        EXPECT_EQ(again->getPageY(), by) << "visit " << visit;
    }
    EXPECT_EQ(cache.getPageCount(), 1u);

    // The picture now in b's old place draws its own pixels; a smaller one takes part of a place.
    cache.removeUnusedTextures();
    Texture2D* small = cache.addImage("Sprite/small.png");
    EXPECT_EQ(small->getPageX(), bx);
    EXPECT_EQ(small->getPageY(), by);
    for (const char* name : {"Sprite/c.png", "Sprite/small.png"}) {
        SCOPED_TRACE(name);
        engine::Node* packed = engine::Node::create();
        engine::Node* alone = engine::Node::create();
        for (auto [root, file] : {std::pair{packed, std::string(name)}, std::pair{alone, own(name)}}) {
            engine::Sprite* sprite = engine::Sprite::create(file);
            sprite->setScale(4.5f);
            sprite->setPosition(Point(30, 30));
            root->addChild(sprite);
        }
        engine::Image* packedShot = draw(packed);
        engine::Image* aloneShot = draw(alone);
        EXPECT_TRUE(samePixels(packedShot, aloneShot));
    }
}

TEST_F(TexturePageTest, APlaceSplitBySmallerPicturesJoinsAgainWhenTheyGo) {
    // A screen's large picture leaves, the next screen's small ones take parts of its place, then
    // they leave too: the large picture must find its whole place again, not go below the others
    // (a long run's pages grew to their full height that way).
    picture("Sprite/big.png", 60, 40, 7);
    picture("Sprite/small.png", 10, 6, 8);
    picture("Sprite/mid.png", 20, 12, 9);
    auto& cache = TextureCache::getInstance();
    engine::RefPtr<Texture2D> held(cache.addImage("Sprite/a.png"));
    Texture2D* big = cache.addImage("Sprite/big.png");
    const int bx = big->getPageX(), by = big->getPageY();
    const int rows = held->getPage()->getPageRowsUsed();
    for (int visit = 0; visit < 20; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        cache.removeUnusedTextures();
        {
            engine::RefPtr<Texture2D> small(cache.addImage("Sprite/small.png"));
            engine::RefPtr<Texture2D> mid(cache.addImage("Sprite/mid.png"));
            for (const Texture2D* part : {small.get(), mid.get()}) {
                ASSERT_EQ(part->getPage(), held->getPage());
                EXPECT_GE(part->getPageX(), bx);
                EXPECT_GE(part->getPageY(), by);
                EXPECT_LE(part->getPageX() + part->getPixelsWide(), bx + 60) << "inside the big picture's place";
                EXPECT_LE(part->getPageY() + part->getPixelsHigh(), by + 40);
            }
        }
        cache.removeUnusedTextures();
        big = cache.addImage("Sprite/big.png");
        ASSERT_EQ(big->getPage(), held->getPage());
        EXPECT_EQ(big->getPageX(), bx);
        EXPECT_EQ(big->getPageY(), by);
        EXPECT_EQ(held->getPage()->getPageRowsUsed(), rows) << "the page did not grow";
    }
    // Back in its joined place, it draws its own pixels.
    engine::Node* packed = engine::Node::create();
    engine::Node* alone = engine::Node::create();
    for (auto [root, file] : {std::pair{packed, std::string("Sprite/big.png")}, std::pair{alone, own("Sprite/big.png")}}) {
        engine::Sprite* sprite = engine::Sprite::create(file);
        sprite->setPosition(Point(32, 32));
        root->addChild(sprite);
    }
    engine::Image* packedShot = draw(packed);
    engine::Image* aloneShot = draw(alone);
    EXPECT_TRUE(samePixels(packedShot, aloneShot));
}

} // namespace
