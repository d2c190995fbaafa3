// The sample pack's data sheet: the balancing tables and the whole campaign.
#pragma once

#include "DataSheetWriter.h"

namespace datasheet {

constexpr int kContinentCount = 12;
// Stages of each continent in campaign order: the tutorial, ten continents of the world, the last one.
constexpr int kStagesPerContinent[kContinentCount] = {5, 16, 20, 20, 20, 20, 24, 25, 24, 20, 24, 30};
constexpr int kStageCount = 248;

// Builds the workbook of "Data/QMD_Data.xml"; the same workbook on every call.
Workbook buildSampleWorkbook();

} // namespace datasheet
