// Shared pieces of the animation library's tests: a running scene on an idle director.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"

namespace animtest {

constexpr float kFrame = 1.0f / 60.0f;

// Every test runs on a fresh scene of an idle director and ends the director afterwards, so
// nothing scheduled leaks into the next test.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->getScheduler()->setTimeScale(1.0f);
        m_scene = engine::Scene::create();
        director()->runWithScene(m_scene);
        director()->stepFrame(0.0f);
    }
    void TearDown() override {
        director()->end();
        director()->stepFrame(0.0f);
        engine::AutoreleasePool::current().drain();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director()->stepFrame(dt);
    }
    engine::Scene* m_scene = nullptr;
};

} // namespace animtest
