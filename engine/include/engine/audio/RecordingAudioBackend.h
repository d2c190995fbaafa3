// An audio backend that plays nothing and remembers every call, for tests and the desktop host.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
public:
    // With `logCalls` set, each call is also written to the engine log ("audio: ..."). Without
    // `keepCalls` nothing is kept for calls() (a long run that only logs would grow without end).
    explicit RecordingAudioBackend(bool logCalls = false, bool keepCalls = true)
        : m_logCalls(logCalls), m_keepCalls(keepCalls) {}

    // The calls so far, oldest first, as text: "playMusic Sound/BGM/a.mp3 loop", "stopMusic release",
    // "pauseMusic", "resumeMusic", "preloadEffect Sound/b.mp3", "unloadEffect Sound/b.mp3",
    // "playEffect 3 Sound/b.mp3 once", "stopEffect 3", "pauseEffect 3", "resumeEffect 3",
    // "musicVolume 0.50", "effectsVolume 0.50", "end", "vibrate 0.20". A missing file gets " (missing)".
    std::vector<std::string> calls() const;
    void clear();

    void playMusic(const AudioSource& source, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void preloadEffect(const AudioSource& source) override;
    void unloadEffect(const AudioSource& source) override;
    void playEffect(unsigned int id, const AudioSource& source, bool loop) override;
    void stopEffect(unsigned int id) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    void end() override;
    void vibrate(float seconds) override;

private:
    void add(std::string call);

    mutable std::mutex m_mutex;       // tests read the record from other threads
    std::vector<std::string> m_calls; // every call, oldest first
    bool m_logCalls;                  // also write each call to the engine log
    bool m_keepCalls;                 // keep each call for calls()
};

} // namespace engine
