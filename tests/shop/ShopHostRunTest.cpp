// The shop on the real host program, headless with a fixed frame step, seed and clock, on the
// sample pack: from a data folder at reached stage 3, past the touch-to-start screen to the world
// map, whose shop button opens the broccoli tab; the leftmost cell asks the stand-in store for
// product 4, the overlay stands until the answer, the message says the purchase completed and the
// broccoli is saved; after the store is set to fail, the next purchase says it failed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HostRun.h"

namespace {

using qmtest::Pixel;
using qmtest::Screenshot;

class ShopHostRunTest : public qmtest::HostRunTest {
protected:
    ShopHostRunTest() : HostRunTest(usual()) {}
    static qmtest::HostOptions usual() {
        qmtest::HostOptions o;
        o.environment = "TZ=UTC";
        o.seed = 5;
        o.clock = "2026-03-15 12:30:00";
        o.java = {"purchaseDelayMs=500"};
        return o;
    }
    // Keeps a screenshot beside the test program, to look at after the run.
    void keep(const std::string& file) const { HostRunTest::keep(file, "host-shop-" + file, QM_SHOP_OUTPUT_DIR); }
};

} // namespace

TEST_F(ShopHostRunTest, WorldMapShopButtonLeftmostCellOverlayCreditAndFailure) {
    // A first short run writes the data folder; then the player has reached stage 3.
    ASSERT_TRUE(host.prepareData(options(), "UPDATE GameData SET Stage = 3, Bro = 0, Dna = 0, Gold = 2000;"));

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
    ASSERT_EQ(run(script, 780, shots), 0) << result.output;
    for (const auto& shot : shots) keep(shot.second);

    // The road: the world map, its shop button, one request for product 4 with the overlay first.
    EXPECT_TRUE(logged("SceneChange 229 SCENE_STATE_WORLDMAP")) << result.log;
    EXPECT_TRUE(logged("[java] JNISendCashBuy(5)")) << result.log;
    EXPECT_EQ(count("[java] JNISendCashBuy("), 2u);
    EXPECT_TRUE(logged("ChargeScene: product 4 credited and saved")) << result.log;
    EXPECT_TRUE(logged("ChargeScene: the purchase of product 4 failed")) << result.log;
    EXPECT_EQ(count("credited and saved"), 1u) << "the failure credits nothing";
    EXPECT_EQ(queryInt("SELECT Bro FROM GameData;"), 10);
    EXPECT_EQ(queryInt("SELECT Dna FROM GameData;"), 0);
    EXPECT_EQ(queryInt("SELECT Gold FROM GameData;"), 2000);

    // The shop: the selected broccoli button is bright green, the DNA button dark purple, the
    // leftmost cell's green broccoli picture stands on its tab picture.
    const Screenshot shop(host.path("shop.png"));
    const Pixel bro = shop.atDesign(300, 470);
    EXPECT_GT(bro.g, bro.r + 60) << "broccoli button";
    EXPECT_GT(bro.g, 130);
    const Pixel dna = shop.atDesign(860, 470);
    EXPECT_GT(dna.r, dna.g + 20) << "DNA button";
    EXPECT_GT(dna.b, dna.g + 20);
    EXPECT_LT(dna.sum(), bro.sum());
    const Pixel picture = shop.atDesign(103, 205);
    EXPECT_GT(picture.g, picture.r + 60) << "broccoli picture of product 4";
    EXPECT_NE(shop.atDesign(568, 250).sum(), shop.atDesign(568, 100).sum()) << "the tab picture covers the cells";
    EXPECT_GT(shop.lightInDesign(95, 125, 175, 145), 30) << "the price 0.99 in white";

    // The overlay dims the shop while the store works.
    const Screenshot overlay(host.path("overlay.png"));
    EXPECT_LT(overlay.atDesign(300, 470).g, bro.g - 40);

    // The messages: the pop-up stands over the panel, the overlay is gone. The completion text is
    // one line across the pop-up's middle; the failure has two, and only its second ("Please try
    // again.") reaches below design y 300.
    const Screenshot bought(host.path("bought.png"));
    const Screenshot failed(host.path("failed.png"));
    for (const Screenshot* shot : {&bought, &failed}) {
        EXPECT_NE(shot->atDesign(300, 470).sum(), bro.sum()) << "covered by the pop-up's shade";
        EXPECT_NE(shot->atDesign(568, 320).sum(), shop.atDesign(568, 320).sum());
    }
    EXPECT_GT(bought.lightInDesign(250, 310, 550, 330), 200) << "text 7";
    EXPECT_LT(bought.lightInDesign(250, 288, 550, 298), 20);
    EXPECT_GT(failed.lightInDesign(250, 288, 550, 298), 200) << "text 8's second line";
}
