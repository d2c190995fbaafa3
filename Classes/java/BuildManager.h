// Build constants: the version, the Java activity's class path, the store page address and the
// market state, filled once at launch and read directly by the callers.
#pragma once

#include <string>

class BuildManager {
public:
    static BuildManager* getInstance();

    // Fills the four constants; called once at launch before anything reads them.
    void setMarketState();

    std::string m_strVersion;   // the library's version text
    std::string m_strClassPath; // the activity class, slash-separated as JNI class lookup takes it
    std::string m_strStoreUrl;  // the game's details page in the Android store
    int m_nMarketState = 0;     // which store build this is; handed to "JniCallShop"

    BuildManager(const BuildManager&) = delete;
    BuildManager& operator=(const BuildManager&) = delete;

private:
    BuildManager() = default;
    ~BuildManager() = default;
};
