// The game types that several subsystems share: scene states, camps, shapes, classes, unit types and
// the records of the data sheet and the stage data.
#pragma once

// Scenes of the state machine; 6 as an argument means "the previous scene", as a stored value "none".
enum SCENE_STATE : int {
    SCENE_STATE_WORLDMAP = 0,
    SCENE_STATE_CONTINENT = 1,
    SCENE_STATE_EXPLORATION = 2,
    SCENE_STATE_SHOP = 3,
    SCENE_STATE_SUBMENU = 4,
    SCENE_STATE_INGAME = 5,
    SCENE_STATE_PRE = 6,
};

// The resource packs on external storage ("Source_1.zip" to "Source_3.zip").
enum SPR_STATE : int {
    SPR_STATE_SOURCE_1 = 0,
    SPR_STATE_SOURCE_2 = 1,
    SPR_STATE_SOURCE_3 = 2,
};

// Page of the sub-menu scene.
enum SUBMENU_STATE : int {
    SUBMENU_STATE_EVOLUTION = 2,
    SUBMENU_STATE_NONE = 3,
};

// Camp of a base.
enum TESTIS_TYPE : int {
    TESTIS_TYPE_USER = 0,
    TESTIS_TYPE_NEUTRAL = 1,
    TESTIS_TYPE_COM2 = 2,
    TESTIS_TYPE_COM3 = 3,
    TESTIS_TYPE_COM4 = 4,
    TESTIS_TYPE_NONE = 5,
};

// Size class of a base, 1 to 6, derived from its unit count; 7 before any shape is set.
enum TESTIS_SHAPE : int {
    TESTIS_SHAPE_1 = 1,
    TESTIS_SHAPE_2 = 2,
    TESTIS_SHAPE_3 = 3,
    TESTIS_SHAPE_4 = 4,
    TESTIS_SHAPE_5 = 5,
    TESTIS_SHAPE_6 = 6,
    TESTIS_SHAPE_NONE = 7,
};

// Class of a base, 1 to 11 in stage data; it sets the maximum unit count. 12 is the empty record's.
enum TESTIS_CLASS : int {
    TESTIS_CLASS_MIN = 1,
    TESTIS_CLASS_MAX = 11,
    TESTIS_CLASS_NONE = 12,
};

// Unit type: the evolution level 1 to 45; 46 means no unit type (neutral bases). Types 1 to 14 make
// path focused attacks, 15 and above warp focused attacks.
enum TADPOLE_TYPE : int {
    TADPOLE_TYPE_MIN = 1,
    TADPOLE_TYPE_LAST_PATH_ATTACK = 14,
    TADPOLE_TYPE_MAX = 45,
    TADPOLE_TYPE_NONE = 46,
};

// One base of a stage, decoded from the stage data (fourteen 4-byte ints).
struct TESTIS_INFO {
    int nX = 0;            // design x in points
    int nY = 0;            // design y in points
    int nClass = TESTIS_CLASS_NONE; // TESTIS_CLASS: maximum unit count through GameInfoMgr::getMaxTestis
    int nNeutralCnt = 0;   // neutral bases: start count and the pressure needed to capture them
    int nCaptureCnt = 0;   // unit count right after a capture
    int nNeutralDigit = 0; // last digit of a neutral base's code
    int nStartCnt = 0;     // start unit count of player and computer bases
    int nTadpoleType = TADPOLE_TYPE_NONE; // TADPOLE_TYPE of the units the base sends
    int nAIMode = 3;       // computer camps: 1 attacking, 2 supporting its own bases
    int nAtkType = 0;      // computer camps: 2 attacks with a focused group attack, else with lines
    int nTargetRule = 5;   // computer camps: how the target is chosen
    int nGrowCond = 4;     // computer camps: how much the base must have grown before it acts
    int nCutRule = 4;      // computer camps: when the base cuts its own line
    int nAIDelay = 0;      // computer camps: seconds added to the first wait of its decisions
};

// One wall of a stage.
struct WALL_INFO {
    int nX = 0;    // design x
    int nY = 0;    // design y
    int nLook = 0; // 1 or 2 selects the wall's animation
};

