// The build constants of this edition.
#include "java/BuildManager.h"

#include "engine/base/Log.h"

// Holds the edition's constants in one static instance; until setMarketState runs, the texts are
// empty and the market state is 0.
BuildManager* BuildManager::getInstance() {
    static BuildManager instance;
    return &instance;
}

void BuildManager::setMarketState() {
    m_strVersion = "1.0.0";
    m_strClassPath = "qv/Fernhollow/Quillmarch";
    m_strStoreUrl = "https://play.google.com/store/apps/details?id=qv.Fernhollow.Quillmarch";
    m_nMarketState = 2;
    engine::log("===== Market : Google_Ex =====");
}
