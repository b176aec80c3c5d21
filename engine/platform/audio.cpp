#include "engine/platform/audio.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "engine/base/log.h"
#include "engine/platform/asset_catalog.h"

namespace eng {
namespace {

class SilentAudio : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    void playEffect(const std::string&, bool, float, float, float) override {}
    void stopAllEffects() override {}
};

float checkedVolume(const char* what, float v) {
    if (v >= 0.f && v <= 1.f) return v;
    const float fixed = std::isnan(v) ? 0.f : (v < 0.f ? 0.f : 1.f);
    log("audio: %s %g out of range, using %g", what, static_cast<double>(v), static_cast<double>(fixed));
    return fixed;
}

std::string formatNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

RecordingAudio::Call opCall(const char* op) {
    RecordingAudio::Call c;
    c.op = op;
    return c;
}

}  // namespace

std::string AudioBackend::resolveSoundFile(const std::string& name) {
    std::string path = AssetCatalog::shared().resolve(name);
    if (path.empty()) {
        static std::mutex mutex;
        static std::set<std::string>* reported = new std::set<std::string>;
        std::lock_guard lock(mutex);
        if (reported->insert(name).second) log("audio: no file for sound %s", name.c_str());
    }
    return path;
}

Audio& Audio::shared() {
    static Audio* a = [] {
        auto* audio = new Audio;  // never freed: sounds may be stopped during exit
        audio->setBackend(nullptr);
        return audio;
    }();
    return *a;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudio>();
}

void Audio::playBackgroundMusic(const std::string& name, bool loop) {
    musicName_ = name;
    musicPlaying_ = true;
    if (backend_) backend_->playMusic(name, loop);
}

void Audio::stopBackgroundMusic() {
    musicName_.clear();
    musicPlaying_ = false;
    if (backend_) backend_->stopMusic();
}

void Audio::setBackgroundMusicVolume(float v) {
    musicVolume_ = checkedVolume("music volume", v);
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = checkedVolume("effects volume", v);
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

unsigned Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    if (++lastEffectId_ == 0) lastEffectId_ = 1;
    if (backend_) backend_->playEffectWithId(lastEffectId_, name, loop, pitch, pan, gain);
    return lastEffectId_;
}

void Audio::stopEffect(unsigned id) {
    if (id != 0 && backend_) backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
    if (backend_) backend_->stopAllEffects();
}

void Audio::end() {
    musicName_.clear();
    musicPlaying_ = false;
    if (backend_) backend_->shutdown();
}

std::string RecordingAudio::Call::text() const {
    if (op == "playMusic") return op + " " + file + " loop=" + (loop ? "1" : "0");
    if (op == "musicVolume" || op == "effectsVolume") return op + " " + formatNumber(value);
    if (op == "playEffect")
        return op + " " + file + " loop=" + (loop ? "1" : "0") + " pitch=" + formatNumber(pitch) +
               " pan=" + formatNumber(pan) + " gain=" + formatNumber(gain);
    if (op == "stopEffect") return op + " " + std::to_string(id);
    return op;
}

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    Call c;
    c.op = "playMusic";
    c.file = file;
    c.loop = loop;
    record(std::move(c));
}

void RecordingAudio::stopMusic() { record(opCall("stopMusic")); }

void RecordingAudio::setMusicVolume(float v) {
    Call c;
    c.op = "musicVolume";
    c.value = v;
    record(std::move(c));
}

void RecordingAudio::setEffectsVolume(float v) {
    Call c;
    c.op = "effectsVolume";
    c.value = v;
    record(std::move(c));
}

void RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    playEffectWithId(0, file, loop, pitch, pan, gain);
}

void RecordingAudio::playEffectWithId(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                                      float gain) {
    Call c;
    c.op = "playEffect";
    c.file = file;
    c.id = id;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    record(std::move(c));
}

void RecordingAudio::stopEffect(unsigned id) {
    Call c = opCall("stopEffect");
    c.id = id;
    record(std::move(c));
}

void RecordingAudio::stopAllEffects() { record(opCall("stopAllEffects")); }

void RecordingAudio::shutdown() { record(opCall("shutdown")); }

void RecordingAudio::record(Call c) {
    if (keep_) calls.push_back(std::move(c));
}

std::size_t RecordingAudio::countEffects(const std::string& file) const {
    std::size_t n = 0;
    for (const Call& c : calls)
        if (c.op == "playEffect" && c.file == file) ++n;
    return n;
}

}  // namespace eng
