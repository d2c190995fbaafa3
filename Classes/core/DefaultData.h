// The balancing data read from the data sheet at start-up, and the current stage's object lists.
#pragma once

#include "core/CXmlData.h"
#include "core/GameTypes.h"

#include <memory>
#include <string>
#include <vector>

class DefaultData {
public:
    // The data file every start-up reads.
    static constexpr const char* kDataFileName = "Data/QMD_Data.xml";
    // Records each sheet reader appends, whatever the sheet holds.
    static constexpr int kTestisClassRows = 11;
    static constexpr int kTestisAbilityRows = 6;
    static constexpr int kEstrogenRows = 6;
    static constexpr int kSpermClassRows = 45;
    static constexpr int kEvolutionRows = 45;
    static constexpr int kContinentRows = 12;
    static constexpr int kStageCount = 248;

    static DefaultData* getInstance();

    // Start-up: reads "Data/QMD_Data.xml" and every table. Running it again replaces the reader and
    // reads every table afresh.
    void initDefaultData();
    // The same with a reader made elsewhere (from memory: tests, tools, fuzzing).
    void initDefaultData(std::unique_ptr<CXmlData> reader);
    // Lists the data file among the start-up's faults when it gave no workbook or lacks a sheet the
    // game reads.
    void reportDamagedSheet() const;

    void initTestisClassData(CXmlData* xml);
    void initTestisAbilityData(CXmlData* xml);
    void initEstrogen(CXmlData* xml);
    void initSpermClass(CXmlData* xml);
    void initESpermClass(CXmlData* xml);
    void initEvolutionInfo(CXmlData* xml);
    void initTribute(CXmlData* xml);
    void initSearchAreaInfo(CXmlData* xml);

    // Costs, star time limits and rewards of one stage, read from the sheet on each call (this
    // selects "StageConsume" in the reader).
    STAGE_CONSUME readStageConsume(int stage);
    // Decodes the two "Stage_Data" rows of a stage into the seven stage lists.
    void readStageData(int stage);

    // The stage list of a camp (player, neutral, computer camps 2 to 4); null for any other value.
    std::vector<TESTIS_INFO>* getStageTestisList(int camp);

    // Resets a base record to the empty record's values; the attack kind and AI start delay stay.
    void clearTestisInfo(TESTIS_INFO* info);
    void clearWallInfo(WALL_INFO* info);
    void clearEstrogenInfo(ESTROGEN_INFO* info);
    void clearStageInfo();
    // Releases the reader.
    void initPreDefaultData();
    void initCash(CXmlData* xml);

    std::unique_ptr<CXmlData> m_pXmlData;          // the reader over the data file, kept for the run
    std::vector<TESTIS_INFO> vecUserTestis;        // the current stage's player bases
    std::vector<TESTIS_INFO> vecNeutralTestis;     // its neutral bases
    std::vector<TESTIS_INFO> vecComTestis2;        // its bases of computer camp 2
    std::vector<TESTIS_INFO> vecComTestis3;        // its bases of computer camp 3
    std::vector<WALL_INFO> vecWallInfo;            // its walls
    std::vector<ESTROGEN_INFO> vecEstrogenInfo;    // its hazard-item records
    std::vector<TESTIS_INFO> vecComTestis4;        // its bases of computer camp 4
    std::vector<int> vecTestisClass;               // TestisClass: maximum unit counts, class 11 first
    std::vector<TESTIS_STAT> vecTestisStat;        // TestisAbility: one row per shape
    std::vector<ESTROGEN_STAT> vecEstrogenStat;    // Estrogen: one row per hazard level
    std::vector<TADPOLE_STAT> vecTadpoleStat;      // SpermClass: one row per unit type
    std::vector<TADPOLE_STAT> vecETadpoleStat;     // e_SpermClass, read by nothing
    std::vector<EVOLUTION_INFO> vecEvolutionInfo;  // Evolution: one row per unit type
    std::vector<TRIBUTE_INFO> vecTributeInfo;      // Tribute: one row per continent
    std::vector<SEARCH_AREA_INFO> vecSearchAreaInfo; // SearchArea: one row per continent

private:
    DefaultData() = default;
    CXmlData* reader();
};
