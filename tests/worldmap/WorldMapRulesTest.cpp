// The world map's rules on their own: the tribute timing against the clock, the waiting label's
// hour text, the pop-up's hours by language, the star tiers' gold, and the flight of collected items.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <vector>

#include "DataSheetWriter.h"
#include "EngineTestSupport.h"
#include "Manager/DRUSpriteNode.h"
#include "ui/PopupTribute.h"
#include "campaign/WorldMapAreaLayer.h"
#include "ui/WorldMapGetAreaItemLayer.h"
#include "core/CXmlData.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/LanguageMgr.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Scene.h"

namespace {

// A local time from its fields (mktime: the machine's time zone, whatever it is).
std::time_t at(int year, int month, int day, int hour) {
    std::tm t{};
    // The fields count the way std::tm does, years from 1900 and months from 0, so at(2026, 3, 15,
    // 8) stores 126, 2, 15 and 8.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = 30;
    // A negative value makes mktime work out for itself whether summer time applies on that date.
    // A fixed 0 could move a summer time by an hour, and the cases below depend on the exact hour.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Builds a collection record with the same offsets as std::tm, so collected(2026, 3, 14, 22) holds
// 126, 2, 14 and 22 and can be compared with a time made by at(). The minutes have no place in the
// record, so two times in one hour look the same.
CONTINENT_TRIBUTE collected(int year, int month, int day, int hour) {
    CONTINENT_TRIBUTE record;
    record.nYear = year - 1900;
    record.nMon = month - 1;
    record.nDay = day;
    record.nHour = hour;
    return record;
}

// Loads a Tribute sheet whose every continent has the hours 9 and 21 and the star tiers 45, 30, 15
// and 99 paying 100, 70, 40 and 20 gold; `rows` continents get a row.
void loadTributeSheet(int rows) {
    datasheet::Workbook book;
    datasheet::Sheet& sheet = book.addSheet("Tribute");
    for (int i = 0; i < rows; ++i) {
        // The first cell is the continent's number; the fifteen after it are the values tributeRow
        // gives back. Index 1 and 2 are the hours 9 and 21, index 3 is the first star limit and
        // index 5 its gold, and the next tiers follow in steps of three.
        sheet.addRow().num(i).num(0).num(9).num(21).num(45).num(0).num(100).num(30).num(0).num(70).num(15).num(0).num(40).num(99).num(0).num(20);
    }
    // The text stays in a named local because CXmlData is handed a bare pointer and a size; the
    // string has to be alive while that call runs.
    const std::string xml = book.toXml();
    DefaultData::getInstance()->initDefaultData(std::make_unique<CXmlData>(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
}

// Fixture for the state a marker takes from the reached stage, the last collection and the clock.
// The three inputs sit in shared managers, so SetUp puts them at known values and a test changes
// just the one it is about.
class TributeTimingTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        WorldMapMgr::getInstance()->initWorldMapMgr();
        loadTributeSheet(12);
        // Every marker below continent 11 is a cleared continent.
        GameInfoMgr::getInstance()->setDoStage(WORLD_STAGE_COUNT - 1);
        // With this flag up the frontier marker is shown as locked, as the row {41, true, 3} below
        // expects, so it has to be down for the ordinary cases.
        GameInfoMgr::getInstance()->setNewContinent(false);
    }
    void TearDown() override {
        // The managers are singletons and outlive the test, so the one record the timing cases
        // write, continent 0, goes back to zeros here. Zeros count as never collected.
        WorldMapMgr::getInstance()->continentTribute[0] = CONTINENT_TRIBUTE();
        GameInfoMgr::getInstance()->setDoStage(0);
        EngineTest::TearDown();
    }
};

// One row of the timing table: a last collection, a current time and the state the marker must
// take. The hour is compared only for WAI_STATE_WAIT; the other rows carry a 0 that nothing reads.
struct TimingCase {
    const char* what;
    CONTINENT_TRIBUTE last;
    std::time_t now;
    WORLD_AREA_ITEM_STATE state;
    int hour; // the hour waited for (state 4)
};

// Walks continent 0 through the ways a collection can lie before, at or after the clock. A
// collection made yesterday, at 10:00 or at 22:00, still waits for 9 when it is 08:00, while one
// from two days ago is ready at that same hour. A collection at 10:00 today waits for 21, and one
// at 22:00 today waits for 9, which is tomorrow's first hour.
TEST_F(TributeTimingTest, TwoTributeHoursADayAgainstTheLastCollection) {
    const TimingCase cases[] = {
        {"yesterday 22:00, now 08:00", collected(2026, 3, 14, 22), at(2026, 3, 15, 8), WAI_STATE_WAIT, 9},
        {"yesterday 22:00, now 10:00", collected(2026, 3, 14, 22), at(2026, 3, 15, 10), WAI_STATE_BRO, 0},
        {"today 10:00, now 12:00", collected(2026, 3, 15, 10), at(2026, 3, 15, 12), WAI_STATE_WAIT, 21},
        {"today 10:00, now 22:00", collected(2026, 3, 15, 10), at(2026, 3, 15, 22), WAI_STATE_BRO, 0},
        {"today 22:00, now 23:00", collected(2026, 3, 15, 22), at(2026, 3, 15, 23), WAI_STATE_WAIT, 9},
        {"yesterday 10:00, now 08:00", collected(2026, 3, 14, 10), at(2026, 3, 15, 8), WAI_STATE_WAIT, 9},
        {"two days ago, now 08:00", collected(2026, 3, 13, 23), at(2026, 3, 15, 8), WAI_STATE_BRO, 0},
        {"last month's last day 23:00, now 01:00 on the 1st", collected(2026, 3, 31, 23), at(2026, 4, 1, 1),
         WAI_STATE_BRO, 0},
        {"a later day this month (clock set back)", collected(2026, 3, 20, 10), at(2026, 3, 15, 12), WAI_STATE_WAIT, 9},
        {"a later month with a smaller day: compared field by field", collected(2026, 4, 10, 10), at(2026, 3, 15, 12),
         WAI_STATE_BRO, 0},
        {"never collected (zeros)", CONTINENT_TRIBUTE(), at(2026, 3, 15, 12), WAI_STATE_BRO, 0},
        {"collected this hour, before the first tribute hour", collected(2026, 3, 15, 7), at(2026, 3, 15, 7),
         WAI_STATE_WAIT, 9},
        {"collected this hour, between the tribute hours", collected(2026, 3, 15, 12), at(2026, 3, 15, 12),
         WAI_STATE_WAIT, 21},
        {"collected this hour, after the second tribute hour", collected(2026, 3, 15, 23), at(2026, 3, 15, 23),
         WAI_STATE_WAIT, 9},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock and the record are both in place before the marker is built, because the state
        // is read straight after initWorldMapAreaLayer. The clock is scoped to one round, so the
        // next case starts with its own time.
        engine::sys::ScopedClock clock([&]() { return c.now; });
        WorldMapMgr::getInstance()->continentTribute[0] = c.last;
        WorldMapAreaLayer* marker = WorldMapAreaLayer::create();
        marker->initWorldMapAreaLayer(0);
        EXPECT_EQ(marker->getWaiState(), c.state);
        if (c.state == WAI_STATE_WAIT) {
            EXPECT_EQ(static_cast<int>(marker->getShownHour()), c.hour);
        }
    }
}

// The rows sit on both sides of a border: at reached stage 40 marker 2 is the frontier, and at 41
// it is cleared and marker 3 takes over. Markers beyond the frontier are locked. Stage 247 still
// has marker 11 as the frontier, while 300 leaves it cleared too. The clock stands at 12:30 so
// that a cleared, uncollected marker shows its tribute.
TEST_F(TributeTimingTest, ReachedStageDecidesLockedFrontierAndClearedMarkers) {
    engine::sys::ScopedClock clock([]() { return at(2026, 3, 15, 12); });
    struct Case {
        int doStage;
        bool newContinent;
        int index;
        WORLD_AREA_ITEM_STATE state;
    };
    const Case cases[] = {
        {41, false, 0, WAI_STATE_BRO},     {41, false, 2, WAI_STATE_BRO},  {41, false, 3, WAI_STATE_CURRENT},
        {41, false, 4, WAI_STATE_LOCK},    {41, false, 11, WAI_STATE_LOCK}, {41, true, 3, WAI_STATE_LOCK},
        {40, false, 2, WAI_STATE_CURRENT}, {5, false, 0, WAI_STATE_BRO},    {5, false, 1, WAI_STATE_CURRENT},
        {300, false, 11, WAI_STATE_BRO},   {247, false, 11, WAI_STATE_CURRENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reached stage " << c.doStage << ", marker " << c.index);
        GameInfoMgr::getInstance()->setDoStage(c.doStage);
        GameInfoMgr::getInstance()->setNewContinent(c.newContinent);
        WorldMapAreaLayer* marker = WorldMapAreaLayer::create();
        marker->initWorldMapAreaLayer(c.index);
        EXPECT_EQ(marker->getWaiState(), c.state);
    }
    // This fixture's TearDown does not touch the flag, so the test lowers it itself.
    GameInfoMgr::getInstance()->setNewContinent(false);
}

TEST_F(TributeTimingTest, AMarkerOutsideTheContinentsIsLoggedAndStaysLocked) {
    engine::LogCapture capture;
    // Valid indices run from 0 to 11, so -1 and 12 are the nearest wrong values on each side and
    // 400 is far out.
    for (int index : {-1, 12, 400}) {
        WorldMapAreaLayer* marker = WorldMapAreaLayer::create();
        marker->initWorldMapAreaLayer(index);
        EXPECT_EQ(marker->getWaiState(), WAI_STATE_LOCK);
        // The time check is what could turn a waiting marker into a ready one, so it is run once
        // more to show that a marker without a continent stays locked through it.
        marker->chkTime();
        EXPECT_EQ(marker->getWaiState(), WAI_STATE_LOCK);
    }
    // Three markers give three messages: the extra chkTime calls must not add this message again.
    EXPECT_EQ(capture.count("is not a continent"), 3u);
}

// Morning hours are padded to two digits and afternoon hours are not, so 9 gives "09 a.m" and 21
// gives "9 p.m". Midnight and noon both read 12 and differ only in the suffix.
TEST(WorldMapRules, WaitingLabelHours) {
    const std::pair<int, const char*> cases[] = {
        {0, "12 a.m"}, {1, "01 a.m"}, {9, "09 a.m"}, {11, "11 a.m"}, {12, "12 p.m"}, {13, "1 p.m"}, {21, "9 p.m"},
        {23, "11 p.m"},
    };
    for (const auto& [hour, text] : cases) EXPECT_EQ(WorldMapAreaLayer::hourText(hour), text) << hour;
}

// Languages 10 and 11 keep the 24-hour number; 10 has no suffix picture and 11 has one picture for
// morning and evening alike. The other languages tried, 0, 4 and 6, use the 12-hour number and
// need the suffix to tell the halves apart: hour 21 becomes 9 with the B file, and hour 0 becomes
// 12 with the B1 file.
TEST(WorldMapRules, TributePopupHoursByLanguage) {
    const std::string folder = "Source/WorldMap/";
    struct Case {
        int hour;
        int language;
        const char* number;
        std::string suffix;
    };
    const Case cases[] = {
        {9, 10, "9", ""},
        {21, 10, "21", ""},
        {0, 10, "0", ""},
        {9, 11, "9", folder + "Clear_TimeFont_B-jap.png"},
        {21, 11, "21", folder + "Clear_TimeFont_B-jap.png"},
        {9, 0, "9", folder + "Clear_TimeFont_B1-eng.png"},
        {21, 0, "9", folder + "Clear_TimeFont_B-eng.png"},
        {0, 4, "12", folder + "Clear_TimeFont_B1-eng.png"},
        {12, 6, "12", folder + "Clear_TimeFont_B-eng.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hour " << c.hour << ", language " << c.language);
        const PopupTribute::HourDisplay shown = PopupTribute::hourDisplay(c.hour, c.language);
        EXPECT_EQ(shown.number, c.number);
        EXPECT_EQ(shown.suffix, c.suffix);
    }
}

// A tier is reached at its limit, not above it: 45 stars pay 100 and 44 pay 70. Below 15 the
// fourth tier's 20 gold is paid, although its own limit is 99, so that tier works as the
// remainder. 99 stars still pay 100, because the first tier already matches.
TEST(WorldMapRules, StarTiersPayTheirOwnGold) {
    loadTributeSheet(12);
    const TRIBUTE_INFO row = WorldMapAreaLayer::tributeRow(3);
    const std::pair<int, int> cases[] = {{99, 100}, {45, 100}, {44, 70}, {30, 70}, {15, 40}, {14, 20}, {0, 20}};
    for (const auto& [stars, gold] : cases) EXPECT_EQ(WorldMapAreaLayer::tributeGold(row, stars), gold) << stars;
}

TEST(WorldMapRules, AShortTributeSheetReadsTheMissingContinentsAsZeros) {
    // The capture must stand before the sheet is loaded, since the message about the row count is
    // expected from the load itself.
    engine::LogCapture capture;
    loadTributeSheet(4);
    EXPECT_TRUE(capture.contains("the Tribute sheet has 4 of 12 rows"));
    // Row 3 is the last of the four rows given, so it must come through whole; this guards against
    // dropping one row too many.
    EXPECT_EQ(WorldMapAreaLayer::tributeRow(3)[1], 9);
    const TRIBUTE_INFO missing = WorldMapAreaLayer::tributeRow(7);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(missing[i], 0);
    // Continent 12 lies outside the twelve, unlike 7, which merely lacks a row. Both read as
    // zeros, and for 12 the call is expected to log as well.
    EXPECT_EQ(WorldMapAreaLayer::tributeRow(12)[1], 0);
    EXPECT_TRUE(capture.contains("no tribute row for continent 12"));
}

// A flight on a running scene, its random draws scripted.
class FlightTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        engine::Scene* scene = engine::Scene::create();
        director()->runWithScene(scene);
        flight = WorldMapGetAreaItemLayer::create();
        flight->initWorldMapGetAreaItemLayer();
        scene->addChild(flight, 2);
        // The layer reports an arrival through this target and callback pair. The owner is a
        // member of the fixture, so it stays alive until the fixture itself is destroyed, after
        // TearDown.
        flight->m_pTarget = &owner;
        flight->m_pfnCallback = engine::selector(&Owner::arrived);
        frames(1);
    }
    struct Owner : engine::Ref {
        // Counting the calls, rather than setting a flag, lets the tests tell a single call from a
        // repeated one.
        void arrived() { ++calls; }
        int calls = 0;
    };
    Owner owner;
    WorldMapGetAreaItemLayer* flight = nullptr;
};

TEST_F(FlightTest, TenParticlesDrawInOrderAndTheFirstArrivalCallsTheOwnerOnce) {
    // Each particle draws x, y, scale, spin time, spin direction, height and its direction: the
    // script gives particle k the values k, then the largest a draw can use.
    std::vector<int> script;
    for (int k = 0; k < WorldMapGetAreaItemLayer::kParticleCount; ++k) {
        // Seven draws belong to one particle. Even particles get the large values and odd ones get
        // zeros, so the two ends of each range are checked in one flight: an x draw of 60 lands 30
        // to the right of the start and 0 lands 30 to the left, and a scale draw of 40 gives 0.7
        // where 0 gives 0.3.
        for (int v : {60, 60, 40, 50, 1, 609, 1}) script.push_back(k % 2 ? 0 : v);
    }
    std::size_t next = 0;
    engine::sys::ScopedRandomSource source([&]() { return script[next++ % script.size()]; });
    const engine::Point from(345.0f, 300.0f);
    flight->getItemStart(WAI_STATE_GOLD, from);
    // The draws must all happen inside getItemStart, seven for each particle. A draw more or less
    // would shift the values of the particles after it.
    EXPECT_EQ(next, script.size());
    EXPECT_TRUE(flight->isVisible());
    for (int k = 0; k < WorldMapGetAreaItemLayer::kParticleCount; ++k) {
        SCOPED_TRACE(k);
        DRUSpriteNode* particle = flight->getParticle(k);
        ASSERT_NE(particle, nullptr);
        EXPECT_TRUE(particle->isVisible());
        EXPECT_EQ(particle->m_nSelectedAni, 6);
        if (k % 2) {
            EXPECT_FLOAT_EQ(particle->getPositionX(), from.x - 30.0f);
            EXPECT_FLOAT_EQ(particle->getPositionY(), from.y);
            EXPECT_FLOAT_EQ(particle->getScale(), 0.3f);
        } else {
            EXPECT_FLOAT_EQ(particle->getPositionX(), from.x + 30.0f);
            EXPECT_FLOAT_EQ(particle->getPositionY(), from.y + 60.0f);
            EXPECT_FLOAT_EQ(particle->getScale(), 0.7f);
        }
    }
    frames(60);
    EXPECT_EQ(owner.calls, 0) << "still in flight after 1 s";
    // A flight lasts 1.5 s, or 90 frames. The check after 60 frames falls before the arrival, and
    // these 40 bring the total to 100, just past it.
    frames(40);
    EXPECT_EQ(owner.calls, 1);
    const engine::Point target = WorldMapGetAreaItemLayer::targetOf(WAI_STATE_GOLD);
    for (int k = 0; k < WorldMapGetAreaItemLayer::kParticleCount; ++k) {
        EXPECT_FALSE(flight->getParticle(k)->isVisible()) << k;
        EXPECT_NEAR(flight->getParticle(k)->getPositionX(), target.x, 0.5f) << k;
        EXPECT_NEAR(flight->getParticle(k)->getPositionY(), target.y, 0.5f) << k;
    }
    EXPECT_TRUE(flight->getArrivalEffect()->isVisible());
    EXPECT_FLOAT_EQ(flight->getArrivalEffect()->getPositionX(), target.x);
    // The arrival effect plays out and the layer hides; the owner was called once.
    for (int i = 0; i < 120; ++i) {
        flight->update(enginetest::kFrame);
        frames(1);
    }
    EXPECT_FALSE(flight->getArrivalEffect()->isVisible());
    EXPECT_FALSE(flight->isVisible());
    EXPECT_EQ(owner.calls, 1);
}

TEST_F(FlightTest, OnlyBroccoliDnaAndGoldFly) {
    const std::pair<WORLD_AREA_ITEM_STATE, engine::Point> kinds[] = {
        {WAI_STATE_BRO, {685.0f, 613.0f}}, {WAI_STATE_DNA, {500.0f, 613.0f}}, {WAI_STATE_GOLD, {870.0f, 613.0f}}};
    for (const auto& [kind, target] : kinds) EXPECT_EQ(WorldMapGetAreaItemLayer::targetOf(kind), target);
    for (WORLD_AREA_ITEM_STATE kind : {WAI_STATE_LOCK, WAI_STATE_WAIT, WAI_STATE_CURRENT, WAI_STATE_NONE}) {
        // A new capture for each kind, so that a message logged for one kind cannot stand in for
        // the next.
        engine::LogCapture capture;
        flight->getItemStart(kind, engine::Point(100.0f, 100.0f));
        // The kind is stored even when nothing flies, so getKind alone does not tell that a flight
        // is running.
        EXPECT_EQ(flight->getKind(), kind);
        EXPECT_FALSE(flight->isVisible());
        EXPECT_FALSE(flight->getParticle(0)->isVisible());
        EXPECT_TRUE(capture.contains("does not fly"));
    }
    // 120 frames are longer than a whole flight, so a late callback would show here. A caller that
    // starts one of these kinds gets no call back.
    frames(120);
    EXPECT_EQ(owner.calls, 0);
}

TEST_F(FlightTest, ANewStartDuringAFlightRestartsItAndCallsTheOwnerOnce) {
    // A seeded source gives the same draws on each run, which keeps the flight repeatable without
    // a script.
    engine::sys::SeededRandom random(7);
    engine::sys::ScopedRandomSource source([&]() { return random(); });
    flight->getItemStart(WAI_STATE_BRO, engine::Point(590.0f, 310.0f));
    frames(45);
    flight->getItemStart(WAI_STATE_BRO, engine::Point(590.0f, 310.0f));
    EXPECT_EQ(flight->getParticle(0)->m_nSelectedAni, 14);
    // The first flight would have arrived at frame 90. The restart came at frame 45, so this
    // brings the total to 115, where a leftover first flight would already have called the owner.
    // The next 30 frames pass the restarted flight's arrival at 135.
    frames(70);
    EXPECT_EQ(owner.calls, 0) << "the restart runs its own 1.5 s";
    frames(30);
    EXPECT_EQ(owner.calls, 1);
}

// The tribute pop-up on a running scene.
class PopupTributeTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        WorldMapMgr::getInstance()->initWorldMapMgr();
        // The full sheet is loaded for each test, so the pop-up does not depend on the rows
        // another test left in DefaultData.
        loadTributeSheet(12);
        engine::Scene* scene = engine::Scene::create();
        director()->runWithScene(scene);
        popup = PopupTribute::create();
        popup->initPopupTribute();
        scene->addChild(popup, 5);
        frames(1);
    }
    void TearDown() override {
        // Stars and language live in singletons; both are put back so that the next test starts
        // without them.
        for (STAGE_INFO& stage : WorldMapMgr::getInstance()->stageInfo) stage = STAGE_INFO();
        LanguageMgr::getInstance()->setLanguageType(0);
        EngineTest::TearDown();
    }
    PopupTribute* popup = nullptr;
};

