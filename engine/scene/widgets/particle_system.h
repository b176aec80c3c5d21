#pragma once
// A particle emitter read from a particle definition (an XML property list, ".plist").
//
// Life cycle: the system starts emitting when created. It emits for `duration` seconds
// (-1: without end), then stops emitting (isActive() false) while its live particles run
// out; stopSystem() stops emitting at once, resetSystem() drops every particle and starts
// over. With auto-remove on, the node removes itself (with cleanup) once it has stopped and
// its last particle is gone. Time runs in update(), so only while the node is active.
//
// A definition is read once per name while the asset folders stay the same (a change of
// AssetCatalog's search paths drops what was read). One that cannot be found or read gives an
// inert emitter, with one log line per name: no particles, a duration of kInertDuration, the
// same life cycle otherwise.
//
// Particles live in the emitter's own space (the node's origin is the emitter), each with a
// position, size (diameter), colour and rotation, updated every frame; the renderer draws
// them through the node's world transform (the picture is getTextureName(), a filled round
// dot when that is empty or missing). The particles' random spread comes from the system's
// own generator, seeded from the definition's name, so it never draws from the game's
// random numbers and a run repeats exactly.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace eng {

class ParticleSystem : public Node {
public:
    static constexpr float kInertDuration = 1.0f;
    static constexpr int kMaxParticles = 2000;  // a definition asking for more gets this many
    static constexpr float kForever = -1.f;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float size = 0.f;
        float sizeDelta = 0.f;      // per second
        Color4F color;
        Color4F colorDelta;         // per second
        float rotation = 0.f;       // degrees
        float rotationDelta = 0.f;  // per second
        float timeToLive = 0.f;     // seconds left
    };

    // The definition's values that the emitter uses (the keys of the file, in its units).
    struct Config {
        float duration = kInertDuration;
        int maxParticles = 0;
        float lifespan = 0.f, lifespanVariance = 0.f;
        float angle = 0.f, angleVariance = 0.f;  // degrees, counter-clockwise from +x
        float speed = 0.f, speedVariance = 0.f;
        Vec2 gravity;
        Vec2 sourceVariance;
        float startSize = 0.f, startSizeVariance = 0.f;
        float finishSize = -1.f, finishSizeVariance = 0.f;  // -1: the start size throughout
        Color4F startColor, startColorVariance{0, 0, 0, 0};
        Color4F finishColor, finishColorVariance{0, 0, 0, 0};
        float rotationStart = 0.f, rotationStartVariance = 0.f;
        float rotationEnd = 0.f, rotationEndVariance = 0.f;
        std::string textureName;
    };

    static ParticleSystem* create(const std::string& plistName);
    static ParticleSystem* createWithConfig(const Config& config, const std::string& name = "");
    const char* typeName() const override { return "ParticleSystem"; }
    ParticleSystem();

    bool initWithFile(const std::string& plistName);
    bool initWithConfig(const Config& config, const std::string& name);

    // Emitting. (Hides Node::isActive on purpose: for an emitter "active" means emitting, as
    // screens expect; the node's own state is Node::isActive().)
    bool isActive() const { return emitting_; }
    void resetSystem();
    void stopSystem();
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setDuration(float seconds);
    float getDuration() const { return config_.duration; }
    // Seconds since the last start.
    float getElapsed() const { return static_cast<float>(elapsed_); }

    // The definition could not be found or read.
    bool isInert() const { return inert_; }
    const std::string& getFileName() const { return fileName_; }
    const std::string& getTextureName() const { return config_.textureName; }
    const Config& getConfig() const { return config_; }
    // Particles per second while emitting (maxParticles / lifespan).
    float getEmissionRate() const { return emissionRate_; }
    const std::vector<Particle>& getParticles() const { return particles_; }
    std::size_t getParticleCount() const { return particles_.size(); }

    void update(float dt) override;

    // Reads a definition's text; false when it holds no dictionary of values.
    static bool parseConfig(const std::string& text, Config& out);
    // Forgets every definition read and which were logged missing or unreadable, so the next
    // create reads and logs afresh (tests).
    static void forgetDefinitions();

private:
    void applyConfig(const Config& config, const std::string& name);
    void emitOne();
    float random11();  // uniform in -1..1

    Config config_;
    std::string fileName_;
    bool inert_ = false;
    bool emitting_ = true;
    bool autoRemove_ = false;
    double elapsed_ = 0;  // double, so a duration ends on its frame however long it is
    float emitCounter_ = 0.f;
    float emissionRate_ = 0.f;
    std::uint64_t seed_ = 0;
    std::uint64_t random_ = 0;
    std::vector<Particle> particles_;
};

// The quad-drawn particle system of the screens: ParticleSystemQuad::create("x.plist").
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& plistName);
    const char* typeName() const override { return "ParticleSystemQuad"; }
};

}  // namespace eng
