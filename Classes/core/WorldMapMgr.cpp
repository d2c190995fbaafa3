// The campaign registry's geometry tables, index arithmetic and art names.
#include "core/WorldMapMgr.h"

#include <algorithm>
#include <iterator>

#include "DRULib/DRULib.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"

namespace {

// Holds the campaign's fixed map data and turns it into stage numbering, star totals and art
// names. initWorldMapMgr copies the constant tables below into the public arrays, and the length
// of each continent's point list then serves as its stage count. Global stage indices come from
// adding those lengths in continent order, so the index and star methods give real answers only
// after the geometry has been filled. Stage records, tribute records and the selected continent
// live in the one shared instance, and other code writes them directly.
const engine::Point kWorldPt[WORLD_CONTINENT_COUNT] = {
    {590, 310}, {345, 300}, {235, 300}, {460, 350}, {590, 155},  {140, 235},
    {150, 355}, {235, 395}, {405, 425}, {1020, 205}, {800, 380}, {850, 210},
};

const engine::Point kExploPt[WORLD_CONTINENT_COUNT] = {
    {515, 90},  {560, 75},  {375, 140}, {910, 90}, {395, 90},  {315, 135},
    {515, 125}, {920, 105}, {915, 75},  {800, 165}, {385, 105}, {470, 120},
};

// Stage icons on each continent map, in stage order. The first and last point of every continent and
// all five tutorial points are fixed by the continent art; the points between them snake across the
// map so that no two icons of one continent come closer than 100 points and every icon stays inside
// x 105-1055, y 30-485 (clear of the resource bar at the top of the screen). They keep clear of the
// continent's cave: a tap anywhere on the cave enters it, so an icon's tap area never reaches it.
const engine::Point kTutorialPt[] = {
    {192, 383}, {316, 216}, {532, 393}, {836, 272}, {957, 98},
};
// These lists do more than place icons: their lengths define the stage numbering. The tutorial's 5
// points take indices 0-4, the 16 points here take 5-20, and the twelve lists together hold 248,
// the size of stageInfo. Adding or removing a point moves the first stage of each later continent
// and so changes which saved record belongs to which stage.
const engine::Point kWestAsiaPt[] = {
    {183, 360}, {312, 392}, {332, 258}, {312, 122}, {443, 122}, {472, 258}, {452, 392}, {592, 392},
    {612, 258}, {677, 122}, {790, 110}, {751, 258}, {731, 392}, {870, 392}, {890, 258}, {1020, 75},
};
const engine::Point kMiddleEastPt[] = {
    {195, 410}, {297, 391}, {311, 258}, {258, 122}, {428, 50}, {418, 258}, {400, 393}, {504, 392},
    {524, 258}, {504, 122}, {611, 122}, {631, 258}, {611, 392}, {717, 392}, {737, 258}, {717, 122},
    {824, 122}, {844, 258}, {824, 392}, {940, 375},
};
const engine::Point kEastAsiaPt[] = {
    {110, 300}, {226, 392}, {246, 258}, {226, 122}, {353, 122}, {373, 258}, {353, 392}, {479, 392},
    {499, 258}, {479, 122}, {606, 122}, {626, 258}, {606, 392}, {732, 392}, {752, 258}, {705, 100},
    {793, 150}, {879, 258}, {859, 392}, {995, 295},
};
const engine::Point kOceaniaPt[] = {
    {170, 175}, {276, 122}, {296, 258}, {276, 392}, {391, 450}, {415, 350}, {398, 248}, {515, 122},
    {527, 258}, {507, 392}, {623, 392}, {643, 258}, {623, 122}, {739, 122}, {759, 258}, {739, 392},
    {854, 392}, {874, 258}, {854, 122}, {980, 315},
};
const engine::Point kAfricaPt[] = {
    {223, 415}, {312, 363}, {320, 258}, {198, 112}, {390, 47}, {423, 258}, {407, 404}, {510, 389},
    {527, 258}, {507, 122}, {610, 122}, {630, 258}, {613, 393}, {717, 390}, {734, 258}, {714, 122},
    {817, 122}, {837, 258}, {819, 405}, {914, 363},
};
const engine::Point kWesternEuropePt[] = {
    {110, 75}, {226, 105}, {246, 207}, {226, 308}, {246, 410}, {351, 410}, {372, 308}, {351, 207}, {372, 105},
    {477, 30}, {455, 222}, {480, 325}, {505, 430}, {603, 410}, {623, 308}, {648, 208}, {623, 30},
    {728, 105}, {749, 207}, {728, 308}, {749, 410}, {854, 410}, {874, 308}, {990, 30},
};
const engine::Point kCentralEuropePt[] = {
    {150, 266}, {110, 443}, {186, 363}, {221, 191}, {135, 133}, {131, 30}, {243, 62}, {311, 140}, {257, 288},
    {299, 382}, {212, 463}, {313, 485}, {397, 349}, {352, 247}, {414, 127}, {351, 44}, {470, 39}, {517, 142},
    {453, 223}, {501, 314}, {415, 466}, {506, 417}, {601, 343}, {567, 234}, {598, 465},
};
const engine::Point kEasternEuropePt[] = {
    {105, 145}, {231, 105}, {251, 207}, {231, 308}, {251, 410}, {366, 410}, {387, 308}, {366, 207},
    {387, 105}, {502, 105}, {522, 207}, {502, 308}, {522, 410}, {638, 410}, {658, 308}, {638, 207},
    {658, 105}, {773, 105}, {794, 207}, {773, 308}, {794, 410}, {909, 410}, {929, 308}, {1055, 275},
};
const engine::Point kSouthAmericaPt[] = {
    {290, 420}, {362, 346}, {339, 244}, {319, 122}, {422, 122}, {442, 259}, {429, 425}, {522, 378},
    {545, 257}, {526, 122}, {629, 122}, {649, 258}, {624, 390}, {725, 413}, {752, 257}, {731, 77},
    {858, 77}, {856, 258}, {807, 350}, {885, 418},
};
const engine::Point kNorthAmericaPt[] = {
    {180, 380}, {160, 270}, {175, 160}, {160, 50}, {262, 90}, {300, 200}, {285, 310}, {290, 420},
    {400, 470}, {415, 365}, {410, 262}, {521, 206}, {533, 103}, {637, 103}, {649, 206}, {637, 309},
    {649, 412}, {752, 411}, {769, 309}, {753, 207}, {765, 104}, {868, 105}, {884, 207}, {990, 115},
};
// The last continent has 30 points, so its stages are 218 to 247 and end exactly where stageInfo
// ends.
const engine::Point kAtlantisPt[] = {
    {195, 425}, {293, 393}, {215, 300}, {204, 196}, {208, 93}, {312, 86}, {307, 189}, {318, 292}, {342, 484},
    {397, 392}, {421, 291}, {521, 321}, {485, 445}, {585, 418}, {623, 308}, {614, 205}, {619, 102}, {722, 90},
    {717, 194}, {726, 297}, {685, 392}, {753, 471}, {829, 305}, {820, 202}, {825, 98}, {940, 100}, {950, 215},
    {940, 330}, {960, 450}, {835, 408},
};

struct ContinentArt {
    const char* road;  // road animation between the stage icons
    const char* title; // title image under "Source/WorldMap/"
    int nameIdx;       // row of the world map's name strip
    int selectIdx;     // highlight animation of "2051_world_map.ap"
};

// Rows are picked by continent number, so their order must follow WORLD_STATE. The array takes its
// size from the constant, so a forgotten row would still compile and leave null names, and
// building a std::string from a null pointer is undefined.
const ContinentArt kContinentArt[WORLD_CONTINENT_COUNT] = {
    {"2065_tutorial.ap", "tutorial-stage.png", -1, 12},
    {"2055_wast_asia_line.ap", "west-asia-stage-name.png", 3, 4},
    {"2056_middle_east_line.ap", "middle-east-stage-name.png", 9, 5},
    {"2054_east_asia_line.ap", "east-asia-stage-name.png", 0, 3},
    {"2063_oceania_line.ap", "oceania-stage-name.png", 2, 2},
    {"2057_africa_line.ap", "africa-stage-name.png", 1, 9},
    {"2062_western_europe_line.ap", "western-europe-stage-name.png", 7, 6},
    {"2061_central_europe_line.ap", "central-europe-stage-name.png", 6, 7},
    {"2060_eastern_europe_line.ap", "eastern-europe-map-stage-name.png", 8, 7},
    {"2058_south_america_line.ap", "south-america-stage-name.png", 4, 1},
    {"2059_north_america_line.ap", "north-america-stage-name.png", 5, 0},
    {"2070_major-powers_line.ap", "major-powers-stage-name.png", 10, 14},
};

// The guard in front of the table lookups. WORLD_STATE_NONE is 12 and fails it like any other
// number outside 0-11, so "no continent selected" ends in each method's fallback value.
bool isContinent(int w) { return w >= 0 && w < WORLD_CONTINENT_COUNT; }

// The array is taken by reference so that its length N is deduced; a plain pointer would lose it.
// Points go behind whatever the list already holds, which leaves the clearing to the caller.
template <size_t N>
void appendPoints(std::vector<engine::Point>& list, const engine::Point (&points)[N]) {
    list.insert(list.end(), std::begin(points), std::end(points));
}

} // namespace

