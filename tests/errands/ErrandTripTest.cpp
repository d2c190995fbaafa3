// The errands' decisions without the game: what a screen's lines make an errand do, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Errands.h"
#include "Hands.h"
#include "Sight.h"

namespace {

using bot::Errand;
using bot::Hands;
using bot::Point;
using bot::Progress;
using bot::Sight;

struct RecordingFingers : bot::Fingers {
    std::vector<std::string> taps; // where each touch went down, and the back keys
    void down(int, Point at) override {
        taps.push_back(std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)));
    }
    void move(int, Point) override {}
    void up(int, Point) override {}
    void back() override { taps.push_back("back"); }
};

struct NoCloud : bot::CloudService {
    int saves = 0, restores = 0;
    bool save() override { return ++saves > 0; }
    bool restore(const std::string&) override { return ++restores > 0; }
};

// Steps a begun errand over one unchanging screen as the player would (only while the hands are
// free), `frames` frames; gives the touches made.
std::vector<std::string> stepOver(Errand& errand, const std::string& text, int frames) {
    const Sight sight = Sight::parse(text);
    Hands hands;
    RecordingFingers fingers;
    for (int i = 0; i < frames && !errand.finished(); ++i) {
        if (!hands.busy()) errand.step(sight, hands);
        hands.frame(fingers);
    }
    for (int i = 0; i < 100 && hands.busy(); ++i) hands.frame(fingers);
    return fingers.taps;
}

const std::string kWorldMap = "screen SCENE_STATE_WORLDMAP\nscene WorldMapScene\nvalue worldmapReady 1\n"
                              "tap evolution 197 110\ntap option 1034 110\ntap shop 105 110\n";

std::vector<std::string> lines;
bot::ErrandNotes notes() {
    return {[](const std::string& line) { lines.push_back(line); }, nullptr};
}

TEST(ErrandTrips, NoneIsDueWhereAPlayerCouldNotStartIt) {
    // Every errand has what it needs on this world map (a ready tribute, resources, stamina) but
    // for what each case takes away.
    const std::string rich = "value doStage 21\nvalue broccoli 500\nvalue dna 0\nvalue gold 5000\nvalue stamina 5\n"
                             "value evolutionBroccoliPerSlot 3\nvalue evolutionDnaCost 15\nvalue connectType 0\n"
                             "value continent-1 1\ntap continent-1 345 340\nvalue continent 12\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"the clouds have not parted", "screen SCENE_STATE_WORLDMAP\nscene WorldMapScene\nvalue worldmapReady 0\n" + rich},
        {"a fade runs", "screen SCENE_STATE_WORLDMAP\nscene TransitionFade\nvalue worldmapReady 1\n" + rich},
        {"a pop-up shows", kWorldMap + "popup tribute\n" + rich},
        {"a battle", "screen SCENE_STATE_INGAME\nscene IngameScene\n" + rich},
    };
    NoCloud cloud;
    for (const Case& c : cases) {
        const Sight sight = Sight::parse(c.text);
        for (auto& errand : bot::makeErrands(5, cloud, notes())) {
            EXPECT_FALSE(errand->due(sight, Progress{})) << c.what << ": " << errand->name();
        }
    }
    // The same world map, calm: the tribute, the shop (DNA is short) and the options are due; the
    // cave is not on this screen and the evolution lacks DNA.
    std::vector<std::string> due;
    for (auto& errand : bot::makeErrands(5, cloud, notes())) {
        if (errand->due(Sight::parse(kWorldMap + rich), Progress{})) due.push_back(errand->name());
    }
    EXPECT_EQ(due.size(), 4u);
    for (const char* name : {"tribute", "shop", "options", "cloud"}) {
        EXPECT_NE(std::find(due.begin(), due.end(), name), due.end()) << name;
    }
}

