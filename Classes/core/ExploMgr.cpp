// The stamina singleton.
#include "core/ExploMgr.h"

ExploMgr* ExploMgr::getInstance() {
    static ExploMgr instance;
    return &instance;
}
