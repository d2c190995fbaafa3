// The campaign registry: continents, marker and stage positions, per-stage progress and tribute times.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

// A continent of the campaign; WORLD_STATE_NONE means that no continent is selected.
enum WORLD_STATE : int {
    WORLD_STATE_TUTORIAL = 0,
    WORLD_STATE_WEST_ASIA = 1,
    WORLD_STATE_MIDDLE_EAST = 2,
    WORLD_STATE_EAST_ASIA = 3,
    WORLD_STATE_OCEANIA = 4,
    WORLD_STATE_AFRICA = 5,
    WORLD_STATE_WESTERN_EUROPE = 6,
    WORLD_STATE_CENTRAL_EUROPE = 7,
    WORLD_STATE_EASTERN_EUROPE = 8,
    WORLD_STATE_SOUTH_AMERICA = 9,
    WORLD_STATE_NORTH_AMERICA = 10,
    WORLD_STATE_ATLANTIS = 11,
    WORLD_STATE_NONE = 12,
};

constexpr int WORLD_CONTINENT_COUNT = 12; // continents 0-11
constexpr int WORLD_STAGE_COUNT = 248;    // global stage indices 0-247

// Progress of one stage, one row of the Stage table.
struct STAGE_INFO {
    int nStage = 0;    // global stage index 0-247
    int nTime = 0;     // best clear time in whole seconds; 0 = never cleared
    int nStar = 0;     // stars of the best clear
    int nLastTime = 0; // clear time of the latest clear
    int nLastStar = 0; // stars of the latest clear
};

// Local time of a continent's last tribute collection, one row of the Tribute table.
struct CONTINENT_TRIBUTE {
    int nContinent = 0; // continent 0-11
    int nYear = 0;      // years since 1900
    int nMon = 0;       // month 0-11
    int nDay = 0;       // day of the month 1-31
    int nHour = 0;      // hour 0-23
};

class WorldMapMgr {
public:
    static WorldMapMgr* getInstance();

    virtual WORLD_STATE getCurWorldState() const;
    virtual void setCurWorldState(WORLD_STATE state);

    // Fills the continent, stage and cave geometry; safe to run again.
    void initWorldMapMgr();
    void setWorldPt();
    void setContinentPt();
    void setExploPt();
    void setTutorialPt();
    void setWestAsiaPt();
    void setMiddleEastPt();
    void setEastAsiaPt();
    void setOceaniaPt();
    void setAfricaPt();
    void setWesternEuropePt();
    void setCentralEuropePt();
    void setEasternEuropePt();
    void setSouthAmericaPt();
    void setNorthAmericaPt();
    void setAtlantisPt();

    // Global index of continent w's first stage (0 for w <= 0, 248 for w = 12, 0 above 12).
    int getStartStageIdx(int w);
    // Continent holding global stage s: 0 below the tutorial's end, 12 from 248 on.
    int getCurWorldArea(int s);
    // Stars one stage record counts for: a damaged record's value is read as 0 to 3.
    static int countedStars(const STAGE_INFO& info);
    // Stars of continent w (-1: the selected continent); 0 for a continent outside 0-11.
    int getStarCnt(int w);
    // Stars of stages 0 to the current stage (the ranking score); 0 with no current stage.
    int getAllStarCnt();
    // Stars a clear in the given seconds earns on a stage (-1: the current stage), from the stage's
    // time limits; 0 for a stage outside 0-247.
    int getClearStageStar(float seconds, int stage);

    std::string getContinentRoadFileName(int w);
    std::string getContinentFileName(WORLD_STATE w);
    int getWorldNameIdx(int w);
    int getWorldMapSelectIdx(int w);
    std::string getLeaderBoardKey(int n);
    int getTotalContinentCount();

    // Stage count of continent w (the length of its point list); 0 outside 0-11.
    int getStageCount(int w) const;

    // Read and written directly by the database load, the battle result, the tribute grant and the screens.
    int totalStageCount = -1;
    std::array<engine::Point, WORLD_CONTINENT_COUNT> worldPt{};
    std::array<std::vector<engine::Point>, WORLD_CONTINENT_COUNT> continentPt;
    std::array<engine::Point, WORLD_CONTINENT_COUNT> exploPt{};
    std::array<STAGE_INFO, WORLD_STAGE_COUNT> stageInfo{};
    // Always twelve records indexed by continent; a continent with no stored row reads as zeros.
    std::array<CONTINENT_TRIBUTE, WORLD_CONTINENT_COUNT> continentTribute{};

    WorldMapMgr(const WorldMapMgr&) = delete;
    WorldMapMgr& operator=(const WorldMapMgr&) = delete;

protected:
    WorldMapMgr();
    ~WorldMapMgr() = default;

private:
    WORLD_STATE curWorldState = WORLD_STATE_TUTORIAL;
};