TEST(ErrandTrips, ATributeOfTheSelectedContinentIsTappedAfterSelectingAnother) {
    // A tap on the selected continent only enters it: the errand selects the frontier first.
    const std::string text = kWorldMap + "value continent 1\nvalue continent-0 4\nvalue continent-1 1\nvalue continent-2 5\n"
                                         "tap continent-0 590 330\ntap continent-1 345 340\ntap continent-2 250 250\n";
    auto errand = bot::makeTributeErrand(1, notes());
    ASSERT_TRUE(errand->due(Sight::parse(text), Progress{}));
    const std::vector<std::string> taps = stepOver(*errand, text, 3);
    ASSERT_FALSE(taps.empty());
    EXPECT_EQ(taps.front(), "590,330") << "another continent, not a ready one";
}

TEST(ErrandTrips, AVideoThatNeverPaysEndsTheTripAndIsNotAskedAgain) {
    const std::string text = kWorldMap + "value continent 12\nvalue continent-1 1\ntap continent-1 345 340\n";
    auto errand = bot::makeTributeErrand(1, notes());
    ASSERT_TRUE(errand->due(Sight::parse(text), Progress{}));
    lines.clear();
    const std::vector<std::string> taps = stepOver(*errand, text, 2000);
    EXPECT_TRUE(errand->finished());
    EXPECT_EQ(taps, std::vector<std::string>{"345,340"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "tribute: no reward for continent 1's video");
    EXPECT_FALSE(errand->due(Sight::parse(text), Progress{}));
}

TEST(ErrandTrips, TheShopBuysWhatIsShort) {
    struct Case {
        const char* what;
        const char* resources;
        std::string firstTap; // after the shop button
    };
    const std::string shop = "screen SCENE_STATE_SHOP\nscene ChargeScene\nvalue shopTab 0\ntap shop-broccoli 404 170\n"
                             "tap shop-dna 730 170\n";
    const std::vector<Case> cases = {
        {"DNA short: the DNA tab", "value broccoli 500\nvalue dna 0\n", "730,170"},
        {"broccoli short: the broccoli tab shown", "value broccoli 0\nvalue dna 500\n", "product"},
    };
    for (const Case& c : cases) {
        const std::string costs = std::string("value evolutionBroccoliPerSlot 3\nvalue evolutionDnaCost 15\n") + c.resources;
        auto errand = bot::makeShopErrand(2, notes());
        ASSERT_TRUE(errand->due(Sight::parse(kWorldMap + costs), Progress{})) << c.what;
        std::string products;
        for (int i = 0; i < 5; ++i) products += "tap product-" + std::to_string(i) + " " + std::to_string(100 + 200 * i) + " 460\n";
        stepOver(*errand, kWorldMap + costs, 1); // the shop button
        const std::vector<std::string> taps = stepOver(*errand, shop + products + costs, 1);
        ASSERT_EQ(taps.size(), 1u) << c.what;
        if (c.firstTap == "product") {
            EXPECT_EQ(taps.front().substr(taps.front().find(',')), ",460") << c.what;
        } else {
            EXPECT_EQ(taps.front(), c.firstTap) << c.what;
        }
        // Once a run: not due again.
        EXPECT_FALSE(errand->due(Sight::parse(kWorldMap + costs), Progress{})) << c.what;
    }
}

TEST(ErrandTrips, ACloudSaveThatIsNeverAnsweredEndsWithALine) {
    const std::string text = kWorldMap + "value doStage 21\nvalue connectType 0\nvalue optionBuilt 1\n";
    NoCloud cloud;
    auto errand = bot::makeCloudErrand(4, cloud, notes());
    ASSERT_TRUE(errand->due(Sight::parse(text), Progress{}));
    lines.clear();
    stepOver(*errand, text, 3000);
    EXPECT_TRUE(errand->finished());
    EXPECT_EQ(cloud.saves, 1);
    EXPECT_EQ(cloud.restores, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "cloud: the save was not answered");
}

} // namespace
