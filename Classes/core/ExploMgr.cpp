// The stamina singleton: the hourly refill, spending and the find of a successful exploration.
#include "core/ExploMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/SQLite3Manager.h"
#include "core/WorldMapMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/SystemSeam.h"

ExploMgr* ExploMgr::getInstance() {
    static ExploMgr instance;
    return &instance;
}

// A stored 9 becomes 5 and a stored -2 becomes 0; `where` serves only the log line.
int ExploMgr::clampStamina(int value, const char* where) {
    if (value >= 0 && value <= kMaxStamina) {
        return value;
    }
    const int clamped = std::clamp(value, 0, kMaxStamina);
    engine::log("ExploMgr: stamina %d from %s is out of range, %d kept", value, where, clamped);
    return clamped;
}

// The stamp uses the units of std::tm (years since 1900, months from 0), so its fields compare
// directly with the local time.
bool ExploMgr::chkStamina() {
    const std::tm now = engine::sys::localtime(engine::sys::time());
    // A stamp that is no date (a damaged row or restore) would otherwise hold the refill back for
    // good when its fields sit above any real time.
    const bool stampValid = getStaminaDateM() >= 0 && getStaminaDateM() <= 11 && getStaminaDateD() >= 1 &&
                            getStaminaDateD() <= 31 && getStaminaDateH() >= 0 && getStaminaDateH() <= 23;
    // One larger field is enough. From 31 January 23h to 1 February 0h the day and hour fall, but
    // the month rises, so it counts as later.
    const bool later = getStaminaDateY() < now.tm_year || getStaminaDateM() < now.tm_mon ||
                       getStaminaDateD() < now.tm_mday || getStaminaDateH() < now.tm_hour;
    // An all-zero stamp fails the validity test through its day 0 and refills as well; this flag
    // only keeps the log line away.
    const bool firstRun = getStaminaDateY() == 0 && getStaminaDateM() == 0 && getStaminaDateD() == 0 &&
                          getStaminaDateH() == 0;
    if (!stampValid && !firstRun) {
        engine::log("ExploMgr: stamp %d-%d-%d %dh is no date; stamina refills", getStaminaDateY(),
                    getStaminaDateM(), getStaminaDateD(), getStaminaDateH());
    }
    if (!later && stampValid) {
        return false;
    }
    // Sets the full amount whatever was left, so several missed hours give no more than one.
    setStamina(kMaxStamina);
    // Stamping the current hour makes further calls within that hour return false.
    setStaminaDateY(now.tm_year);
    setStaminaDateM(now.tm_mon);
    setStaminaDateD(now.tm_mday);
    setStaminaDateH(now.tm_hour);
    // The write has to come before the load, which would otherwise bring back the old row.
    SQLite3Manager::getInstance()->UpdateExploData();
    SQLite3Manager::getInstance()->LoadExploData();
    return true;
}

void ExploMgr::takeStamina(int n) {
    if (n < 0) {
        engine::log("ExploMgr: a stamina cost of %d counts 0", n);
        n = 0;
    }
    // With 3 left, a cost of 5 leaves 0.
    setStamina(std::max(0, getStamina() - n));
}

void ExploMgr::spendStamina(int n) {
    takeStamina(n);
    SQLite3Manager::getInstance()->UpdateExploData();
    SQLite3Manager::getInstance()->LoadExploData();
}

namespace {

// min + roll % (max - min + 1), in 64 bits; a maximum below the minimum finds the minimum.
int rolledAmount(int minimum, int maximum, int roll) {
    // Caught before the division, because a maximum one below the minimum would make the span 0.
    if (maximum < minimum) {
        engine::log("ExploMgr: find range %d-%d runs backwards, %d found", minimum, maximum, minimum);
        return minimum;
    }
    // For 2 to 5 the span is 4, so a roll of 11 gives 2 + 3 = 5. In int, a range from 0 to INT_MAX
    // would overflow here.
    const std::int64_t span = static_cast<std::int64_t>(maximum) - minimum + 1;
    return static_cast<int>(minimum + static_cast<std::int64_t>(roll) % span);
}

} // namespace

// Credits first and saves afterwards, so the saved game data includes the find.
void ExploMgr::resultExplo(bool /*paidWithGold*/) {
    creditFind();
    GameInfoMgr::getInstance()->updateGameData();
}

void ExploMgr::creditFind() {
    // Both rolls are drawn before anything is looked up, the kind first, so each call uses exactly
    // two random numbers.
    const int kindRoll = engine::sys::rand() % 100;
    const int amountRoll = engine::sys::rand();

    const int row = static_cast<int>(WorldMapMgr::getInstance()->getCurWorldState());
    const std::vector<SEARCH_AREA_INFO>& rows = DefaultData::getInstance()->vecSearchAreaInfo;
    SEARCH_AREA_INFO info;
    // The size is tested besides the constant because the table is empty until DefaultData has
    // been initialised.
    if (row >= 0 && row < DefaultData::kContinentRows && static_cast<size_t>(row) < rows.size()) {
        info = rows[static_cast<size_t>(row)];
    } else {
        engine::log("ExploMgr: no exploration row %d (of %zu); nothing to find", row, rows.size());
    }

    GameInfoMgr* game = GameInfoMgr::getInstance();
    // Rolls 50 to 99 find broccoli and 0 to 49 find DNA, an even split.
    if (kindRoll > 49) {
        const int amount = rolledAmount(info.nBroccoliMin, info.nBroccoliMax, amountRoll);
        game->changeBro(amount);
        game->setGetBroccoli(amount);
        // The other amount is for display only; an unacknowledged earlier find must not show again.
        game->setGetDna(0);
    } else {
        const int amount = rolledAmount(info.nDnaMin, info.nDnaMax, amountRoll);
        game->changeDna(amount);
        game->setGetDna(amount);
        game->setGetBroccoli(0);
    }
}
