// The sheet readers of the balancing tables and the decoding of a stage's two rows of stage data.
#include "core/DefaultData.h"

#include "core/GameInfoMgr.h"
#include "core/StartupFaults.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// A stage's object cells may carry "/" between the parts of a code for readability.
std::string withoutSlashes(std::string text) {
    // std::remove only shifts the kept characters forward, so the erase has to cut off the
    // leftover tail; "1/23/4" comes out as "1234".
    text.erase(std::remove(text.begin(), text.end(), '/'), text.end());
    return text;
}

// Where a cell of "Stage_Data" sits, for log lines.
struct CellName {
    // Sized for the worst case: two ints of 11 characters each plus the fixed words need 44 bytes
    // with the terminator.
    char text[64];
    CellName(int row, int cell) { std::snprintf(text, sizeof text, "Stage_Data row %d cell %d", row, cell); }
};

// The column groups of a stage's rows: first and last cell of each kind of object.
struct ColumnGroup {
    int first;
    int last;
    const char* logLine; // logged after the group, "" for none
};
// The seven groups cover cells 0 to 31 without gap or overlap, and both rows of a stage share this
// layout. Camp 4 sits after the walls and items, apart from camps 2 and 3.
constexpr ColumnGroup kUserGroup{0, 4, "readStageData 108"};
constexpr ColumnGroup kNeutralGroup{5, 10, "readStageData 143"};
constexpr ColumnGroup kCom2Group{11, 15, "readStageData 178"};
constexpr ColumnGroup kCom3Group{16, 18, "readStageData 213"};
constexpr ColumnGroup kWallGroup{19, 22, "readStageData 244"};
constexpr ColumnGroup kEstrogenGroup{23, 27, "readStageData 275"};
constexpr ColumnGroup kCom4Group{28, 31, ""};

} // namespace

DefaultData* DefaultData::getInstance() {
    static DefaultData instance;
    return &instance;
}

// Never returns null, so callers can use the result unchecked. The empty reader made here is
// stored in m_pXmlData and stays until initDefaultData replaces it or initPreDefaultData releases
// it.
CXmlData* DefaultData::reader() {
    if (!m_pXmlData) {
        // Before start-up (or after initPreDefaultData) every sheet reads as empty.
        static const std::uint8_t nothing = 0;
        m_pXmlData = std::make_unique<CXmlData>(&nothing, 0);
    }
    return m_pXmlData.get();
}

// The report comes last because it inspects the reader that the other overload has just stored. By
// then the tree has been freed, so the report depends on isLoaded and getSheetNames still
// answering without it.
void DefaultData::initDefaultData() {
    engine::log("initDefaultData 40");
    initDefaultData(std::make_unique<CXmlData>(kDataFileName, false, ""));
    reportDamagedSheet();
}

// Old data-sheet faults are cleared first, so a second start-up with a good file does not keep the
// previous run's entries. The method is const and cannot go through reader(), hence its own null
// test.
void DefaultData::reportDamagedSheet() const {
    StartupFaults* faults = StartupFaults::getInstance();
    faults->clear(StartupFaults::kDataSheet);
    // An unreadable workbook gives this one fault and stops; otherwise all ten sheets below would
    // be listed as missing too.
    if (!m_pXmlData || !m_pXmlData->isLoaded()) {
        faults->report(StartupFaults::kDataSheet, std::string(kDataFileName) + " cannot be read as a workbook");
        return;
    }
    const std::vector<std::string> names = m_pXmlData->getSheetNames();
    for (const char* sheet : {"Stage_Data", "StageConsume", "TestisClass", "TestisAbility", "Estrogen", "SpermClass",
                              "e_SpermClass", "Evolution", "Tribute", "SearchArea"}) {
        if (std::find(names.begin(), names.end(), sheet) == names.end()) {
            engine::log("DefaultData: %s has no sheet %s", kDataFileName, sheet);
            faults->report(StartupFaults::kDataSheet, std::string(kDataFileName) + " has no sheet " + sheet);
        }
    }
}

