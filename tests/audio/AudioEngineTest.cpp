// The audio engine front: music and effect states, ids, volumes, end and vibration, as the
// recording backend sees them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

using engine::AudioEngine;
using Calls = std::vector<std::string>;

// These names are relative to the search root that SetUp installs. The backend records them as
// given, so the expected calls contain the same text.
constexpr const char* kTrack = "Sound/BGM/title.mp3";
constexpr const char* kOther = "Sound/BGM/battle.mp3";
constexpr const char* kClick = "Sound/select_testis.mp3";
constexpr const char* kLoop = "Sound/line.mp3";

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("audio-" + std::to_string(::getpid()));
        // Creates Sound and Sound/BGM in one go. The streams on the next line create files but no
        // folders, and the effect files lie directly in Sound.
        std::filesystem::create_directories(root / "Sound/BGM");
        // The content is only filler: the files have to exist for the lookup, and the recording
        // backend does not play them.
        for (const char* name : {kTrack, kOther, kClick, kLoop}) std::ofstream(root / name) << "ID3";
        previousRoots = engine::FileUtils::getInstance().getSearchRoots();
        engine::FileUtils::getInstance().setSearchRoots({root.string()});
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // The plain pointer has to be taken before the move, because afterwards the engine owns
        // the backend and the local unique_ptr is empty.
        recorder = backend.get();
        AudioEngine::getInstance().setBackend(std::move(backend));
    }
    void TearDown() override {
        // The engine and the file utilities are shared by the whole process, so the backend and
        // search roots must be put back, or later tests would see a deleted folder.
        AudioEngine::getInstance().setBackend(nullptr);
        engine::FileUtils::getInstance().setSearchRoots(previousRoots);
        std::filesystem::remove_all(root);
    }

    // The calls made since the last look.
    Calls take() {
        // Copied before clearing, so each expectation covers just the calls since the previous
        // take().
        Calls calls = recorder->calls();
        recorder->clear();
        return calls;
    }

    AudioEngine& audio = AudioEngine::getInstance();
    // Not owned: valid only while the engine holds this backend. A test that installs another one
    // must stop using it.
    engine::RecordingAudioBackend* recorder = nullptr;
    std::filesystem::path root;
    std::vector<std::string> previousRoots;
};

TEST_F(AudioEngineTest, MusicPausesAndResumesOnlyFromTheRightState) {
    struct Step {
        const char* what;
        std::function<void(AudioEngine&)> action;
        // An empty list means the engine itself held the request back and the backend saw nothing.
        Calls calls;
        bool playing;
    };
    // The rows form one sequence, each starting from the state the row before left, so their order
    // matters. For example, "resume again" sends nothing only because "resume" has already set the
    // music playing.
    const Step steps[] = {
        {"resume with nothing paused", [](AudioEngine& a) { a.resumeBackgroundMusic(); }, {}, false},
        {"play", [](AudioEngine& a) { a.playBackgroundMusic(kTrack, true); }, {"playMusic Sound/BGM/title.mp3 loop"}, true},
        {"pause", [](AudioEngine& a) { a.pauseBackgroundMusic(); }, {"pauseMusic"}, false},
        {"pause again", [](AudioEngine& a) { a.pauseBackgroundMusic(); }, {}, false},
        {"resume", [](AudioEngine& a) { a.resumeBackgroundMusic(); }, {"resumeMusic"}, true},
        {"resume again", [](AudioEngine& a) { a.resumeBackgroundMusic(); }, {}, true},
        {"another track replaces it", [](AudioEngine& a) { a.playBackgroundMusic(kOther, false); },
         {"stopMusic", "playMusic Sound/BGM/battle.mp3 once"}, true},
        {"stop and release", [](AudioEngine& a) { a.stopBackgroundMusic(true); }, {"stopMusic release"}, false},
        {"stop again", [](AudioEngine& a) { a.stopBackgroundMusic(false); }, {}, false},
        {"pause while stopped", [](AudioEngine& a) { a.pauseBackgroundMusic(); }, {}, false},
        {"resume after stop", [](AudioEngine& a) { a.resumeBackgroundMusic(); }, {}, false},
        {"empty name", [](AudioEngine& a) { a.playBackgroundMusic(""); }, {}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.action(audio);
        EXPECT_EQ(take(), step.calls);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), step.playing);
    }
    EXPECT_EQ(audio.getBackgroundMusic(), "");
}

