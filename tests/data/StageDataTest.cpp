// Decoding of the stage data: position codes, the object codes of every kind, the column groups and
// the stage selection that skips re-reading the loaded stage.
#include <gtest/gtest.h>

#include "DataSheetWriter.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"

#include <memory>

namespace {

using datasheet::Cell;

// One stage's two rows as cells, by column.
struct StageCells {
    // One entry for each of the 32 columns. Columns not set stay default cells, and the reader
    // takes such a cell as the end of its column group.
    std::vector<Cell> positions = std::vector<Cell>(32);
    std::vector<Cell> objects = std::vector<Cell>(32);
    // cell is used as an index without a check, so it has to be 0 to 31. The object may be text or
    // a number, since both forms occur in the sheet.
    void set(int cell, long long position, Cell object) {
        positions[cell] = Cell::integer(position);
        objects[cell] = std::move(object);
    }
};

// Loads a workbook whose "Stage_Data" holds the given stages (stage n in rows 2n and 2n + 1).
void loadStages(const std::vector<StageCells>& stages) {
    datasheet::Workbook book;
    datasheet::Sheet& sheet = book.addSheet("Stage_Data");
    for (const StageCells& stage : stages) {
        // The position row comes before the object row, and the order of the stages decides their
        // numbers.
        sheet.rows.push_back(datasheet::Row{stage.positions});
        sheet.rows.push_back(datasheet::Row{stage.objects});
    }
    const std::string xml = book.toXml();
    engine::LogCapture quiet;
    DefaultData::getInstance()->initDefaultData(
        std::make_unique<CXmlData>(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
}

// Loads a one-stage workbook with the code in column 11, the first column of vecComTestis2, and
// returns the decoded base. Each call replaces the data held by the DefaultData singleton.
TESTIS_INFO readComputerCode(const std::string& text) {
    StageCells stage;
    stage.set(0, 100100, Cell::string("1/010"));
    stage.set(11, 700200, Cell::string(text));
    loadStages({stage});
    DefaultData::getInstance()->readStageData(0);
    const auto& list = DefaultData::getInstance()->vecComTestis2;
    EXPECT_EQ(list.size(), 1u) << text;
    // EXPECT does not stop the function, so an empty list gives a default record here instead of
    // an access past its end.
    return list.empty() ? TESTIS_INFO() : list[0];
}

TEST(StageData, PositionCodesMatchTheIntegerFormOnTheWholeGrid) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    int mismatches = 0;
    for (int x = 0; x <= 999; ++x) {
        for (int y = 0; y <= 999; ++y) {
            const int code = x * 1000 + y;
            engine::Point p = game->getConvertPoint(code);
            // Integer division before the factor 10 drops the fraction and leaves multiples of
            // ten: x = 700 gives 795200 / 8000 = 99 and then 990. The results are small whole
            // numbers, which a float holds exactly, so comparing with != below is sound.
            const float ex = code == 0 ? 0.0f : static_cast<float>(x * 1136 / 8000 * 10);
            const float ey = code == 0 ? 0.0f : static_cast<float>(y * 640 / 4800 * 10);
            if (p.x != ex || p.y != ey) {
                // The grid has a million codes, so just the first four mismatches are printed. The
                // total is checked after the loops.
                if (++mismatches < 5) ADD_FAILURE() << code << " -> " << p.x << "," << p.y << " not " << ex << "," << ey;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(game->getConvertPoint(400240), engine::Point(560, 320));
    EXPECT_EQ(game->getConvertPoint(700100), engine::Point(990, 130));
    // 123 * 1136 / 8000 is 17 and 456 * 640 / 4800 is 60, which gives 170 and 600.
    EXPECT_EQ(game->getConvertPoint(123456), engine::Point(170, 600));
}

TEST(StageData, ComputerCodesKeepEveryDigitAndRewriteTheTargetRule) {
    struct Case {
        const char* text;
        int draw; // next value of the random source (-1: not drawn)
        TESTIS_INFO expect;
    };
    // Fills the nine fields a computer code carries. Position and neutral fields keep their
    // defaults and are not compared through this record.
    auto rec = [](int cls, int start, int type, int mode, int atk, int rule, int grow, int cut, int delay) {
        TESTIS_INFO r;
        r.nClass = cls, r.nStartCnt = start, r.nTadpoleType = type, r.nAIMode = mode, r.nAtkType = atk;
        r.nTargetRule = rule, r.nGrowCond = grow, r.nCutRule = cut, r.nAIDelay = delay;
        return r;
    };
    // The digits are class, start count (3), unit type (2), mode, attack type, target rule, grow
    // condition, cut rule and delay (2), and the second row shows that the slashes are optional.
    // Mode 1 is attack, 2 is support and 3 is drawn while reading. The rule is rewritten for the
    // mode after the draw: mode 3 with draw 13 becomes support, so its rule 2 turns into 3, while
    // draw 7 gives attack and leaves rule 2 alone.
    const Case cases[] = {
        {"11/050/05/1/2/1/3/2/05", -1, rec(11, 50, 5, 1, 2, 1, 3, 2, 5)},
        {"11050051213205", -1, rec(11, 50, 5, 1, 2, 1, 3, 2, 5)},
        {"99/999/99/2/9/9/9/9/99", -1, rec(99, 999, 99, 2, 9, 9, 9, 9, 99)},
        {"2/010/03/2/1/2/1/3/00", -1, rec(2, 10, 3, 2, 1, 3, 1, 3, 0)}, // support + rule 2 -> 3
        {"2/010/03/1/1/3/1/3/00", -1, rec(2, 10, 3, 1, 1, 4, 1, 3, 0)}, // attack + rule 3 -> 4
        {"2/010/03/2/1/3/1/3/00", -1, rec(2, 10, 3, 2, 1, 3, 1, 3, 0)}, // support + rule 3 stays
        {"2/010/03/3/1/2/1/3/00", 7, rec(2, 10, 3, 1, 1, 2, 1, 3, 0)},  // drawn attack: rule 2 stays
        {"2/010/03/3/1/2/1/3/00", 13, rec(2, 10, 3, 2, 1, 3, 1, 3, 0)}, // drawn support: rule 2 -> 3
        {"2/010/03/3/1/3/1/3/00", 39, rec(2, 10, 3, 2, 1, 3, 1, 3, 0)}, // 39 % 20 = 19 -> support
        {"2/010/03/3/1/3/1/3/00", 20, rec(2, 10, 3, 1, 1, 4, 1, 3, 0)}, // 20 % 20 = 0 -> attack
    };
    for (const Case& c : cases) {
        int draws = 0;
        // Installed before the read because the mode is drawn during decoding, and removed again
        // at the end of each case.
        engine::sys::ScopedRandomSource source([&] {
            ++draws;
            return c.draw;
        });
        TESTIS_INFO got = readComputerCode(c.text);
        const TESTIS_INFO& e = c.expect;
        // A fixed mode must not touch the random source, and a drawn one takes exactly one value.
        EXPECT_EQ(draws, c.draw < 0 ? 0 : 1) << c.text;
        EXPECT_EQ(std::vector<int>({got.nClass, got.nStartCnt, got.nTadpoleType, got.nAIMode, got.nAtkType,
                                    got.nTargetRule, got.nGrowCond, got.nCutRule, got.nAIDelay}),
                  std::vector<int>({e.nClass, e.nStartCnt, e.nTadpoleType, e.nAIMode, e.nAtkType, e.nTargetRule,
                                    e.nGrowCond, e.nCutRule, e.nAIDelay}))
            << c.text << " draw " << c.draw;
        // The helper places the base at 700200: 700 * 1136 / 8000 = 99 and 200 * 640 / 4800 = 26,
        // each times ten.
        EXPECT_EQ(got.nX, 990);
        EXPECT_EQ(got.nY, 260);
    }
}

TEST(StageData, BadObjectCodesDecodeAsZeroWithALogLine) {
    for (const char* text : {"abc", "-5", "1e300", "/"}) {
        engine::LogCapture capture;
        // The helper also expects one record in the list, so a bad code still yields a base and is
        // not dropped.
        TESTIS_INFO got = readComputerCode(text);
        EXPECT_EQ(got.nClass, 0) << text;
        // The empty record has mode 3, so 0 shows that the field was written by the decoding.
        EXPECT_EQ(got.nAIMode, 0) << text << ": no decisions";
        // A lone slash has to decode as zero too, but no log line is demanded for it.
        if (std::string(text) != "/") {
            EXPECT_FALSE(capture.lines().empty()) << text;
        }
    }
}

TEST(StageData, PlayerNeutralWallAndHazardCodes) {
    // Player codes hold only class and start count. Their unit type comes from GameInfoMgr, so it
    // is set before the stage is read.
    GameInfoMgr::getInstance()->setTadpoleType(static_cast<TADPOLE_TYPE>(7));
    StageCells stage;
    stage.set(0, 100100, Cell::string("5/030"));
    stage.positions[1] = Cell::number(200200.9); // player positions are decimals, truncated
    // The same code without a slash and as a number: the last three digits are the start count, so
    // 11250 is class 11 with 250.
    stage.objects[1] = Cell::integer(11250);
    // Class 3, neutral count 50, capture count 20 and neutral digit 1.
    stage.set(5, 400240, Cell::string("3/050/020/1"));
    stage.set(11, 700200, Cell::string("11/050/05/1/2/1/3/2/05"));
    stage.set(19, 300300, Cell::integer(2));
    // Read from the right: level 3, copies 2, and the remaining 15 is the delay.
    stage.set(23, 500400, Cell::integer(1523));
    loadStages({stage});
    DefaultData* data = DefaultData::getInstance();
    data->readStageData(0);

    ASSERT_EQ(data->vecUserTestis.size(), 2u);
    const TESTIS_INFO& user = data->vecUserTestis[0];
    // 100100 becomes 140, 130, since 100 * 1136 / 8000 is 14 and 100 * 640 / 4800 is 13. The 7 is
    // the type set at the top of the test.
    EXPECT_EQ(std::vector<int>({user.nX, user.nY, user.nClass, user.nStartCnt, user.nTadpoleType}),
              std::vector<int>({140, 130, 5, 30, 7}));
    EXPECT_EQ(data->vecUserTestis[1].nX, 280);
    EXPECT_EQ(data->vecUserTestis[1].nClass, 11);
    EXPECT_EQ(data->vecUserTestis[1].nStartCnt, 250);

    ASSERT_EQ(data->vecNeutralTestis.size(), 1u);
    const TESTIS_INFO& neutral = data->vecNeutralTestis[0];
    EXPECT_EQ(std::vector<int>({neutral.nX, neutral.nY, neutral.nClass, neutral.nNeutralCnt, neutral.nCaptureCnt,
                                neutral.nNeutralDigit, neutral.nTadpoleType}),
              std::vector<int>({560, 320, 3, 50, 20, 1, TADPOLE_TYPE_NONE}));
    // Every column starts from the empty record: no computer fields on player or neutral bases.
    for (const TESTIS_INFO* info : {&user, &neutral}) {
        // These are the values of an untouched record, so a mode of 3 on a player or neutral base
        // is a default and not a draw.
        EXPECT_EQ(std::vector<int>({info->nAIMode, info->nAtkType, info->nTargetRule, info->nGrowCond,
                                    info->nCutRule, info->nAIDelay}),
                  std::vector<int>({3, 0, 5, 4, 4, 0}));
    }

    ASSERT_EQ(data->vecWallInfo.size(), 1u);
    EXPECT_EQ(std::vector<int>({data->vecWallInfo[0].nX, data->vecWallInfo[0].nY, data->vecWallInfo[0].nLook}),
              std::vector<int>({420, 400, 2}));
    ASSERT_EQ(data->vecEstrogenInfo.size(), 1u);
    const ESTROGEN_INFO& item = data->vecEstrogenInfo[0];
    EXPECT_EQ(std::vector<int>({item.nX, item.nY, item.nDelay, item.nCopies, item.nLevel}),
              std::vector<int>({710, 530, 15, 2, 3}));
}

TEST(StageData, ColumnGroupsHaveFixedBoundariesAndEndAtTheirFirstZero) {
    // Stage 0: every one of the 32 columns holds an object.
    StageCells full;
    for (int cell = 0; cell < 32; ++cell) {
        // Walls (19 to 22) and hazards (23 to 27) are numbers. The rest are text: player codes in
        // 0 to 4, neutral codes in 5 to 10 and computer codes in the remaining columns.
        Cell object = cell >= 19 && cell <= 27 ? Cell::integer(cell <= 22 ? 1 : 111)
                                               : Cell::string(cell < 5 ? "1/010" : cell < 11 ? "1/010/005/0"
                                                                                             : "01/010/01/1/1/1/1/2/00");
        // The x part grows by 20 a column, from 100100 in column 0 to 720100 in column 31. That is
        // at least 20 units after conversion, so no two columns share an x.
        full.set(cell, (100 + 20 * cell) * 1000 + 100, object);
    }
    // Stage 1: player cells 0, 1 and 3 with 2 empty; a camp-2 group whose first cell is empty.
    StageCells gaps;
    gaps.set(0, 100100, Cell::string("1/010"));
    gaps.set(1, 150100, Cell::string("1/010"));
    gaps.set(3, 250100, Cell::string("1/010"));
    // Column 12 is filled while column 11, where its group starts, is empty. Column 16 starts the
    // next group and has to be read all the same.
    gaps.set(12, 700100, Cell::string("01/010/01/1/1/1/1/2/00"));
    gaps.set(16, 700300, Cell::string("01/010/01/1/1/1/1/2/00"));
    loadStages({full, gaps});

    DefaultData* data = DefaultData::getInstance();
    data->readStageData(0);
    // Each column's x is distinct, so the x values tell which columns a list was read from.
    auto xs = [](const auto& list) {
        std::vector<int> values;
        for (const auto& r : list) values.push_back(r.nX);
        return values;
    };
    auto columns = [&](int first, int last) {
        std::vector<int> values;
        for (int cell = first; cell <= last; ++cell) {
            // Runs the same code formula as the sheet through the same conversion, so the two
            // lists differ only if the column ranges do.
            values.push_back(static_cast<int>(GameInfoMgr::getInstance()->getConvertPoint((100 + 20 * cell) * 1000 + 100).x));
        }
        return values;
    };
    EXPECT_EQ(xs(data->vecUserTestis), columns(0, 4));
    EXPECT_EQ(xs(data->vecNeutralTestis), columns(5, 10));
    EXPECT_EQ(xs(data->vecComTestis2), columns(11, 15));
    EXPECT_EQ(xs(data->vecComTestis3), columns(16, 18));
    EXPECT_EQ(xs(data->vecWallInfo), columns(19, 22));
    EXPECT_EQ(xs(data->vecEstrogenInfo), columns(23, 27));
    // The last camp's columns come after the walls and hazards, not next to the other computer
    // camps.
    EXPECT_EQ(xs(data->vecComTestis4), columns(28, 31));

    // All lists are full from stage 0 at this point, so the empty ones below also show that
    // reading a stage clears the previous one.
    data->readStageData(1);
    EXPECT_EQ(data->vecUserTestis.size(), 2u) << "cell 3 follows an empty cell 2 and is not read";
    EXPECT_TRUE(data->vecComTestis2.empty()) << "the group ends at its empty first cell";
    EXPECT_EQ(data->vecComTestis3.size(), 1u);
    EXPECT_TRUE(data->vecNeutralTestis.empty());

    engine::LogCapture capture;
    // 2 is one past the last stage and -1 lies before the first. Doubling 1 << 30 for the row
    // number gives 2^31, which is more than an int holds.
    for (int missing : {2, -1, 1 << 30}) {
        data->readStageData(missing);
        EXPECT_TRUE(data->vecUserTestis.empty() && data->vecComTestis3.empty()) << missing;
    }
}

TEST(StageData, ReselectingTheLoadedStageSkipsTheReadButUsesTheCurrentUnitType) {
    StageCells stage;
    stage.set(0, 100100, Cell::string("5/030"));
    stage.set(11, 700200, Cell::string("2/010/03/3/1/2/1/3/00"));
    // Both stages are the same, so the test works with whichever of them becomes the target.
    loadStages({stage, stage});
    GameInfoMgr* game = GameInfoMgr::getInstance();
    // The singleton may still have a stage selected by an earlier test. Picking the other one
    // makes sure the first selection really reads.
    const int target = game->getCurStage() == 0 ? 1 : 0;
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(4));
    engine::LogCapture capture;
    {
        // 13 draws support and the 7 used for the second selection would draw attack, so a
        // repeated read would change the mode.
        engine::sys::ScopedRandomSource source([] { return 13; });
        game->setStageInfo(target);
    }
    EXPECT_EQ(game->getCurStage(), target);
    // Kept before the second selection for comparison. at(0) throws if the list is empty, where
    // [0] would be undefined.
    const int drawnMode = DefaultData::getInstance()->vecComTestis2.at(0).nAIMode;
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(9)); // an evolution between two plays
    {
        engine::sys::ScopedRandomSource source([] { return 7; });
        game->setStageInfo(target);
    }
    // The capture spans both selections, so a count of one means the second found its stage
    // already loaded.
    EXPECT_EQ(capture.count("readStageData 58"), 1u) << "the second selection reads nothing";
    // The unit type is applied to the player bases on every selection, even when the read is
    // skipped, so the 4 from the first one is replaced.
    EXPECT_EQ(DefaultData::getInstance()->vecUserTestis.at(0).nTadpoleType, 9);
    EXPECT_EQ(DefaultData::getInstance()->vecComTestis2.at(0).nAIMode, drawnMode) << "the drawn mode is kept";
}

} // namespace
