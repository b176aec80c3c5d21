#pragma once
// The audio engine: one looping background track and one-shot effects, with volumes.
// Calls go to a backend: a recording one for tests (every call, in order), SDL2_mixer on the
// desktop. A missing sound file is logged once and is silent.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void shutdown() {}
    // An effect the game may stop again by `id` (Audio::playEffect's answer). Backends that
    // cannot stop one effect keep these defaults: play it as any effect, never stop it.
    virtual void playEffectWithId(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                                  float gain) {
        (void)id;
        playEffect(file, loop, pitch, pan, gain);
    }
    virtual void stopEffect(unsigned id) { (void)id; }

    // For backends that play files: the file of a sound name through the asset catalog, or ""
    // when there is none (logged once per name, so a missing sound stays silent).
    static std::string resolveSoundFile(const std::string& name);
};

class Audio {
public:
    static Audio& shared();

    void setBackend(std::unique_ptr<AudioBackend> backend);  // null: a silent backend
    AudioBackend* backend() const { return backend_.get(); }

    void playBackgroundMusic(const std::string& name, bool loop);
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float v);
    void setEffectsVolume(float v);
    float backgroundMusicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    bool isBackgroundMusicPlaying() const { return musicPlaying_; }
    const std::string& backgroundMusic() const { return musicName_; }
    // Plays once without looping at pitch 1, pan 0, gain 1 unless told otherwise. Returns the
    // effect's id (never 0), for stopEffect.
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    // Stops that one effect if it still plays; 0 or an unknown id does nothing.
    void stopEffect(unsigned id);
    void stopAllEffects();
    // Releases the backend's resources (the application's destructor).
    void end();

private:
    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    bool musicPlaying_ = false;
    std::string musicName_;
    unsigned lastEffectId_ = 0;
};

// Records every call, in order, as text lines such as
//   "playMusic bg_snd_wrd_cnt.mp3 loop=1", "musicVolume 0.3", "effectsVolume 1",
//   "playEffect tap wood level.mp3 loop=0 pitch=1 pan=0 gain=1", "stopMusic", "stopAllEffects",
//   "stopEffect 3" (a play call's id is in `id`).
class RecordingAudio : public AudioBackend {
public:
    struct Call {
        std::string op;    // "playMusic", "stopMusic", "musicVolume", "effectsVolume", "playEffect", "stopEffect", "stopAllEffects", "shutdown"
        std::string file;  // for play calls
        unsigned id = 0;   // playEffect and stopEffect
        float value = 0;   // volume for the volume calls
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        std::string text() const;
    };
    std::vector<Call> calls;

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float v) override;
    void setEffectsVolume(float v) override;
    void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void shutdown() override;
    void playEffectWithId(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                          float gain) override;
    void stopEffect(unsigned id) override;
    std::size_t countEffects(const std::string& file) const;
    // Default on; a host turns it off so that a long session cannot grow the record.
    void setKeepRecord(bool keep) { keep_ = keep; }

private:
    void record(Call c);
    bool keep_ = true;
};

}  // namespace eng
