// The stamina singleton.
#include "ExploMgr.h"

ExploMgr* ExploMgr::getInstance() {
    static ExploMgr instance;
    return &instance;
}
