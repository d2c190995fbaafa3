// The music and effect switches over the engine's audio engine.
#include "core/SoundManager.h"

#include "core/UserInfoMgr.h"
#include "engine/audio/AudioEngine.h"

namespace {
engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }
} // namespace

SoundManager* SoundManager::getInstance() {
    static SoundManager instance;
    return &instance;
}

void SoundManager::initSoundManager() {
    m_bSound = true;
    m_bEffect = true;
}

void SoundManager::playBGM(const char* file) {
    if (!m_bSound || file == nullptr || m_strCurrentBGM == file) {
        return;
    }
    audio().stopBackgroundMusic(true);
    m_strCurrentBGM = file;
    audio().playBackgroundMusic(file, true);
}

void SoundManager::releaseSoundEffect() {
    audio().end();
    m_strCurrentBGM.clear();
}

unsigned int SoundManager::playEffect(const char* file, float, bool loop) {
    if (!m_bEffect || file == nullptr) {
        return 0;
    }
    return audio().playEffect(file, loop);
}

void SoundManager::playButtonEffect() { playEffect(kButtonEffect, 0.0f, false); }

void SoundManager::setSoundOnOff(bool on) {
    m_bSound = on;
    if (on) {
        // A scene that started with the music off remembered no track: nothing plays until the next
        // scene asks for its own.
        if (!m_strCurrentBGM.empty()) {
            audio().playBackgroundMusic(m_strCurrentBGM.c_str(), true);
        }
    } else {
        audio().stopBackgroundMusic(true);
    }
    UserInfoMgr::getInstance()->saveOptionData();
}

void SoundManager::setEffectOnOff(bool on) {
    m_bEffect = on;
    UserInfoMgr::getInstance()->saveOptionData();
}

void SoundManager::stopBGM() { audio().stopBackgroundMusic(true); }

void SoundManager::stopEffect(unsigned int id) { audio().stopEffect(id); }
