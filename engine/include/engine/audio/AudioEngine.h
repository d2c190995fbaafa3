// The audio engine front the game calls: one background music track, sound effects by id, volumes,
// vibration. It keeps the playing state and hands checked requests to the installed backend.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Installs the backend (null: a silent one) and returns the one it replaces. The playing state
    // is forgotten: the new backend starts silent.
    std::unique_ptr<AudioBackend> setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const;

    // Background music: one track at a time; playing another replaces it.
    void playBackgroundMusic(const char* path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    // Pause acts only on playing music, resume only on paused music.
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // The name of the track last started and not stopped since ("" when none).
    std::string getBackgroundMusic() const;

    // Effects. playEffect returns a new id, never 0 (0 is what callers use for "nothing played",
    // and what an empty name gets). Ids of stopped effects are ignored.
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);
    unsigned int playEffect(const char* path, bool loop = false);
    void stopEffect(unsigned int id);
    void stopAllEffects();
    // Pause acts on the effects that play; resume only on those the last pause stopped.
    void pauseAllEffects();
    void resumeAllEffects();
    // Number of effects started and not stopped (a one-shot effect counts until stopped or ended).
    size_t getActiveEffectCount() const;

    // Volumes in [0, 1]; values outside are clamped, a NaN is ignored with a log line.
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);

    // Stops the music and every effect and releases every loaded sound. The engine stays usable.
    void end();

    // Vibrates the device; a duration that is not positive (or NaN) does nothing.
    void vibrate(float seconds);

private:
    enum class MusicState { Stopped, Playing, Paused };
    struct Effect {
        std::string name;    // the effect's file name
        bool paused = false; // stopped by pauseAllEffects, waiting for resumeAllEffects
    };

    AudioEngine();
    AudioSource resolve(const char* path);
    void setVolume(float volume, float& kept, void (AudioBackend::*apply)(float), const char* what);

    mutable std::mutex m_mutex;               // the game thread calls; tests and the host read
    std::unique_ptr<AudioBackend> m_backend;  // where accepted requests go; never null
    MusicState m_musicState = MusicState::Stopped; // what the music is doing
    std::string m_music;                      // the current track's name
    std::map<unsigned int, Effect> m_effects; // started, not yet stopped effects by id
    unsigned int m_nextEffectId = 1;          // next id handed out; skips 0 when it wraps
    float m_musicVolume = 1.0f;               // background music volume
    float m_effectsVolume = 1.0f;             // effects volume
    std::set<std::string> m_missingLogged;    // names already reported missing (logged once each)
};

} // namespace engine
