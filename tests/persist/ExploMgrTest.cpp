// Stamina on a real database file under a fixed clock: the hourly refill, spending, stored values
// out of range, and the find of a successful exploration with scripted draws.
#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <fstream>
#include <iterator>

#include "PersistFixture.h"
#include "core/DefaultData.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"

namespace {

using qmtest::PersistTest;
using qmtest::RawDatabase;

// A UTC time (local time is made UTC for these tests), 30 minutes into the hour.
std::time_t at(int year, int month, int day, int hour) {
    // std::tm counts years from 1900 and months from 0, so at(2026, 3, 15, 12) becomes year 126,
    // month 2. Those are the numbers the stored rows use for the same moment.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = 30;
    // timegm reads the fields as UTC whatever the machine's time zone, which matches the UTC local
    // time switched on in SetUp.
    return timegm(&t);
}

// The whole file as raw bytes, so that two snapshots can show whether anything at all was written.
// A file that cannot be opened gives an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ExploMgrTest : public PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        // With local time equal to UTC, the hour passed to at() is the hour found in the stored
        // stamp. TearDown switches it back because the setting outlives the test.
        engine::sys::setUtcLocalTime(true);
        ASSERT_TRUE(db()->initSQLite3Manager());
    }
    void TearDown() override {
        engine::sys::setUtcLocalTime(false);
        PersistTest::TearDown();
    }
    static ExploMgr* explo() { return ExploMgr::getInstance(); }
    // Writes the row through a separate connection, then has the manager load it, so memory and
    // file agree before the test acts. The UPDATE has no WHERE and changes every row of Explo.
    void storeRow(int stamina, int y, int m, int d, int h) {
        RawDatabase raw(dbPath());
        raw.exec("UPDATE Explo SET Stamina = " + std::to_string(stamina) + ", StaminaDateY = " + std::to_string(y) +
                 ", StaminaDateM = " + std::to_string(m) + ", StaminaDateD = " + std::to_string(d) +
                 ", StaminaDateH = " + std::to_string(h) + ";");
        db()->LoadExploData();
    }
    // Reads the file through its own connection, so it shows what was really stored and not what
    // ExploMgr holds in memory.
    std::string row() {
        RawDatabase raw(dbPath());
        return raw.value("SELECT Stamina, StaminaDateY, StaminaDateM, StaminaDateD, StaminaDateH FROM Explo;");
    }
};

