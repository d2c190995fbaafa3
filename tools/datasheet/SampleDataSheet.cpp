// The sample pack's balancing data and campaign: every worksheet the game reads, 248 stages whose
// difficulty grows from the tutorial continent to the last one. Deterministic: no clock, no rand.
#include "SampleDataSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace datasheet {
namespace {

// Maximum unit count of base classes 1 to 11.
constexpr int kClassMax[11] = {20, 30, 40, 50, 60, 80, 100, 120, 150, 200, 250};

std::string pad(int value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// A tiny reproducible generator (splitmix64) so each stage's layout depends only on its index.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : m_state(seed * 0x2545F4914F6CDD1Dull + 0x9E3779B97F4A7C15ull) {}
    int range(int low, int high) { // inclusive
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return low + static_cast<int>(z % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::uint64_t m_state; // generator state
};

struct GridPoint {
    int x; // 0..799
    int y; // 0..479
};

// Places points on the 800 x 480 grid inside a band of x, keeping a distance from every point
// already placed; gives up on a point after many tries rather than crowding the field.
class Field {
public:
    explicit Field(Dice& dice) : m_dice(dice) {}
    bool place(int minX, int maxX, int minDistance, GridPoint& out) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            GridPoint p{m_dice.range(minX, maxX) / 10 * 10, m_dice.range(70, 400) / 10 * 10};
            bool clear = std::all_of(m_points.begin(), m_points.end(), [&](const GridPoint& q) {
                int dx = p.x - q.x, dy = p.y - q.y;
                return dx * dx + dy * dy >= minDistance * minDistance;
            });
            if (clear) {
                m_points.push_back(p);
                out = p;
                return true;
            }
        }
        return false;
    }

private:
    Dice& m_dice;                   // layout randomness of this stage
    std::vector<GridPoint> m_points; // everything placed so far
};

int positionCode(GridPoint p) { return p.x * 1000 + p.y; }

// One stage's two rows: positions and object codes, in the column groups the game reads.
struct StageRows {
    std::vector<Cell> positions = std::vector<Cell>(32, Cell::empty());
    std::vector<Cell> objects = std::vector<Cell>(32, Cell::empty());
};

struct StageDesign {
    int users;
    int neutrals;
    int camps[3]; // bases of computer camps 2, 3, 4
    int walls;
    int hazards;
};

StageDesign designFor(int stage, int continent, int local) {
    if (continent == 0) {
        // The tutorial: one rival base, then a neutral, then a second rival for the focused attack.
        static const StageDesign tutorial[5] = {
            {1, 0, {1, 0, 0}, 0, 0}, {1, 1, {1, 0, 0}, 0, 0}, {2, 1, {2, 0, 0}, 0, 0},
            {2, 2, {2, 0, 0}, 0, 0}, {2, 3, {2, 0, 0}, 0, 0},
        };
        return tutorial[local];
    }
    Dice dice(static_cast<std::uint64_t>(stage) * 7919u + 17u);
    const double t = stage / 247.0;
    StageDesign d{};
    d.users = std::min(5, 2 + dice.range(0, 1) + continent / 4);
    d.neutrals = std::min(6, dice.range(1, 2) + static_cast<int>(t * 4.5));
    // At most three bases of camp 2, so the later camps find room on the right of the field.
    d.camps[0] = std::min(3, 1 + static_cast<int>(t * 2.0) + dice.range(0, 1));
    d.camps[1] = continent >= 3 && local % 3 != 0 ? std::min(3, 1 + static_cast<int>(t * 2.5)) : 0;
    d.camps[2] = continent >= 7 && local % 2 == 1 ? std::min(4, 1 + static_cast<int>(t * 3.0)) : 0;
    d.walls = continent >= 2 ? std::min(4, dice.range(0, 1) + (continent - 2) / 3) : 0;
    d.hazards = continent >= 4 ? std::min(5, dice.range(0, 1) + (continent - 4) / 2) : 0;
    return d;
}

StageRows buildStage(int stage, int continent, int local) {
    StageRows rows;
    const StageDesign design = designFor(stage, continent, local);
    Dice dice(static_cast<std::uint64_t>(stage) * 104729u + 3u);
    Field field(dice);
    const double t = stage / 247.0;
    auto setCell = [&](int cell, GridPoint p, std::string objectText) {
        rows.positions[cell] = Cell::integer(positionCode(p));
        rows.objects[cell] = Cell::string(std::move(objectText));
    };
    auto setNumberCell = [&](int cell, GridPoint p, long long code) {
        rows.positions[cell] = Cell::integer(positionCode(p));
        rows.objects[cell] = Cell::integer(code);
    };
    GridPoint p{};

    // Player bases on the left; a little stronger than the rivals on the first stages, and
    // growing with the campaign so that a player who never evolved can still win the last stages
    // (lines cost their sender nothing, so bases and their lines are what a camp fights with).
    // Some late stages whose draw crowds the player's side gave the campaign bot, still at an early
    // unit type there, no way through even on retries; their player bases are a class larger and
    // start with more units.
    static const int kEased[] = {186, 187, 202, 208, 211, 213, 218, 227, 232, 239, 240, 242};
    const bool eased = std::find(std::begin(kEased), std::end(kEased), stage) != std::end(kEased);
    for (int i = 0; i < design.users && field.place(60, 260, 120, p); ++i) {
        int cls = std::min(11, 3 + static_cast<int>(t * 6) + (i == 0 ? 1 : 0) + (eased ? 1 : 0));
        int start = std::min(kClassMax[cls - 1], continent == 0 ? 20 : 25 + static_cast<int>(t * 55) + (eased ? 40 : 0));
        setCell(0 + i, p, std::to_string(cls) + "/" + pad(start, 3));
    }
    // Neutral bases in the middle: threshold and capture count grow along the campaign.
    for (int i = 0; i < design.neutrals && field.place(250, 550, 110, p); ++i) {
        int cls = std::min(11, 2 + dice.range(0, 2) + static_cast<int>(t * 5));
        int threshold = std::min(kClassMax[cls - 1], 10 + dice.range(0, 10) + static_cast<int>(t * 40));
        int capture = std::max(1, threshold / 3);
        setCell(5 + i, p, std::to_string(cls) + "/" + pad(threshold, 3) + "/" + pad(capture, 3) + "/" + std::to_string(i % 10));
    }
    // Computer camps on the right: camp 2 from the start, camps 3 and 4 later in the campaign. The
    // rivals' unit type climbs slowly (to 11): every type above the player's multiplies what each
    // of their lines deals, and the player's own type is whatever evolution has reached.
    static const int kCampFirstCell[3] = {11, 16, 28};
    for (int camp = 0; camp < 3; ++camp) {
        for (int i = 0; i < design.camps[camp] && field.place(520, 740, 110, p); ++i) {
            int cls = std::min(11, 1 + static_cast<int>(t * 9) + dice.range(0, 1) + (camp > 0 ? 1 : 0));
            int start = std::min(kClassMax[cls - 1], 5 + static_cast<int>(t * 35) + dice.range(0, 5));
            int unitType = std::min(45, 1 + static_cast<int>(t * 10));
            int mode = continent == 0 ? 2 : dice.range(1, 3); // the tutorial's rivals only gather
            int attack = continent >= 3 && dice.range(0, 3) == 0 ? 2 : 1;
            int rule = dice.range(1, 4);
            int growth = continent == 0 ? 3 : dice.range(1, 3);
            int cut = dice.range(2, 3);
            int delay = std::max(0, 10 - static_cast<int>(t * 10)) + (continent == 0 ? 10 : 0);
            std::string code = pad(cls, 2) + "/" + pad(start, 3) + "/" + pad(unitType, 2) + "/" + std::to_string(mode) +
                               "/" + std::to_string(attack) + "/" + std::to_string(rule) + "/" + std::to_string(growth) +
                               "/" + std::to_string(cut) + "/" + pad(delay, 2);
            setCell(kCampFirstCell[camp] + i, p, code);
        }
    }
    // Walls between the camps, hazard items from the right half.
    for (int i = 0; i < design.walls && field.place(280, 520, 90, p); ++i) setNumberCell(19 + i, p, 1 + (i % 2));
    for (int i = 0; i < design.hazards && field.place(450, 700, 60, p); ++i) {
        int delay = 10 + dice.range(0, 20) + 10 * i;
        int copies = 1 + std::min(2, static_cast<int>(t * 3));
        int level = std::min(6, 1 + static_cast<int>(t * 6));
        setNumberCell(23 + i, p, delay * 100 + copies * 10 + level);
    }
    return rows;
}

void addStageSheets(Workbook& book) {
    Sheet& stages = book.addSheet("Stage_Data");
    Sheet consume;
    consume.name = "StageConsume";
    int stage = 0;
    for (int continent = 0; continent < kContinentCount; ++continent) {
        for (int local = 0; local < kStagesPerContinent[continent]; ++local, ++stage) {
            StageRows rows = buildStage(stage, continent, local);
            for (std::vector<Cell>* cells : {&rows.positions, &rows.objects}) {
                // Trailing empty cells carry nothing; the ones between groups must stay.
                while (!cells->empty() && cells->back().type == Cell::Type::Empty) cells->pop_back();
                stages.rows.push_back(Row{*cells});
            }

            const double t = stage / 247.0;
            int star3 = 40 + static_cast<int>(t * 140);
            int star2 = star3 * 3 / 2;
            int star1 = star3 * 9 / 4;
            int gold3 = 100 + stage * 12;
            Row& row = consume.addRow();
            row.num(stage)
                .num(continent == 0 ? 0 : 1 + stage / 25) // broccoli cost
                .num(star1 + 60)                          // length of the battle clock bar
                .num(star3).num(gold3)
                .num(star2).num(gold3 * 7 / 10)
                .num(star1).num(gold3 / 2)
                .num(continent)
                .num(gold3 / 5);
        }
    }
    book.sheets.push_back(std::move(consume));
}

void addBalanceSheets(Workbook& book) {
    Sheet& classes = book.addSheet("TestisClass");
    for (int row = 0; row < 11; ++row) classes.addRow().num(11 - row).num(kClassMax[10 - row]);

    // Shapes 1 to 6: grow and shrink thresholds, lines, production time, a spare value, damage rate.
    static const int kGrow[6] = {0, 10, 25, 45, 70, 100};
    static const int kShrink[6] = {0, 8, 20, 38, 60, 88};
    static const int kLines[6] = {1, 1, 2, 2, 3, 3};
    Sheet& ability = book.addSheet("TestisAbility");
    for (int s = 0; s < 6; ++s) {
        ability.addRow().num(s + 1).num(kGrow[s]).num(kShrink[s]).num(kLines[s]).real(1.2 - 0.1 * s).real(1.0).real(1.0 + 0.1 * s);
    }

    Sheet& estrogen = book.addSheet("Estrogen");
    for (int level = 1; level <= 6; ++level) {
        // Units lost, poison seconds, drift (under a point a frame, so a finger can catch it), taps 1 to 3.
        estrogen.addRow().num(level).num(5 * level).num(2 + level).real(0.3 + 0.1 * level).num(1 + (level - 1) % 3);
    }

    Sheet& sperm = book.addSheet("SpermClass");
    Sheet& eSperm = book.addSheet("e_SpermClass");
    for (int type = 1; type <= 45; ++type) {
        const double u = (type - 1) / 44.0;
        Row& row = sperm.addRow();
        row.num(type).text("Class " + std::to_string(type));
        row.real(0.01 * type)          // production add-on
            .real(60.0 + type)         // speed
            .real(0.5 - 0.2 * u)       // line emission interval
            .real(1.0 + 2.0 * u)       // line damage
            .real(0.1 + 0.3 * u)       // computer group fraction (send levels 1 to 4)
            .real(1.0 + 1.5 * u)       // group damage
            .real(0.0)
            .real(1.0 + 1.0 * u);      // assist amount
        row.num(10 + 2 * type).num(10 + type).num(10 + 3 * type).num(10 + type);

        Row& eRow = eSperm.addRow();
        eRow.num(type).text("Class " + std::to_string(type));
        eRow.real(0.01 * type).real(60.0 + type).real(1.0 + 2.0 * u).real(0.1 + 0.3 * u).real(1.0 + 1.5 * u).real(0.0);
        eRow.num(10 + 2 * type).num(10 + type).num(10 + 3 * type).num(10 + type);
    }

    // Row t: the attempt to evolve from unit type t (row 0 is read by nothing).
    Sheet& evolution = book.addSheet("Evolution");
    for (int t = 0; t < 45; ++t) {
        Row& row = evolution.addRow();
        row.num(t);
        const double perSlot = 0.30 - 0.005 * t;
        for (int slots = 1; slots <= 8; ++slots) row.real(std::min(1.0, std::round(slots * perSlot * 1000) / 1000));
        row.num(2 + t).num(10 + 5 * t);
    }

    Sheet& tribute = book.addSheet("Tribute");
    for (int w = 0; w < kContinentCount; ++w) {
        const int stars = 3 * kStagesPerContinent[w];
        const int gold = 200 + 150 * w;
        Row& row = tribute.addRow();
        row.num(w).num(w).num(9).num(21);
        row.num(stars).num(0).num(gold * 4);
        row.num(stars * 2 / 3).num(0).num(gold * 3);
        row.num(stars / 3).num(0).num(gold * 2);
        row.num(0).num(0).num(gold);
    }

    Sheet& search = book.addSheet("SearchArea");
    for (int w = 0; w < kContinentCount; ++w) {
        search.addRow()
            .num(w).num(w).num(1).num(500 + 500 * w)
            .real(0.9).real(0.6)
            .num(5 + 5 * w).num(15 + 10 * w)
            .num(0).num(0)
            .num(2 + w).num(6 + 2 * w);
    }
}

} // namespace

Workbook buildSampleWorkbook() {
    Workbook book;
    addStageSheets(book);
    addBalanceSheets(book);
    return book;
}

} // namespace datasheet