// One hazard-item record of a stage.
struct ESTROGEN_INFO {
    int nX = 0;      // design x
    int nY = 0;      // design y
    int nDelay = 0;  // seconds of battle time before it shows
    int nCopies = 0; // how many items this record places
    int nLevel = 0;  // hazard level: the 1-based ESTROGEN_STAT row
};

// One base-ability row (one shape).
struct TESTIS_STAT {
    int nGrowCnt = 0;      // unit count at which a base of the smaller shape reaches this one
    int nShrinkCnt = 0;    // unit count below which the base shrinks
    int nMaxLine = 0;      // maximum lines the base may hold
    float fProduceTime = 0; // seconds per produced unit
    float fUnused = 0;     // read from the sheet, used by nothing
    float fDamageRate = 0; // damage rate
};

// A world-map continent marker's state, also the kind of a flying-items effect: 0 locked, 1 tribute
// ready (broccoli kind), 2 a second ready kind no marker is given (DNA kind), 3 the gold kind (never
// a marker state), 4 waiting for the next tribute hour, 5 the frontier continent, 6 not set yet.
enum WORLD_AREA_ITEM_STATE : int {
    WAI_STATE_LOCK = 0,
    WAI_STATE_BRO = 1,
    WAI_STATE_DNA = 2,
    WAI_STATE_GOLD = 3,
    WAI_STATE_WAIT = 4,
    WAI_STATE_CURRENT = 5,
    WAI_STATE_NONE = 6,
};

// One hazard-item row (one level).
struct ESTROGEN_STAT {
    int nLoseCnt = 0;   // units lost
    int nPoisonSec = 0; // poison seconds
    float fSpeed = 0;   // speed
    int nTapCnt = 0;    // taps to break it
};

// One unit-class row: eight floats then four ints. Floats: 0 production add-on, 1 speed, 2 line
// emission interval, 3 line damage, 4 computer group fraction, 5 group damage, 6 unused, 7 assist
// amount. Ints: the four stats the evolution screen shows.
struct TADPOLE_STAT {
    float fStat[8] = {};
    int nStat[4] = {};
};

// One evolution row: the success chance with 1 to 8 slots selected, and the costs.
struct EVOLUTION_INFO {
    float fPercent[8] = {}; // success chance 0..1 for 1..8 selected slots
    int nBroccoli = 0;      // broccoli per selected slot
    int nDna = 0;           // DNA per attempt
};

// One tribute row (one continent): element 0, the two daily tribute hours (1, 2), then four star
// tiers of three ints (minimum stars, a value, gold) in elements 3-14.
struct TRIBUTE_INFO {
    int nValue[15] = {};
    int& operator[](int i) { return nValue[i]; }
    int operator[](int i) const { return nValue[i]; }
};

// One exploration row (one continent).
struct SEARCH_AREA_INFO {
    int nValue0 = 0;          // cell 1
    int nStamina = 0;         // stamina cost
    int nGold = 0;            // gold cost
    float fGoldPercent = 0;   // success rate when paid with gold
    float fStaminaPercent = 0; // success rate when paid with stamina
    int nDnaMin = 0;          // DNA found, minimum
    int nDnaMax = 0;          // DNA found, maximum
    int nValue7 = 0;          // cell 8
    int nValue8 = 0;          // cell 9
    int nBroccoliMin = 0;     // broccoli found, minimum
    int nBroccoliMax = 0;     // broccoli found, maximum
};

// One stage-cost row: [0] broccoli cost, [1] battle clock bar length in seconds, [2] [4] [6] clear-time
// limits for 3, 2 and 1 stars, [3] [5] [7] gold for 3, 2 and 1 stars, [8] a value, [9] gold for 0 stars.
struct STAGE_CONSUME {
    int nValue[10] = {};
    int& operator[](int i) { return nValue[i]; }
    int operator[](int i) const { return nValue[i]; }
};

// One store product row.
struct CASH_INFO {
    int nAmount = 0;  // quantity credited
    int nBonus = 0;   // bonus percent (only shown)
    float fPrice = 0; // price (only shown)
};