// Takes ownership of the reader and fills the eight tables from it. Each table reader selects its
// own sheet, so their order among themselves does not matter, but the tree may be freed only after
// the last one.
void DefaultData::initDefaultData(std::unique_ptr<CXmlData> xml) {
    m_pXmlData = std::move(xml);
    // Fetched through reader() because xml is empty after the move; a null argument also ends up
    // as the empty reader here.
    CXmlData* data = reader();
    initTestisClassData(data);
    initTestisAbilityData(data);
    initEstrogen(data);
    initSpermClass(data);
    initESpermClass(data);
    initEvolutionInfo(data);
    initTribute(data);
    initSearchAreaInfo(data);
    // The stage sheets are read again at each battle; their texts are all that is kept of the tree.
    data->keepTextsAndFreeTree();
    engine::log("initDefaultData 52");
}

// Sets the pattern of the table readers: select the sheet, empty the vector so that a repeated
// start-up does not append twice, then push a fixed number of records. The vector's length thus
// depends on the constant and not on the sheet, and indexes below the constant stay valid with a
// short sheet. Cell 0 is skipped.
void DefaultData::initTestisClassData(CXmlData* xml) {
    engine::log("initTestisClassData 341");
    xml->setWorkSheetCashing("TestisClass");
    vecTestisClass.clear();
    for (int row = 0; row < kTestisClassRows; ++row) vecTestisClass.push_back(xml->getCachedInt(row, 1));
    engine::log("initTestisClassData 358");
}

// Cells 1 to 3 are whole numbers and 4 to 6 are floats; a column inserted in the sheet would shift
// each later field.
void DefaultData::initTestisAbilityData(CXmlData* xml) {
    engine::log("initTestisAbilityData 363");
    xml->setWorkSheetCashing("TestisAbility");
    vecTestisStat.clear();
    for (int row = 0; row < kTestisAbilityRows; ++row) {
        TESTIS_STAT stat;
        stat.nGrowCnt = xml->getCachedInt(row, 1);
        stat.nShrinkCnt = xml->getCachedInt(row, 2);
        stat.nMaxLine = xml->getCachedInt(row, 3);
        stat.fProduceTime = xml->getCachedFloat(row, 4);
        stat.fUnused = xml->getCachedFloat(row, 5);
        stat.fDamageRate = xml->getCachedFloat(row, 6);
        vecTestisStat.push_back(stat);
    }
    engine::log("initTestisAbilityData 385");
}

void DefaultData::initEstrogen(CXmlData* xml) {
    engine::log("initEstrogen 390");
    xml->setWorkSheetCashing("Estrogen");
    vecEstrogenStat.clear();
    for (int row = 0; row < kEstrogenRows; ++row) {
        ESTROGEN_STAT stat;
        stat.nLoseCnt = xml->getCachedInt(row, 1);
        stat.nPoisonSec = xml->getCachedInt(row, 2);
        stat.fSpeed = xml->getCachedFloat(row, 3);
        stat.nTapCnt = xml->getCachedInt(row, 4);
        vecEstrogenStat.push_back(stat);
    }
    engine::log("initEstrogen 410");
}

// Cells 2 to 9 fill the eight floats and cells 10 to 13 the four ints; cells 0 and 1 are not read.
void DefaultData::initSpermClass(CXmlData* xml) {
    engine::log("initSpermClass 415");
    xml->setWorkSheetCashing("SpermClass");
    vecTadpoleStat.clear();
    for (int row = 0; row < kSpermClassRows; ++row) {
        TADPOLE_STAT stat;
        for (int i = 0; i < 8; ++i) stat.fStat[i] = xml->getCachedFloat(row, 2 + i);
        for (int i = 0; i < 4; ++i) stat.nStat[i] = xml->getCachedInt(row, 10 + i);
        vecTadpoleStat.push_back(stat);
    }
    engine::log("initSpermClass 447");
}

