// The audio engine front: playing state, effect ids, volume checks, then the backend.
#include "engine/audio/AudioEngine.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Takes every request and plays nothing: the state the front starts in until a backend is set.
class SilentBackend : public AudioBackend {
public:
    void playMusic(const AudioSource&, bool) override {}
    void stopMusic(bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void preloadEffect(const AudioSource&) override {}
    void unloadEffect(const AudioSource&) override {}
    void playEffect(unsigned int, const AudioSource&, bool) override {}
    void stopEffect(unsigned int) override {}
    void pauseEffect(unsigned int) override {}
    void resumeEffect(unsigned int) override {}
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    void end() override {}
    void vibrate(float) override {}
};

// A null pointer and an empty string both count as no path; callers test this before taking the
// lock.
bool isEmpty(const char* path) {
    return !path || !*path;
}

} // namespace

// The local static is built on the first call, and the language makes that first call thread-safe.
AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : m_backend(std::make_unique<SilentBackend>()) {}

// Swaps the backend and hands the old one to the caller, who then owns it. The old backend is not
// told to stop anything here; the front just forgets its music and effects, so earlier effect ids
// no longer match.
std::unique_ptr<AudioBackend> AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::unique_ptr<AudioBackend> previous = std::move(m_backend);
    // Null selects the silent backend, so m_backend can be called everywhere without a null check.
    m_backend = backend ? std::move(backend) : std::make_unique<SilentBackend>();
    m_musicState = MusicState::Stopped;
    m_music.clear();
    m_effects.clear();
    return previous;
}

// The engine keeps ownership; the lock covers only reading the pointer, not later use of it.
AudioBackend* AudioEngine::getBackend() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_backend.get();
}

// Call with m_mutex held, because it changes m_missingLogged. A file that is not found still
// yields a source, with an empty fullPath, and the request goes on to the backend.
AudioSource AudioEngine::resolve(const char* path) {
    AudioSource source{path, FileUtils::getInstance().isFileExist(path)
                                 ? FileUtils::getInstance().fullPathForFilename(path)
                                 : std::string()};
    // Reported once per name: a missing button sound would otherwise flood the log.
    if (source.fullPath.empty() && m_missingLogged.insert(source.name).second) {
        log("AudioEngine: sound file %s not found", path);
    }
    return source;
}

void AudioEngine::playBackgroundMusic(const char* path, bool loop) {
    if (isEmpty(path)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const AudioSource source = resolve(path);
    // Paused music is stopped too, as only Stopped skips this. The data is not released, since
    // false is passed.
    if (m_musicState != MusicState::Stopped) m_backend->stopMusic(false);
    m_music = source.name;
    m_musicState = MusicState::Playing;
    m_backend->playMusic(source, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Even when nothing plays, a request to release data must still reach the backend.
    if (m_musicState == MusicState::Stopped && !releaseData) return;
    m_musicState = MusicState::Stopped;
    m_music.clear();
    m_backend->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only playing music can be paused, so a repeated call does not reach the backend twice.
    if (m_musicState != MusicState::Playing) return;
    m_musicState = MusicState::Paused;
    m_backend->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Resuming works only from Paused; stopped music stays stopped.
    if (m_musicState != MusicState::Paused) return;
    m_musicState = MusicState::Playing;
    m_backend->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_musicState == MusicState::Playing;
}

std::string AudioEngine::getBackgroundMusic() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_music;
}

void AudioEngine::preloadEffect(const char* path) {
    if (isEmpty(path)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_backend->preloadEffect(resolve(path));
}

void AudioEngine::unloadEffect(const char* path) {
    if (isEmpty(path)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Effects still playing from this file stop first: their data is about to go.
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        if (it->second.name == path) {
            m_backend->stopEffect(it->first);
            // erase() returns the next entry, which keeps the loop valid while entries are
            // removed.
            it = m_effects.erase(it);
        } else {
            ++it;
        }
    }
    m_backend->unloadEffect(resolve(path));
}

// Returns the id for stopEffect(), or 0 for an empty path. A missing file still gets an id and is
// passed to the backend.
unsigned int AudioEngine::playEffect(const char* path, bool loop) {
    if (isEmpty(path)) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    unsigned int id = m_nextEffectId++;
    // Unsigned overflow wraps to 0, which means "no effect", so numbering goes on from 1.
    if (m_nextEffectId == 0) m_nextEffectId = 1;
    // Recorded before the backend is called, as not paused, so the stop and pause calls can find
    // it.
    m_effects[id] = Effect{path, false};
    m_backend->playEffect(id, resolve(path), loop);
    return id;
}

void AudioEngine::stopEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unknown or already stopped id ends here and never reaches the backend.
    if (m_effects.erase(id) == 0) return;
    m_backend->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_effects) m_backend->stopEffect(entry.first);
    m_effects.clear();
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_effects) {
        // Skips effects that are already paused, so each gets one pause per resume.
        if (entry.second.paused) continue;
        entry.second.paused = true;
        m_backend->pauseEffect(entry.first);
    }
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_effects) {
        // The counterpart of the check in pauseAllEffects(): only effects marked paused are
        // resumed.
        if (!entry.second.paused) continue;
        entry.second.paused = false;
        m_backend->resumeEffect(entry.first);
    }
}

size_t AudioEngine::getActiveEffectCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_effects.size();
}

float AudioEngine::getBackgroundMusicVolume() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_musicVolume;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // m_musicVolume is passed by reference without the lock; setVolume() takes the lock before
    // writing to it.
    setVolume(volume, m_musicVolume, &AudioBackend::setMusicVolume, "music");
}

float AudioEngine::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_effectsVolume;
}

void AudioEngine::setEffectsVolume(float volume) {
    setVolume(volume, m_effectsVolume, &AudioBackend::setEffectsVolume, "effects");
}

// Shared by both volume setters: `kept` is the member to update and `apply` the backend method
// that receives the same clamped value.
void AudioEngine::setVolume(float volume, float& kept, void (AudioBackend::*apply)(float), const char* what) {
    // Checked first because fmax(0, NaN) gives 0, which would silently mute the sound.
    if (std::isnan(volume)) {
        log("AudioEngine: %s volume is not a number, ignored", what);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clamps to 0..1: 1.5 becomes 1, -0.2 becomes 0.
    kept = std::fmin(1.0f, std::fmax(0.0f, volume));
    (m_backend.get()->*apply)(kept);
}

// Resets the playing state and ends the backend, but leaves it installed; volumes are kept.
void AudioEngine::end() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_musicState = MusicState::Stopped;
    m_music.clear();
    m_effects.clear();
    m_backend->end();
}

void AudioEngine::vibrate(float seconds) {
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(seconds > 0.0f)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_backend->vibrate(seconds);
}

} // namespace engine