TEST_F(ExploMgrTest, RefillComparesTheStampFieldByField) {
    struct Case {
        const char* what;
        int stamina, y, m, d, h; // the stored row (year since 1900, month 0-11)
        std::time_t now;
        bool refills;
    };
    // A refill needs one field of the clock to be greater than the same field of the stamp. Stamp
    // 1 March 10h against 31 January 23h refills because day 31 > 1, although the date is earlier;
    // 20h against 19h on one day does not. The month 12 and hour 24 rows carry year 200, so no
    // clock field is greater and only the range check can refill them.
    const Case cases[] = {
        {"fresh install", 5, 0, 0, 0, 0, at(2026, 3, 15, 12), true},
        {"same hour, stamina spent", 2, 126, 2, 15, 12, at(2026, 3, 15, 12), false},
        {"next hour, already full", 5, 126, 2, 15, 12, at(2026, 3, 15, 13), true},
        {"clock set back an hour", 1, 126, 2, 15, 20, at(2026, 3, 15, 19), false},
        {"clock set back to the 31st before", 0, 126, 2, 1, 10, at(2026, 1, 31, 23), true},
        {"a new year at midnight", 0, 126, 11, 31, 23, at(2027, 1, 1, 0), true},
        {"month 12 is no month", 1, 200, 12, 31, 23, at(2026, 3, 15, 12), true},
        {"hour 24 is no hour", 1, 200, 11, 31, 24, at(2026, 3, 15, 12), true},
        {"day 0 is no day", 1, 200, 11, 0, 23, at(2026, 3, 15, 12), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeRow(c.stamina, c.y, c.m, c.d, c.h);
        // Taken after storeRow, so a difference later can only come from chkStamina.
        const std::string before = fileBytes(dbPath());
        engine::sys::ScopedClock clock([&]() { return c.now; });
        EXPECT_EQ(explo()->chkStamina(), c.refills);
        // A refill also moves the stamp to the current hour, even when stamina was already 5.
        if (c.refills) {
            const std::tm now = engine::sys::localtime(c.now);
            const std::string expected = "5|" + std::to_string(now.tm_year) + "|" + std::to_string(now.tm_mon) + "|" +
                                         std::to_string(now.tm_mday) + "|" + std::to_string(now.tm_hour);
            EXPECT_EQ(row(), expected);
            EXPECT_EQ(explo()->getStamina(), 5);
            EXPECT_EQ(explo()->getStaminaDateH(), now.tm_hour);
        } else {
            EXPECT_EQ(fileBytes(dbPath()), before); // nothing written
            EXPECT_EQ(explo()->getStamina(), c.stamina);
        }
    }
}

TEST_F(ExploMgrTest, SpendingNeverGoesBelowZeroAndIsStoredAtOnce) {
    // A cost above the stock leaves 0 (2 - 3 gives 0, not -1), and a negative cost must not add
    // stamina: 3 with cost -4 stays 3.
    const struct {
        int have, cost, left;
    } cases[] = {{5, 1, 4}, {2, 3, 0}, {2, 2, 0}, {0, 1, 0}, {3, -4, 3}, {3, 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cost << " of " << c.have);
        storeRow(c.have, 126, 2, 15, 12);
        explo()->spendStamina(c.cost);
        EXPECT_EQ(explo()->getStamina(), c.left);
        // The stamp keeps its hour: spending must not shift the moment of the next refill.
        EXPECT_EQ(row(), std::to_string(c.left) + "|126|2|15|12");
    }
}

TEST_F(ExploMgrTest, StoredAndRestoredStaminaOutsideZeroToFiveIsClamped) {
    // The capture has to exist before storeRow, because the message is logged while the row is
    // loaded.
    engine::LogCapture log;
    storeRow(9, 126, 2, 15, 12);
    EXPECT_EQ(explo()->getStamina(), 5);
    storeRow(-3, 126, 2, 15, 12);
    EXPECT_EQ(explo()->getStamina(), 0);
    EXPECT_TRUE(log.contains("stamina 9 from the Explo row is out of range"));
    // The second way in: values handed over directly instead of read from the row. Here the
    // clamped value must reach the file too, so 77 is stored as 5.
    GameInfoMgr::getInstance()->setExploData(77, 126, 2, 15, 12);
    EXPECT_EQ(explo()->getStamina(), 5);
    EXPECT_EQ(row(), "5|126|2|15|12");
}

// Swaps the search areas for twelve made-up rows with known ranges. The table and the world state
// live in singletons, so both are saved first and put back afterwards.
class ExploFindTest : public ExploMgrTest {
protected:
    void SetUp() override {
        ExploMgrTest::SetUp();
        m_saved = DefaultData::getInstance()->vecSearchAreaInfo;
        m_savedState = WorldMapMgr::getInstance()->getCurWorldState();
        std::vector<SEARCH_AREA_INFO> rows(12);
        // Row i has ten DNA amounts, 100 + i to 109 + i, and five broccoli amounts, 10 + i to 14 +
        // i. The different spans show which range an amount was taken from.
        for (int i = 0; i < 12; ++i) {
            rows[static_cast<size_t>(i)].nDnaMin = 100 + i;
            rows[static_cast<size_t>(i)].nDnaMax = 109 + i;
            rows[static_cast<size_t>(i)].nBroccoliMin = 10 + i;
            rows[static_cast<size_t>(i)].nBroccoliMax = 14 + i;
        }
        rows[5].nDnaMin = rows[5].nDnaMax = 70;           // a single amount
        rows[6].nBroccoliMin = 30; // backwards
        rows[6].nBroccoliMax = 20;
        DefaultData::getInstance()->vecSearchAreaInfo = rows;
    }
    void TearDown() override {
        DefaultData::getInstance()->vecSearchAreaInfo = m_saved;
        WorldMapMgr::getInstance()->setCurWorldState(m_savedState);
        ExploMgrTest::TearDown();
    }
    std::vector<SEARCH_AREA_INFO> m_saved;
    WORLD_STATE m_savedState = WORLD_STATE();
};

TEST_F(ExploFindTest, KindThenAmountCreditedAndSavedBeforeThePopUpIsTold) {
    struct Case {
        int continent, kindDraw, amountDraw;
        int dna, bro; // found
    };
    // The first draw modulo 100 picks the kind: below 50 is DNA, otherwise broccoli. The second,
    // modulo the size of the range, is added to the minimum: 149 gives 49, so DNA, and 19 % 10 = 9
    // gives 109. A backwards range gives its minimum, 30. Continent 12 has no row and finds
    // nothing.
    const Case cases[] = {
        {0, 49, 3, 103, 0},   {0, 50, 3, 0, 13},     {0, 149, 19, 109, 0}, {0, 99, 5, 0, 10},
        {5, 0, 12345, 70, 0}, {6, 77, 12345, 0, 30}, {11, 12, 10, 111, 0}, {12, 60, 5, 0, 0},
    };
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "continent " << c.continent << ", draws " << c.kindDraw << ", "
                                        << c.amountDraw);
        WorldMapMgr::getInstance()->setCurWorldState(static_cast<WORLD_STATE>(c.continent));
        game->setBroccoli(1000);
        game->setDna(2000);
        game->setGetDna(555); // an earlier find left unacknowledged
        game->setGetBroccoli(444);
        // Handed out in this order, kind first and amount second.
        std::deque<int> draws{c.kindDraw, c.amountDraw};
        engine::sys::ScopedRandomSource source([&]() {
            const int v = draws.front();
            draws.pop_front();
            return v;
        });
        explo()->resultExplo(false);
        // Both draws are used up in every case, even for continent 12 where nothing is found.
        EXPECT_TRUE(draws.empty());
        // The find replaces the old 555 and 444 and is not added to them; the kind that was not
        // found becomes 0.
        EXPECT_EQ(game->getGetDna(), c.dna);
        EXPECT_EQ(game->getGetBroccoli(), c.bro);
        // The totals are read from the file straight after resultExplo, with no separate save call
        // by the test.
        RawDatabase raw(dbPath());
        EXPECT_EQ(raw.value("SELECT Bro, Dna FROM GameData;"),
                  std::to_string(1000 + c.bro) + "|" + std::to_string(2000 + c.dna));
    }
}

} // namespace
