// A battle scene of a sample stage running on the director, with its progress database in a
// temporary folder, and helpers to drive frames, touches and captures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "battle/IngameScene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Geometry.h"

class Testis;

namespace bstest {

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads `stage` with the reached stage `doStage`, builds its battle scene and runs it.
    void start(int stage, int doStage = 0);
    // Frames of 1/60 s real time (the director applies the battle's time scale).
    void frames(int n);
    // The player's touches in design points, straight to the scene's handlers.
    void tap(const engine::Point& point);
    void drag(const engine::Point& from, const engine::Point& to);
    // Every base of a camp in the registry, in its order.
    std::vector<Testis*> basesOf(int camp) const;
    // Captures every base of `from` for `to`, as units would.
    void captureAll(int from, int to);
    // Reached stage stored in the database file.
    int storedStage() const;

    qmtest::TempFolder m_folder;
    std::unique_ptr<engine::AutoreleasePool> m_pool;
    std::unique_ptr<engine::LogCapture> m_log;
    IngameScene* m_scene = nullptr; // the running scene's layer
};

} // namespace bstest