// Built on the first call and kept until the program ends. The pointer is never null, and the
// protected destructor stops callers from deleting it.
WorldMapMgr* WorldMapMgr::getInstance() {
    static WorldMapMgr instance;
    return &instance;
}

// Writes each tribute record's own number into it, so record w names continent w even when no
// stored row replaces it. The geometry stays empty until initWorldMapMgr runs.
WorldMapMgr::WorldMapMgr() {
    for (int w = 0; w < WORLD_CONTINENT_COUNT; ++w) {
        continentTribute[w].nContinent = w;
    }
}

WORLD_STATE WorldMapMgr::getCurWorldState() const { return curWorldState; }

// Stores the value unchecked; WORLD_STATE_NONE is legal here, and the readers test the range
// themselves.
void WorldMapMgr::setCurWorldState(WORLD_STATE state) { curWorldState = state; }

void WorldMapMgr::initWorldMapMgr() {
    setWorldPt();
    setContinentPt();
    setExploPt();
}

void WorldMapMgr::setWorldPt() {
    worldPt.fill(engine::Point());
    std::copy(std::begin(kWorldPt), std::end(kWorldPt), worldPt.begin());
}

// Emptying all lists first is what allows a second run. Without it each setter would append its
// points again, West Asia would count 32 stages instead of 16, and the start indices after it
// would shift.
void WorldMapMgr::setContinentPt() {
    for (auto& list : continentPt) {
        list.clear();
    }
    setTutorialPt();
    setWestAsiaPt();
    setMiddleEastPt();
    setEastAsiaPt();
    setOceaniaPt();
    setAfricaPt();
    setWesternEuropePt();
    setCentralEuropePt();
    setEasternEuropePt();
    setSouthAmericaPt();
    setNorthAmericaPt();
    setAtlantisPt();
}

