// The shop on the real host program, headless with a fixed frame step, seed and clock, on the
// sample pack: from a data folder at reached stage 3, past the touch-to-start screen to the world
// map, whose shop button opens the broccoli tab; the leftmost cell asks the stand-in store for
// product 4, the overlay stands until the answer, the message says the purchase completed and the
// broccoli is saved; after the store is set to fail, the next purchase says it failed.
#include <gtest/gtest.h>

#include <png.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace {

struct Pixel {
    int r = -1, g = -1, b = -1;
    int sum() const { return r + g + b; }
};

// A screenshot read once: the colour at a design point (design y grows upwards; the picture's row
// 0 is the top), and the light pixels (every channel above 200: the pop-ups' white letters) in a
// box of design points.
class Shot {
public:
    explicit Shot(const std::string& file) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return;
        image.format = PNG_FORMAT_RGB;
        m_pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, m_pixels.data(), 0, nullptr)) {
            m_pixels.clear();
            return;
        }
        m_width = static_cast<int>(image.width);
        m_height = static_cast<int>(image.height);
    }
    Pixel at(int x, int designY) const {
        const int row = m_height - 1 - designY;
        if (x < 0 || x >= m_width || row < 0 || row >= m_height) return {};
        const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }
    int lightPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Pixel p = at(x, y);
                n += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
            }
        }
        return n;
    }

private:
    std::vector<png_byte> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int queryInt(const std::string& database, const char* sql) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return value;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK && sqlite3_step(select) == SQLITE_ROW) {
        value = sqlite3_column_int(select, 0);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return value;
}

bool exec(const std::string& database, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return false;
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

class ShopHostRunTest : public ::testing::Test {
protected:
    int run(const std::string& script, long frames, const std::vector<std::pair<long, std::string>>& shots) {
        folder.writeFile("script.txt", script);
        std::string command =
            "env TZ=UTC ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
            " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 '" QM_HOST_PROGRAM
            "' --headless --fixed-dt --seed 5 --clock '2026-03-15 12:30:00' --java purchaseDelayMs=500 --frames " +
            std::to_string(frames) + " --data '" + folder.path("data") + "' --script '" + folder.path("script.txt") + "'";
        for (const auto& [frame, file] : shots) command += " --screenshot " + std::to_string(frame) + ":'" + folder.path(file) + "'";
        command += " --log '" + folder.path("run.log") + "' > '" + folder.path("out.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        log = readAll(folder.path("run.log"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool logged(const std::string& text) const { return log.find(text) != std::string::npos; }
    std::size_t count(const std::string& text) const {
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    // Keeps a screenshot beside the test program, to look at after the run.
    void keep(const std::string& file) const {
        std::error_code error;
        std::filesystem::copy_file(folder.path(file), std::string(QM_SHOP_OUTPUT_DIR) + "/host-shop-" + file,
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    std::string database() { return folder.path("data/QMV.Vexlo"); }

    qmtest::TempFolder folder;
    std::string log;
};

} // namespace

TEST_F(ShopHostRunTest, WorldMapShopButtonLeftmostCellOverlayCreditAndFailure) {
    // A first short run writes the data folder; then the player has reached stage 3.
    ASSERT_EQ(run("", 30, {}), 0) << readAll(folder.path("out.txt"));
    ASSERT_TRUE(exec(database(), "UPDATE GameData SET Stage = 3, Bro = 0, Dna = 0, Gold = 2000;"));

    // Window points: y grows downwards. The world map's shop button stands at design (105, 530),
    // the leftmost cell at (100, 180).
    const std::string script =
        "320 tap 568 320\n"   // touch-to-start: to the world map
        "500 tap 105 110\n"   // the world map's shop button: the shop on its broccoli tab
        "600 tap 100 460\n"   // the leftmost cell: product 4 at once
        "670 back\n"          // the completion message closes
        "680 set purchase fail\n"
        "690 tap 100 460\n";  // the same cell, and the store fails
    const std::vector<std::pair<long, std::string>> shots = {
        {480, "worldmap.png"}, {590, "shop.png"}, {615, "overlay.png"}, {660, "bought.png"}, {760, "failed.png"}};
    ASSERT_EQ(run(script, 780, shots), 0) << readAll(folder.path("out.txt"));
    for (const auto& shot : shots) keep(shot.second);

    // The road: the world map, its shop button, one request for product 4 with the overlay first.
    EXPECT_TRUE(logged("SceneChange 229 SCENE_STATE_WORLDMAP")) << log;
    EXPECT_TRUE(logged("[java] JNISendCashBuy(5)")) << log;
    EXPECT_EQ(count("[java] JNISendCashBuy("), 2u);
    EXPECT_TRUE(logged("ChargeScene: product 4 credited and saved")) << log;
    EXPECT_TRUE(logged("ChargeScene: the purchase of product 4 failed")) << log;
    EXPECT_EQ(count("credited and saved"), 1u) << "the failure credits nothing";
    EXPECT_EQ(queryInt(database(), "SELECT Bro FROM GameData;"), 10);
    EXPECT_EQ(queryInt(database(), "SELECT Dna FROM GameData;"), 0);
    EXPECT_EQ(queryInt(database(), "SELECT Gold FROM GameData;"), 2000);

    // The shop: the selected broccoli button is bright green, the DNA button dark purple, the
    // leftmost cell's green broccoli picture stands on its tab picture.
    const Shot shop(folder.path("shop.png"));
    const Pixel bro = shop.at(300, 470);
    EXPECT_GT(bro.g, bro.r + 60) << "broccoli button";
    EXPECT_GT(bro.g, 130);
    const Pixel dna = shop.at(860, 470);
    EXPECT_GT(dna.r, dna.g + 20) << "DNA button";
    EXPECT_GT(dna.b, dna.g + 20);
    EXPECT_LT(dna.sum(), bro.sum());
    const Pixel picture = shop.at(103, 205);
    EXPECT_GT(picture.g, picture.r + 60) << "broccoli picture of product 4";
    EXPECT_NE(shop.at(568, 250).sum(), shop.at(568, 100).sum()) << "the tab picture covers the cells";
    EXPECT_GT(shop.lightPixels(95, 125, 175, 145), 30) << "the price 0.99 in white";

    // The overlay dims the shop while the store works.
    const Shot overlay(folder.path("overlay.png"));
    EXPECT_LT(overlay.at(300, 470).g, bro.g - 40);

    // The messages: the pop-up stands over the panel, the overlay is gone. The completion text is
    // one line across the pop-up's middle; the failure has two, and only its second ("Please try
    // again.") reaches below design y 300.
    const Shot bought(folder.path("bought.png"));
    const Shot failed(folder.path("failed.png"));
    for (const Shot* shot : {&bought, &failed}) {
        EXPECT_NE(shot->at(300, 470).sum(), bro.sum()) << "covered by the pop-up's shade";
        EXPECT_NE(shot->at(568, 320).sum(), shop.at(568, 320).sum());
    }
    EXPECT_GT(bought.lightPixels(250, 310, 550, 330), 200) << "text 7";
    EXPECT_LT(bought.lightPixels(250, 288, 550, 298), 20);
    EXPECT_GT(failed.lightPixels(250, 288, 550, 298), 200) << "text 8's second line";
}