TEST_F(PopupTributeTest, ShowsTheGoldOfTheSelectedContinentsTierAndItsHoursInTheLanguage) {
    WorldMapMgr* world = WorldMapMgr::getInstance();
    // openPopupTribute takes no argument, so the selected continent reaches the pop-up through the
    // manager. The stars below go to continent 2, which this state has to stand for.
    world->setCurWorldState(WORLD_STATE_MIDDLE_EAST);
    struct Case {
        int stars;
        int language;
        const char* gold;
        const char* first;
        const char* second;
        std::string secondSuffix;
    };
    const Case cases[] = {
        {45, 10, "100", "9", "21", "Source/WorldMap/Clear_TimeFont_B.png"},
        {44, 11, "70", "9", "21", "Source/WorldMap/Clear_TimeFont_B-jap.png"},
        {15, 0, "40", "9", "9", "Source/WorldMap/Clear_TimeFont_B-eng.png"},
        {14, 4, "20", "9", "9", "Source/WorldMap/Clear_TimeFont_B-eng.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        for (int s = 0; s < world->getStageCount(2); ++s) {
            // Three stars go to each stage until the total is used up: for 44 the first fourteen
            // stages get 3, the fifteenth gets 2 and the rest 0. Writing the zeros too clears the
            // stars of the case before. A continent needs at least fifteen stages to hold 45.
            world->stageInfo[static_cast<std::size_t>(world->getStartStageIdx(2) + s)].nStar =
                std::min(3, std::max(0, c.stars - 3 * s));
        }
        LanguageMgr::getInstance()->setLanguageType(c.language);
        popup->openPopupTribute();
        EXPECT_TRUE(popup->getActivation());
        EXPECT_EQ(popup->getGoldLabel()->getString(), c.gold);
        EXPECT_EQ(popup->getHourLabel(0)->getString(), c.first);
        EXPECT_EQ(popup->getHourLabel(1)->getString(), c.second);
        // For language 10 hourDisplay returns an empty suffix, yet the pop-up names its plain B
        // picture here, so an empty suffix does not mean an empty file name.
        EXPECT_EQ(popup->getSuffixFile(1), c.secondSuffix);
        popup->closeCallback(nullptr);
        EXPECT_FALSE(popup->getActivation());
    }
}

