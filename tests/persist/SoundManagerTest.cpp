// Music and effect switches over the audio engine, read back from the recording backend.
#include <gtest/gtest.h>

#include <memory>

#include "PersistFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace {

using Calls = std::vector<std::string>;

class SoundManagerTest : public qmtest::PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        recorder = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        sound->initSoundManager();
        sound->releaseSoundEffect();
        recorder->clear();
    }
    void TearDown() override {
        engine::AudioEngine::getInstance().setBackend(nullptr);
        PersistTest::TearDown();
    }
    // The recorded calls without their missing-file marks (the sample files are not on disk here).
    Calls calls() {
        Calls all = recorder->calls();
        for (std::string& call : all) {
            const auto mark = call.find(" (missing)");
            if (mark != std::string::npos) call.erase(mark, std::string(" (missing)").size());
        }
        recorder->clear();
        return all;
    }

    SoundManager* sound = SoundManager::getInstance();
    engine::RecordingAudioBackend* recorder = nullptr;
};

TEST_F(SoundManagerTest, SameTrackTwicePlaysOnceUntilTheSceneEndsTheEngine) {
    sound->playBGM("Sound/BGM/world.mp3");
    sound->playBGM("Sound/BGM/world.mp3");
    EXPECT_EQ(calls(), (Calls{"stopMusic release", "playMusic Sound/BGM/world.mp3 loop"}));

    sound->playBGM("Sound/BGM/battle.mp3");
    EXPECT_EQ(calls(), (Calls{"stopMusic release", "playMusic Sound/BGM/battle.mp3 loop"}));

    // A scene's init ends the audio engine first, so its track starts again from the beginning.
    sound->releaseSoundEffect();
    sound->playBGM("Sound/BGM/battle.mp3");
    EXPECT_EQ(calls(), (Calls{"end", "stopMusic release", "playMusic Sound/BGM/battle.mp3 loop"}));
    EXPECT_EQ(sound->getCurrentBGM(), "Sound/BGM/battle.mp3");
}

TEST_F(SoundManagerTest, MusicOffRemembersNothing) {
    ASSERT_TRUE(db()->initSQLite3Manager());
    sound->playBGM("Sound/BGM/world.mp3");
    sound->setSoundOnOff(false);
    EXPECT_EQ(calls(), (Calls{"stopMusic release", "playMusic Sound/BGM/world.mp3 loop", "stopMusic release"}));

    // The next scene asks for its track while the music is off: nothing plays, nothing is kept.
    sound->releaseSoundEffect();
    sound->playBGM("Sound/BGM/continent.mp3");
    EXPECT_EQ(sound->getCurrentBGM(), "");
    sound->setSoundOnOff(true);
    EXPECT_EQ(calls(), (Calls{"end"}));

    // The scene after that plays its own track.
    sound->releaseSoundEffect();
    sound->playBGM("Sound/BGM/battle.mp3");
    EXPECT_EQ(calls(), (Calls{"end", "stopMusic release", "playMusic Sound/BGM/battle.mp3 loop"}));
}

TEST_F(SoundManagerTest, MusicBackOnResumesTheRememberedTrackAndSavesTheSwitch) {
    ASSERT_TRUE(db()->initSQLite3Manager());
    qmtest::RawDatabase raw(dbPath());
    sound->playBGM("Sound/BGM/world.mp3");
    sound->setSoundOnOff(false);
    EXPECT_EQ(raw.value("SELECT BgmOp, EffOp FROM Option;"), "0|1");
    calls();
    sound->setSoundOnOff(true);
    EXPECT_EQ(calls(), (Calls{"playMusic Sound/BGM/world.mp3 loop"}));
    EXPECT_EQ(raw.value("SELECT BgmOp, EffOp FROM Option;"), "1|1");
    sound->setEffectOnOff(false);
    EXPECT_EQ(raw.value("SELECT BgmOp, EffOp FROM Option;"), "1|0");
}

TEST_F(SoundManagerTest, EffectsFollowTheirSwitch) {
    ASSERT_TRUE(db()->initSQLite3Manager());
    const unsigned int looping = sound->playEffect("Sound/charge.mp3", 1.0f, true);
    EXPECT_NE(looping, 0u);
    sound->playButtonEffect();
    EXPECT_EQ(calls(), (Calls{"playEffect " + std::to_string(looping) + " Sound/charge.mp3 loop",
                              "playEffect " + std::to_string(looping + 1) + " Sound/select_testis.mp3 once"}));

    // Switching effects off lets the looping one go on; new ones do not start.
    sound->setEffectOnOff(false);
    EXPECT_EQ(sound->playEffect("Sound/charge.mp3", 1.0f, false), 0u);
    sound->playButtonEffect();
    EXPECT_EQ(calls(), Calls{});
    EXPECT_EQ(engine::AudioEngine::getInstance().getActiveEffectCount(), 2u);
}

} // namespace
