// Music and effects behind the player's two switches: one looping music track at a time, sound
// effects and the common button sound; the switches are saved in the Option table.
#pragma once

#include <string>

class SoundManager {
public:
    static constexpr const char* kButtonEffect = "Sound/select_testis.mp3";

    static SoundManager* getInstance();

    // The switches themselves (no sound starts or stops): the database load and a cloud restore
    // set them this way.
    virtual bool getSound() const { return m_bSound; }
    virtual void setSound(bool on) { m_bSound = on; }
    virtual bool getEffect() const { return m_bEffect; }
    virtual void setEffect(bool on) { m_bEffect = on; }

    // Music and effects on (the database load then brings the stored switches).
    void initSoundManager();
    // Starts a track looping, unless the music is off or the track is the one already started.
    void playBGM(const char* file);
    // Ends the audio engine (all music and effects stop and are unloaded) and forgets the track, so
    // the next playBGM starts from the beginning even with the same file.
    void releaseSoundEffect();
    // Plays an effect when effects are on and returns its id; 0 when effects are off. The float is
    // not used.
    unsigned int playEffect(const char* file, float unused, bool loop);
    void playButtonEffect();
    // Switch changes from the option pop-up: stored, applied to the music, and saved.
    void setSoundOnOff(bool on);
    void setEffectOnOff(bool on);
    void stopBGM();
    void stopEffect(unsigned int id);

    // The track last started by playBGM ("" when none).
    const std::string& getCurrentBGM() const { return m_strCurrentBGM; }

    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

protected:
    SoundManager() = default;
    ~SoundManager() = default;

    std::string m_strCurrentBGM; // the track last started by playBGM
    bool m_bSound = false;       // music switch (Option.BgmOp)
    bool m_bEffect = false;      // effect switch (Option.EffOp)
};
