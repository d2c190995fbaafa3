// Fuzz target: the interface text table reader and the formatter of every text it yields.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/LanguageMgr.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    LanguageMgr* mgr = LanguageMgr::getInstance();
    if (!mgr->setUIStrData(data, size)) {
        return 0;
    }
    // Every text of the table, unformatted and formatted both ways.
    const int last = LanguageMgr::kFirstTableId + mgr->getRowCount();
    for (int id = LanguageMgr::kFirstTableId - 1; id <= last; ++id) {
        for (int column = 0; column < LanguageMgr::kColumnCount; ++column) {
            mgr->getUIStr(column, id, 0, 0, 0);
            mgr->getUIStr(column, id, -7, 0, 0);
            mgr->getUIStr(column, id, 123456, -2147483647 - 1, 2);
        }
    }
    return 0;
}