TEST_F(AudioEngineTest, EffectsGetDistinctIdsAndOnlyLiveOnesReachTheBackend) {
    // 0 is the id for "nothing was started". An empty and a null name both give it, and neither
    // reaches the backend, as the take() below shows.
    EXPECT_EQ(audio.playEffect(""), 0u);
    EXPECT_EQ(audio.playEffect(nullptr), 0u);
    const unsigned int click = audio.playEffect(kClick);
    const unsigned int loop = audio.playEffect(kLoop, true);
    EXPECT_NE(click, 0u);
    EXPECT_NE(loop, 0u);
    EXPECT_NE(click, loop);
    // The expected text is built from the returned ids, so the test relies on their being distinct
    // and non-zero, not on particular numbers.
    EXPECT_EQ(take(), (Calls{"playEffect " + std::to_string(click) + " Sound/select_testis.mp3 once",
                             "playEffect " + std::to_string(loop) + " Sound/line.mp3 loop"}));

    audio.stopEffect(click);
    audio.stopEffect(click);     // already stopped
    audio.stopEffect(loop + 99); // never handed out
    EXPECT_EQ(take(), Calls{"stopEffect " + std::to_string(click)});
    EXPECT_EQ(audio.getActiveEffectCount(), 1u);

    audio.pauseAllEffects();
    // The looping effect is already paused, so the second call sends nothing; the second resume
    // below is dropped in the same way.
    audio.pauseAllEffects();
    // This effect was not paused, so the resume must leave it out: one resumeEffect is expected,
    // for the loop alone.
    const unsigned int late = audio.playEffect(kClick); // started while the others are paused
    audio.resumeAllEffects();
    audio.resumeAllEffects();
    EXPECT_EQ(take(), (Calls{"pauseEffect " + std::to_string(loop), "playEffect " + std::to_string(late) +
                                                                         " Sound/select_testis.mp3 once",
                             "resumeEffect " + std::to_string(loop)}));

    // Unloading a file stops the effects still playing from it.
    audio.unloadEffect(kLoop);
    // The stop has to come before the unload, so that no effect is still playing from a file being
    // released. The other effect comes from another file and plays on.
    EXPECT_EQ(take(), (Calls{"stopEffect " + std::to_string(loop), "unloadEffect Sound/line.mp3"}));
    audio.stopAllEffects();
    EXPECT_EQ(take(), Calls{"stopEffect " + std::to_string(late)});
    EXPECT_EQ(audio.getActiveEffectCount(), 0u);
}

TEST_F(AudioEngineTest, EndForgetsEverythingAndTheEngineStaysUsable) {
    audio.playBackgroundMusic(kTrack, true);
    audio.preloadEffect(kClick);
    audio.playEffect(kLoop, true);
    // Drops the set-up calls, so that the next check sees only what end() sends.
    take();
    audio.end();
    // One call covers the music and the looping effect; no separate stops are sent for them.
    EXPECT_EQ(take(), Calls{"end"});
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getActiveEffectCount(), 0u);
    // Coming back from the background after end starts nothing.
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
    EXPECT_EQ(take(), Calls{});
    // The same track starts again from its beginning.
    audio.playBackgroundMusic(kTrack, true);
    // There is no stopMusic before it, unlike when one track replaces another: after end() the
    // engine holds no current music.
    EXPECT_EQ(take(), Calls{"playMusic Sound/BGM/title.mp3 loop"});
}

TEST_F(AudioEngineTest, VolumesAreClampedAndNanIsIgnored) {
    struct Case {
        float in;
        float kept;
    };
    const Case cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Every row starts from 1.0, so in the NAN row the kept 1.0 is this value left in place.
        // Out of range input goes to the nearer end: -1 to 0 and 3 to 1.
        audio.setBackgroundMusicVolume(1.0f);
        audio.setEffectsVolume(1.0f);
        audio.setBackgroundMusicVolume(c.in);
        audio.setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.kept);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.kept);
    }
    take();
    audio.setEffectsVolume(0.25f);
    EXPECT_EQ(take(), Calls{"effectsVolume 0.25"});
}

TEST_F(AudioEngineTest, VibrationNeedsAPositiveDuration) {
    // None of these three may reach the backend. NAN is neither above nor below zero, so it has to
    // fail the test for a positive duration as well.
    for (float seconds : {0.0f, -0.5f, NAN}) audio.vibrate(seconds);
    audio.vibrate(0.2f);
    EXPECT_EQ(take(), Calls{"vibrate 0.20"});
}

TEST_F(AudioEngineTest, MissingFileIsPassedOnMarkedAndLoggedOnce) {
    // Must exist before the first play, since the message is logged only then.
    engine::LogCapture capture;
    const unsigned int first = audio.playEffect("Sound/nothing.mp3");
    const unsigned int second = audio.playEffect("Sound/nothing.mp3");
    EXPECT_NE(first, 0u);
    // A missing file still gets an id and a backend call each time, with the mark in its text.
    // Only the log message is limited to one per file.
    EXPECT_EQ(take(), (Calls{"playEffect " + std::to_string(first) + " Sound/nothing.mp3 (missing) once",
                             "playEffect " + std::to_string(second) + " Sound/nothing.mp3 (missing) once"}));
    EXPECT_EQ(capture.count("AudioEngine: sound file Sound/nothing.mp3 not found"), 1u);
}

TEST_F(AudioEngineTest, ALogOnlyBackendLogsEveryCallAndKeepsNone) {
    // The desktop's backend: a long run's calls go to the log and are not piled up.
    auto backend = std::make_unique<engine::RecordingAudioBackend>(true, false);
    engine::RecordingAudioBackend* logOnly = backend.get();
    audio.setBackend(std::move(backend));
    // The engine now holds the new backend in place of the one SetUp made, so the old pointer must
    // not be used again, not even through take().
    recorder = nullptr;
    engine::LogCapture capture;
    for (int i = 0; i < 1000; ++i) audio.playEffect(kClick);
    audio.playBackgroundMusic(kTrack, true);
    EXPECT_TRUE(logOnly->calls().empty());
    EXPECT_EQ(capture.count(std::string("audio: playMusic ") + kTrack + " loop"), 1u);
    // The music line names another file and ends in "loop", so it is not counted among the 1000
    // effect lines.
    EXPECT_EQ(capture.count(std::string("Sound/select_testis.mp3 once")), 1000u);
}

} // namespace
