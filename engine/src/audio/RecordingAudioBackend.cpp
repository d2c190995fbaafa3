// The recording audio backend: each call becomes one line of text.
#include "engine/audio/RecordingAudioBackend.h"

#include <cstdio>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Turns each audio request into a short line of text instead of sound. The backend methods build a
// line and hand it to add(), which can log it, keep it, or both, depending on two independent
// flags. Kept lines stay in call order under a mutex until they are cleared. A source without a
// full path is marked as missing.
std::string named(const AudioSource& source) {
    return source.fullPath.empty() ? source.name + " (missing)" : source.name;
}

// Two fixed decimals give the same text for nearly equal values: 0.5 becomes "0.50". snprintf cuts
// longer text to the buffer.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

} // namespace

// Returns a copy, so the caller can read it while more calls are recorded.
std::vector<std::string> RecordingAudioBackend::calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

void RecordingAudioBackend::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void RecordingAudioBackend::add(std::string call) {
    if (m_logCalls) log("audio: %s", call.c_str());
    // Checked after logging, so calls can be logged without being kept.
    if (!m_keepCalls) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
}

void RecordingAudioBackend::playMusic(const AudioSource& source, bool loop) {
    add("playMusic " + named(source) + (loop ? " loop" : " once"));
}
void RecordingAudioBackend::stopMusic(bool release) { add(release ? "stopMusic release" : "stopMusic"); }
void RecordingAudioBackend::pauseMusic() { add("pauseMusic"); }
void RecordingAudioBackend::resumeMusic() { add("resumeMusic"); }
void RecordingAudioBackend::preloadEffect(const AudioSource& source) { add("preloadEffect " + named(source)); }
void RecordingAudioBackend::unloadEffect(const AudioSource& source) { add("unloadEffect " + named(source)); }
void RecordingAudioBackend::playEffect(unsigned int id, const AudioSource& source, bool loop) {
    // For example "playEffect 3 tap.wav once" for id 3 without looping.
    add("playEffect " + std::to_string(id) + " " + named(source) + (loop ? " loop" : " once"));
}
void RecordingAudioBackend::stopEffect(unsigned int id) { add("stopEffect " + std::to_string(id)); }
void RecordingAudioBackend::pauseEffect(unsigned int id) { add("pauseEffect " + std::to_string(id)); }
void RecordingAudioBackend::resumeEffect(unsigned int id) { add("resumeEffect " + std::to_string(id)); }
void RecordingAudioBackend::setMusicVolume(float volume) { add("musicVolume " + number(volume)); }
void RecordingAudioBackend::setEffectsVolume(float volume) { add("effectsVolume " + number(volume)); }
void RecordingAudioBackend::end() { add("end"); }
void RecordingAudioBackend::vibrate(float seconds) { add("vibrate " + number(seconds)); }

} // namespace engine
