// Shared set-up of the battle pop-up suites: a data sheet with one hand-set cost row for every
// stage (limits 30/60/90 s, gold 300/200/100, [9] = 10) and unit rows whose group fraction the
// test chooses.
#pragma once

#include <gtest/gtest.h>

#include "DataSheetWriter.h"
#include "core/CXmlData.h"
#include "core/DefaultData.h"
#include "core/GameTypes.h"
#include "core/WorldMapMgr.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace resulttest {

// The cost row every stage gets unless the test gives one of its own.
inline STAGE_CONSUME standardConsume() {
    STAGE_CONSUME consume;
    const int cells[10] = {2, 120, 30, 300, 60, 200, 90, 100, 0, 10};
    for (int i = 0; i < 10; ++i) consume[i] = cells[i];
    return consume;
}

// Loads a sheet with `consume` as every stage's cost row (stage 4's too) and 45 unit rows whose
// fifth float is `groupFraction(type)`.
template <typename Fraction>
void loadSheet(const STAGE_CONSUME& consume, Fraction groupFraction) {
    datasheet::Workbook book;
    datasheet::Sheet& sheet = book.addSheet("StageConsume");
    for (int s = 0; s < WORLD_STAGE_COUNT; ++s) {
        datasheet::Row& row = sheet.addRow();
        row.num(s);
        for (int i = 0; i < 10; ++i) row.num(consume[i]);
    }
    datasheet::Sheet& sperm = book.addSheet("SpermClass");
    for (int type = 1; type <= 45; ++type) {
        datasheet::Row& row = sperm.addRow();
        row.num(type).text("Class");
        const double f = groupFraction(type);
        row.real(0.0).real(60.0).real(0.5).real(1.0);
        if (f != f) {
            row.text("nan");
        } else {
            row.real(f);
        }
        row.real(1.0).real(0.0).real(1.0).num(1).num(1).num(1).num(1);
    }
    const std::string xml = book.toXml(false);
    DefaultData::getInstance()->initDefaultData(
        std::make_unique<CXmlData>(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
}

inline void loadStandardSheet() {
    loadSheet(standardConsume(), [](int) { return 0.2; });
}

} // namespace resulttest