// Fills the same record type as initSpermClass from a narrower sheet, so the cells do not line up:
// cell 4 goes to fStat[3] here but to fStat[2] there, and the ints start at cell 8 instead of 10.
void DefaultData::initESpermClass(CXmlData* xml) {
    engine::log("initESpermClass 452");
    xml->setWorkSheetCashing("e_SpermClass");
    vecETadpoleStat.clear();
    for (int row = 0; row < kSpermClassRows; ++row) {
        TADPOLE_STAT stat; // floats 2 and 7 have no column in this sheet and stay 0
        stat.fStat[0] = xml->getCachedFloat(row, 2);
        stat.fStat[1] = xml->getCachedFloat(row, 3);
        for (int i = 0; i < 4; ++i) stat.fStat[3 + i] = xml->getCachedFloat(row, 4 + i);
        for (int i = 0; i < 4; ++i) stat.nStat[i] = xml->getCachedInt(row, 8 + i);
        vecETadpoleStat.push_back(stat);
    }
    engine::log("initESpermClass 481");
}

// Cells 1 to 8 hold the eight percentages, followed by the two costs in cells 9 and 10.
void DefaultData::initEvolutionInfo(CXmlData* xml) {
    engine::log("initEvolutionInfo 486");
    xml->setWorkSheetCashing("Evolution");
    vecEvolutionInfo.clear();
    for (int row = 0; row < kEvolutionRows; ++row) {
        EVOLUTION_INFO info;
        for (int i = 0; i < 8; ++i) info.fPercent[i] = xml->getCachedFloat(row, 1 + i);
        info.nBroccoli = xml->getCachedInt(row, 9);
        info.nDna = xml->getCachedInt(row, 10);
        vecEvolutionInfo.push_back(info);
    }
    engine::log("initEvolutionInfo 509");
}

void DefaultData::initTribute(CXmlData* xml) {
    engine::log("initTribute 514");
    xml->setWorkSheetCashing("Tribute");
    vecTributeInfo.clear();
    // A short sheet is only logged; the loop below still appends twelve records, so lookups by
    // continent stay in range.
    if (xml->getCachedRowSize() < kContinentRows) {
        engine::log("DefaultData: the Tribute sheet has %d of %d rows; the missing continents read as zeros",
                    xml->getCachedRowSize(), kContinentRows);
    }
    for (int row = 0; row < kContinentRows; ++row) {
        TRIBUTE_INFO info;
        for (int i = 0; i < 15; ++i) info[i] = xml->getCachedInt(row, 1 + i);
        // The log's "nTime 0" and "nTime 1" are items 1 and 2 of the record, which come from cells
        // 2 and 3 of the sheet.
        engine::log("nTime 0 = %d", info[1]);
        engine::log("nTime 1 = %d", info[2]);
        vecTributeInfo.push_back(info);
    }
    engine::log("initTribute 541");
}

// ExploMgr::creditFind indexes this table by the current world state and draws its find from the
// DNA range (cells 6 and 7) or the broccoli range (cells 10 and 11).
void DefaultData::initSearchAreaInfo(CXmlData* xml) {
    engine::log("initSearchAreaInfo 546");
    xml->setWorkSheetCashing("SearchArea");
    vecSearchAreaInfo.clear();
    for (int row = 0; row < kContinentRows; ++row) {
        SEARCH_AREA_INFO info;
        info.nValue0 = xml->getCachedInt(row, 1);
        info.nStamina = xml->getCachedInt(row, 2);
        info.nGold = xml->getCachedInt(row, 3);
        info.fGoldPercent = xml->getCachedFloat(row, 4);
        info.fStaminaPercent = xml->getCachedFloat(row, 5);
        info.nDnaMin = xml->getCachedInt(row, 6);
        info.nDnaMax = xml->getCachedInt(row, 7);
        info.nValue7 = xml->getCachedInt(row, 8);
        info.nValue8 = xml->getCachedInt(row, 9);
        info.nBroccoliMin = xml->getCachedInt(row, 10);
        info.nBroccoliMax = xml->getCachedInt(row, 11);
        vecSearchAreaInfo.push_back(info);
    }
    engine::log("initSearchAreaInfo 576");
}

