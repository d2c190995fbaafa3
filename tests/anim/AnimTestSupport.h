// Shared pieces of the animation library's tests: a running scene on an idle director.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ByteBuffer.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "animation/AnimationWriter.h"
#include "engine/scene/Scene.h"

namespace animtest {

constexpr float kFrame = 1.0f / 60.0f;

// Calls `use` with an engine byte buffer holding a copy of the bytes, released afterwards.
template <class Use>
auto withBuffer(const std::vector<std::uint8_t>& bytes, Use&& use) {
    engine::RefPtr<engine::ByteBuffer> buffer(new engine::ByteBuffer(bytes.data(), bytes.size()));
    buffer->release(); // the RefPtr's reference is the only one
    return use(buffer.get());
}

// The hand-made file of the reader's tests: one image (a picture that carries text), one module
// (its image index stored with a high word that only the low 16 bits hide), one frame with one
// mirrored additive part at half opacity and one area of each kind, two entries naming that frame,
// and an avatar table.
inline animwriter::AnimationFile handMadeFile() {
    using namespace animwriter;
    AnimationFile f;
    f.images = {1065};
    f.modules.push_back(Module{Rect16{1, 2, 30, 40}, 0x00010000});
    Frame frame;
    frame.rect = Rect16{9, 9, 9, 9}; // never read
    Part part;
    part.x = 10;
    part.y = 20;
    part.opacityTenths = 5;
    part.alphaLowNibble = 3; // never read
    part.mirror = true;
    part.additive = true;
    frame.parts.push_back(part);
    frame.objectAreas.push_back(Rect16{0, 0, 40, 30});
    frame.attackAreas.push_back(Rect16{5, -5, 10, 10});
    frame.damageAreas.push_back(Rect16{-5, 6, 7, 8});
    f.frames.push_back(frame);
    Animation anim;
    anim.entries.resize(2); // frame 0, twice
    f.animations.push_back(anim);
    f.hasAvatars = 1;
    f.avatars.push_back(AvatarRecord{7, 0, {2065, 3065}});
    return f;
}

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
