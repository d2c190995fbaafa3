// The sample pack with a database of its own in a fresh folder and the managers loaded from both,
// once per process, for the screen benchmarks that save; the game's log is dropped unless
// QM_BENCH_LOG is set.
#pragma once

#include <cstdlib>
#include <string_view>

#include "TempFolder.h"
#include "core/DefaultData.h"
#include "core/LanguageMgr.h"
#include "core/SQLite3Manager.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

inline qmtest::TempFolder& loadSampleDatabase() {
    static qmtest::TempFolder folder;
    static bool ready = false;
    if (ready) return folder;
    if (!std::getenv("QM_BENCH_LOG")) engine::setLogSink([](std::string_view) {});
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchRoots({QM_SAMPLE_ASSETS_DIR});
    files.setWritablePath(folder.root());
    LanguageMgr::getInstance()->initLanguageMgr();
    DefaultData::getInstance()->initDefaultData();
    SQLite3Manager::getInstance()->initSQLite3Manager();
    ready = true;
    return folder;
}