void WorldMapMgr::setExploPt() { std::copy(std::begin(kExploPt), std::end(kExploPt), exploPt.begin()); }

// This setter and the eleven after it only append. Call them through setContinentPt, which clears
// the lists beforehand.
void WorldMapMgr::setTutorialPt() { appendPoints(continentPt[WORLD_STATE_TUTORIAL], kTutorialPt); }
void WorldMapMgr::setWestAsiaPt() { appendPoints(continentPt[WORLD_STATE_WEST_ASIA], kWestAsiaPt); }
void WorldMapMgr::setMiddleEastPt() { appendPoints(continentPt[WORLD_STATE_MIDDLE_EAST], kMiddleEastPt); }
void WorldMapMgr::setEastAsiaPt() { appendPoints(continentPt[WORLD_STATE_EAST_ASIA], kEastAsiaPt); }
void WorldMapMgr::setOceaniaPt() { appendPoints(continentPt[WORLD_STATE_OCEANIA], kOceaniaPt); }
void WorldMapMgr::setAfricaPt() { appendPoints(continentPt[WORLD_STATE_AFRICA], kAfricaPt); }
void WorldMapMgr::setWesternEuropePt() { appendPoints(continentPt[WORLD_STATE_WESTERN_EUROPE], kWesternEuropePt); }
void WorldMapMgr::setCentralEuropePt() { appendPoints(continentPt[WORLD_STATE_CENTRAL_EUROPE], kCentralEuropePt); }
void WorldMapMgr::setEasternEuropePt() { appendPoints(continentPt[WORLD_STATE_EASTERN_EUROPE], kEasternEuropePt); }
void WorldMapMgr::setSouthAmericaPt() { appendPoints(continentPt[WORLD_STATE_SOUTH_AMERICA], kSouthAmericaPt); }
void WorldMapMgr::setNorthAmericaPt() { appendPoints(continentPt[WORLD_STATE_NORTH_AMERICA], kNorthAmericaPt); }
void WorldMapMgr::setAtlantisPt() { appendPoints(continentPt[WORLD_STATE_ATLANTIS], kAtlantisPt); }

int WorldMapMgr::getStageCount(int w) const {
    return isContinent(w) ? static_cast<int>(continentPt[w].size()) : 0;
}

int WorldMapMgr::getStartStageIdx(int w) {
    // Past the last continent there is no first stage; 0 keeps a careless caller's index in range.
    if (w <= 0 || w > WORLD_CONTINENT_COUNT) {
        return 0;
    }
    // Adds the lengths of all continents before w. For w = 2 that is 5 + 16 = 21, the first Middle
    // East stage; for w = 12 it is 248, one past the last stage, which suits use as an end bound.
    int start = 0;
    for (int i = 0; i < w; ++i) {
        start += getStageCount(i);
    }
    return start;
}