TEST_F(PopupTributeTest, FireworksDrawXBeforeYAndTakeTurnsRightAndLeft) {
    // Delays first (three draws of 0), then x and y for each firework in turn.
    const std::vector<int> script = {0, 0, 0, 399, 339, 100, 0, 0, 10};
    std::size_t next = 0;
    // Past the end the last value repeats while the counter goes on, so a surplus draw cannot run
    // off the script but still breaks the count of nine below.
    engine::sys::ScopedRandomSource source([&]() { return script[std::min(next++, script.size() - 1)]; });
    popup->openPopupTribute();
    frames(2);
    EXPECT_EQ(next, 9u);
    DRUSpriteNode* first = popup->getFirework(0);
    DRUSpriteNode* second = popup->getFirework(1);
    DRUSpriteNode* third = popup->getFirework(2);
    EXPECT_TRUE(first->isVisible());
    // The first firework adds its x to 568 and the second subtracts it, while y is added to 150
    // for both. Drawn in the wrong order, the first would stand at 907, 549 instead of 967, 489.
    EXPECT_FLOAT_EQ(first->getPositionX(), 568.0f + 399.0f);
    EXPECT_FLOAT_EQ(first->getPositionY(), 150.0f + 339.0f);
    EXPECT_FLOAT_EQ(second->getPositionX(), 568.0f - 100.0f);
    EXPECT_FLOAT_EQ(second->getPositionY(), 150.0f);
    EXPECT_FLOAT_EQ(third->getPositionX(), 568.0f);
    EXPECT_FLOAT_EQ(third->getPositionY(), 160.0f);
}

} // namespace
