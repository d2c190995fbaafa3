// Feeds arbitrary bytes to the data-sheet reader and runs every table reader, the stage costs and the
// stage decoding over them, as the start-up and a battle's set-up do; then reads every sheet by
// position, cached and uncached (rows and cells placed by ss:Index and ss:MergeAcross), and stops
// when the two lookups disagree.
#include "core/CXmlData.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

void readEverySheet(const std::uint8_t* data, std::size_t size) {
    CXmlData xml(data, size);
    std::vector<std::pair<std::string, xmlNode*>> sheets(xml.getWorkSheets().begin(), xml.getWorkSheets().end());
    for (const auto& [name, sheet] : sheets) {
        xml.setWorkSheetCashing(name);
        // Rows may be claimed up to the format's million; the first few thousand positions are enough.
        const int rows = std::min(xml.getCachedRowSize(), 4096);
        for (int row = 0; row < rows; ++row) {
            const int cells = std::min(xml.getCachedValueSize(row), 256);
            // The uncached lookups walk the sheet, so they are compared on its first rows only.
            std::vector<xmlNode*> byColumn;
            if (row < 32) {
                byColumn = CXmlData::getCells(CXmlData::getRow(sheet, row));
                if (static_cast<int>(byColumn.size()) != xml.getCachedValueSize(row)) std::abort();
            }
            for (int cell = 0; cell < cells; ++cell) {
                const std::string text = xml.getCachedValue(row, cell);
                if (row < 32 && CXmlData::getCellText(byColumn[static_cast<std::size_t>(cell)]) != text) std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogSink quiet = engine::setLogSink([](std::string_view) {});
    DefaultData* tables = DefaultData::getInstance();
    tables->initDefaultData(std::make_unique<CXmlData>(data, size));
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (int stage : {0, 1, 5, 247}) {
        tables->readStageConsume(stage);
        tables->readStageData(stage);
        for (const TESTIS_INFO& base : tables->vecUserTestis) {
            game->getMaxTestis(static_cast<TESTIS_CLASS>(base.nClass));
            game->getTestisStat(game->getTestisShape(base.nStartCnt));
            game->getTadpoleStat(static_cast<TADPOLE_TYPE>(base.nTadpoleType));
        }
    }
    readEverySheet(data, size);
    return 0;
}