// The stage is the row itself here, unlike the two rows per stage in readStageData. The reader is
// left on "StageConsume", so whoever reads another sheet next has to select it first.
STAGE_CONSUME DefaultData::readStageConsume(int stage) {
    engine::log("readStageConsume 316 stage=%d", stage);
    CXmlData* xml = reader();
    xml->setWorkSheetCashing("StageConsume");
    STAGE_CONSUME consume;
    for (int i = 0; i < 10; ++i) consume[i] = xml->getCachedInt(stage, 1 + i);
    engine::log("readStageConsume 332");
    return consume;
}

void DefaultData::readStageData(int stage) {
    engine::log("readStageData 58 stage=%d", stage);
    // Cleared before the range check, so a refused stage leaves seven empty lists and not the
    // previous stage's objects.
    clearStageInfo();
    // The upper bound keeps the row arithmetic inside int: the largest stage let through,
    // 1073741822, gives rows 2147483644 and 2147483645.
    if (stage < 0 || stage > INT_MAX / 2 - 1) {
        engine::log("readStageData: stage %d has no rows", stage);
        return;
    }
    CXmlData* xml = reader();
    xml->setWorkSheetCashing("Stage_Data");
    // Stage 5 uses row 10 for positions and row 11 for object codes; a position and its code share
    // the same cell number.
    const int posRow = 2 * stage;
    const int objRow = posRow + 1;
    GameInfoMgr* game = GameInfoMgr::getInstance();

    // Reads the position cells of a group left to right until the first 0 and hands each column's
    // fresh record, with its point set, to `decode`.
    auto readGroup = [&](const ColumnGroup& group, bool decimalPosition, auto&& decode) {
        for (int cell = group.first; cell <= group.last; ++cell) {
            int code = 0;
            if (decimalPosition) {
                // Truncation goes toward zero, so a cell of 0.5 counts as 0 and ends the group.
                double value = std::trunc(xml->getCachedDouble(posRow, cell));
                // Converting a double beyond int's range is undefined in C++, so such a value
                // becomes 0 before the cast, which also ends the group.
                if (value > INT_MAX || value < INT_MIN) {
                    engine::log("readStageData: %s: position %g is out of range", CellName(posRow, cell).text, value);
                    value = 0;
                }
                code = static_cast<int>(value);
            } else {
                code = xml->getCachedInt(posRow, cell);
            }
            // A gap ends the group: with positions 12, 0, 7 only the first object is made and the
            // 7 is never looked at.
            if (code == 0) break;
            TESTIS_INFO record;
            clearTestisInfo(&record);
            // clearTestisInfo leaves these two fields alone, so they are set here.
            record.nAtkType = 0;
            record.nAIDelay = 0;
            engine::Point point = game->getConvertPoint(code);
            record.nX = static_cast<int>(point.x);
            record.nY = static_cast<int>(point.y);
            decode(record, cell);
        }
        if (group.logLine[0] != '\0') engine::log("%s", group.logLine);
    };
    auto baseCode = [&](int cell) {
        // The CellName temporary lives until the end of the full expression, so its text stays
        // valid for the whole call.
        return CXmlData::textToInt(withoutSlashes(xml->getCachedValue(objRow, cell)), CellName(objRow, cell).text);
    };
    auto comCode = [&](int cell) {
        // Computer bases have their code parsed as a double, whose range goes beyond the int used
        // by baseCode.
        return CXmlData::textToDouble(withoutSlashes(xml->getCachedValue(objRow, cell)), CellName(objRow, cell).text);
    };
    auto comGroup = [&](std::vector<TESTIS_INFO>& list) {
        // The target list is captured as a pointer by value because the parameter `list` is gone
        // once this inner lambda has been returned.
        return [&, target = &list](TESTIS_INFO& record, int cell) {
            game->convertComInfo(&record, comCode(cell));
            target->push_back(record);
        };
    };

    // Only the player group has its positions read as decimals; the other six read them as ints.
    readGroup(kUserGroup, true, [&](TESTIS_INFO& record, int cell) {
        game->convertUserInfo(&record, baseCode(cell));
        vecUserTestis.push_back(record);
    });
    readGroup(kNeutralGroup, false, [&](TESTIS_INFO& record, int cell) {
        game->convertNeutralInfo(&record, baseCode(cell));
        vecNeutralTestis.push_back(record);
    });
    readGroup(kCom2Group, false, comGroup(vecComTestis2));
    readGroup(kCom3Group, false, comGroup(vecComTestis3));
    // Walls and items take just the point from the prepared record and drop the rest. Their code
    // cell is read directly as an int, without the slash removal that base codes get.
    readGroup(kWallGroup, false, [&](TESTIS_INFO& record, int cell) {
        WALL_INFO wall;
        wall.nX = record.nX;
        wall.nY = record.nY;
        game->convertWallInfo(&wall, xml->getCachedInt(objRow, cell));
        vecWallInfo.push_back(wall);
    });
    readGroup(kEstrogenGroup, false, [&](TESTIS_INFO& record, int cell) {
        ESTROGEN_INFO item;
        item.nX = record.nX;
        item.nY = record.nY;
        game->convertEstrogenInfo(&item, xml->getCachedInt(objRow, cell));
        vecEstrogenInfo.push_back(item);
    });
    readGroup(kCom4Group, false, comGroup(vecComTestis4));
    engine::log("readStageData 310");
}

