// What plays sound on a device: the audio engine front hands every request it accepts to one backend.
#pragma once

#include <string>

namespace engine {

// One sound file as the game named it, with its full path ("" when no asset root holds it).
struct AudioSource {
    std::string name;     // the name the game passed, e.g. "Sound/BGM/title.mp3"
    std::string fullPath; // resolved through the file utilities; "" for a missing file
};

// Calls arrive from the game thread only, already checked by the front: an effect id is one the
// front handed out and has not stopped, pause and resume come only in a state where they mean
// something, volumes are within [0, 1].
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void playMusic(const AudioSource& source, bool loop) = 0;
    // Stops the music; with `release` its decoded data is dropped too.
    virtual void stopMusic(bool release) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;

    virtual void preloadEffect(const AudioSource& source) = 0;
    virtual void unloadEffect(const AudioSource& source) = 0;
    virtual void playEffect(unsigned int id, const AudioSource& source, bool loop) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void pauseEffect(unsigned int id) = 0;
    virtual void resumeEffect(unsigned int id) = 0;

    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;

    // Everything stops and every loaded sound is released.
    virtual void end() = 0;
    virtual void vibrate(float seconds) = 0;
};

} // namespace engine
