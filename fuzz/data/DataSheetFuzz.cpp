// Feeds arbitrary bytes to the data-sheet reader and runs every table reader, the stage costs and the
// stage decoding over them, as the start-up and a battle's set-up do.
#include "core/CXmlData.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "engine/base/Log.h"

#include <cstdint>
#include <memory>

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
    return 0;
}