// The pointer leads to a member of this singleton, so the caller must not delete it, and its
// contents change with the next readStageData or clearStageInfo.
std::vector<TESTIS_INFO>* DefaultData::getStageTestisList(int camp) {
    switch (camp) {
    case TESTIS_TYPE_USER: return &vecUserTestis;
    case TESTIS_TYPE_NEUTRAL: return &vecNeutralTestis;
    case TESTIS_TYPE_COM2: return &vecComTestis2;
    case TESTIS_TYPE_COM3: return &vecComTestis3;
    case TESTIS_TYPE_COM4: return &vecComTestis4;
    default: return nullptr;
    }
}

// Several of the empty values are not 0, so zeroing the memory of a record would not do the same.
void DefaultData::clearTestisInfo(TESTIS_INFO* info) {
    if (!info) return;
    info->nX = 0;
    info->nY = 0;
    info->nNeutralCnt = 0;
    info->nCaptureCnt = 0;
    info->nNeutralDigit = 0;
    info->nStartCnt = 0;
    info->nClass = TESTIS_CLASS_NONE;
    info->nTadpoleType = TADPOLE_TYPE_NONE;
    info->nAIMode = 3;
    info->nTargetRule = 5;
    info->nGrowCond = 4;
    info->nCutRule = 4;
}

void DefaultData::clearWallInfo(WALL_INFO* info) {
    if (!info) return;
    info->nX = 0;
    info->nY = 0;
    info->nLook = 3;
}

void DefaultData::clearEstrogenInfo(ESTROGEN_INFO* info) {
    if (info) *info = ESTROGEN_INFO();
}

// Empties only the current stage's lists; the balancing tables stay.
void DefaultData::clearStageInfo() {
    vecUserTestis.clear();
    vecNeutralTestis.clear();
    vecComTestis2.clear();
    vecComTestis3.clear();
    vecWallInfo.clear();
    vecEstrogenInfo.clear();
    vecComTestis4.clear();
}

// Tables and stage lists already decoded survive this; only later sheet reads are affected, since
// reader() then supplies an empty reader.
void DefaultData::initPreDefaultData() { m_pXmlData.reset(); }

void DefaultData::initCash(CXmlData*) {}