// The reverse of getStartStageIdx: walks the running end index and stops at the first continent
// whose end lies above s. Stage 4 is below 5 and gives the tutorial; stage 5 is not, but is below
// 21 and gives West Asia. A negative s also lands in the tutorial, provided the lists are filled.
int WorldMapMgr::getCurWorldArea(int s) {
    int end = 0;
    for (int w = 0; w < WORLD_CONTINENT_COUNT; ++w) {
        end += getStageCount(w);
        if (s < end) {
            return w;
        }
    }
    return WORLD_STATE_NONE;
}

// Both star totals go through this clamp, so a stored 7 adds 3 and a stored -2 adds nothing.
int WorldMapMgr::countedStars(const STAGE_INFO& info) {
    return std::clamp(info.nStar, 0, 3);
}

int WorldMapMgr::getStarCnt(int w) {
    // The selection itself may be WORLD_STATE_NONE, so the range test has to come after this
    // replacement.
    if (w == -1) {
        w = curWorldState;
    }
    if (!isContinent(w)) {
        return 0;
    }
    const int first = getStartStageIdx(w);
    // Half-open range: West Asia sums records 5 to 20. The cap keeps the loop inside stageInfo
    // should the point lists ever add up to more than its 248 records.
    const int last = std::min(first + getStageCount(w), WORLD_STAGE_COUNT);
    int stars = 0;
    for (int s = first; s < last; ++s) {
        stars += countedStars(stageInfo[s]);
    }
    return stars;
}

int WorldMapMgr::getAllStarCnt() {
    const GameInfoMgr* game = GameInfoMgr::getInstance();
    int stars = 0;
    // The current stage is included, so current stage 20 sums 21 records. A negative current stage
    // ends the loop at once. Unlike getStarCnt, this total does not depend on the point lists.
    for (int s = 0; s <= game->getCurStage() && s < WORLD_STAGE_COUNT; ++s) {
        stars += countedStars(stageInfo[s]);
    }
    return stars;
}

int WorldMapMgr::getClearStageStar(float seconds, int stage) {
    if (stage == -1) {
        stage = GameInfoMgr::getInstance()->getCurStage();
    }
    if (stage < 0 || stage >= WORLD_STAGE_COUNT) {
        return 0;
    }
    // Elements 2, 4 and 6 are the time limits of three, two and one stars.
    const STAGE_CONSUME consume = DefaultData::getInstance()->readStageConsume(stage);
    // The tests run from the most stars down and the first match wins, so the limits must rise
    // from element 2 to element 6. A time exactly on a limit still earns its stars: with limits
    // 60, 90 and 120, 60 seconds gives 3, 75 gives 2 and 121 gives 0.
    if (seconds <= static_cast<float>(consume[2])) return 3;
    if (seconds <= static_cast<float>(consume[4])) return 2;
    if (seconds <= static_cast<float>(consume[6])) return 1;
    return 0;
}

std::string WorldMapMgr::getContinentRoadFileName(int w) {
    return isContinent(w) ? kContinentArt[w].road : "";
}

std::string WorldMapMgr::getContinentFileName(WORLD_STATE w) {
    // For a continent outside 0-11 the result is the bare folder and not an empty string, so
    // testing for empty does not reveal a bad argument.
    std::string name = "Source/WorldMap/";
    if (isContinent(w)) {
        name += kContinentArt[w].title;
    }
    return name;
}

int WorldMapMgr::getWorldNameIdx(int w) {
    // The tutorial has no band in the name strip; its table entry is -1 too.
    return isContinent(w) ? kContinentArt[w].nameIdx : -1;
}

// The fallback 0 is also North America's own entry, so the result cannot tell a bad argument from
// that continent.
int WorldMapMgr::getWorldMapSelectIdx(int w) { return isContinent(w) ? kContinentArt[w].selectIdx : 0; }

// The number is 1001 plus the selected continent and n is counted from 0: with West Asia selected,
// n = 0 gives "cid1002_1". The key changes with the selection, so select the continent before
// asking.
std::string WorldMapMgr::getLeaderBoardKey(int n) {
    DRULib* lib = DRULib::getInstance();
    return "cid" + lib->int2string(1001 + static_cast<int>(curWorldState)) + "_" + lib->int2string(n + 1);
}

// Despite the name, this returns the number of stages over all continents, 248 with the present
// tables. The sum is made once and kept in totalStageCount, where -1 means not yet counted; later
// changes to the lists do not reach it unless that field is set back to -1.
int WorldMapMgr::getTotalContinentCount() {
    if (totalStageCount == -1) {
        int total = 0;
        for (int w = 0; w < WORLD_CONTINENT_COUNT; ++w) {
            total += getStageCount(w);
        }
        if (total == 0) {
            return 0; // the geometry is not filled yet: nothing worth remembering
        }
        totalStageCount = total;
    }
    return totalStageCount;
}
