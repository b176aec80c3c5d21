#include "engine/scene/widgets/particle_system.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/platform/asset_catalog.h"

namespace eng {

namespace {

std::unordered_set<std::string>& loggedMissing() {
    static auto* names = new std::unordered_set<std::string>;
    return *names;
}

void logOnce(const char* what, const std::string& name) {
    if (loggedMissing().insert(name).second) log("%s particle file %s", what, name.c_str());
}

// ---- the property list: a flat dictionary of key -> text of the value ----

class PlistReader {
public:
    explicit PlistReader(const std::string& text) : s_(text) {}

    // The top dictionary's values; booleans read "true" / "false", nested containers are
    // skipped. False when there is no dictionary.
    bool read(std::map<std::string, std::string>& out) {
        const std::size_t start = s_.find("<dict>");
        if (start == std::string::npos) return false;
        pos_ = start + 6;
        for (;;) {
            skipSpaceAndComments();
            if (atEnd() || startsWith("</dict>")) return true;
            if (!startsWith("<key>")) return true;  // malformed from here on: keep what was read
            pos_ += 5;
            const std::size_t close = s_.find("</key>", pos_);
            if (close == std::string::npos) return true;
            std::string key = unescape(s_.substr(pos_, close - pos_));
            pos_ = close + 6;
            skipSpaceAndComments();
            std::string value;
            if (!readValue(value)) return true;
            out[key] = value;
        }
    }

private:
    bool atEnd() const { return pos_ >= s_.size(); }
    bool startsWith(const char* t) const { return s_.compare(pos_, std::char_traits<char>::length(t), t) == 0; }

    void skipSpaceAndComments() {
        for (;;) {
            while (!atEnd() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            if (!startsWith("<!--")) return;
            const std::size_t end = s_.find("-->", pos_);
            pos_ = end == std::string::npos ? s_.size() : end + 3;
        }
    }

    // One value element; its text (booleans as "true"/"false", containers as "").
    bool readValue(std::string& value) {
        if (atEnd() || s_[pos_] != '<') return false;
        const std::size_t close = s_.find('>', pos_);
        if (close == std::string::npos) return false;
        std::string tag = s_.substr(pos_ + 1, close - pos_ - 1);
        const bool empty = !tag.empty() && tag.back() == '/';
        if (empty) tag.pop_back();
        pos_ = close + 1;
        if (empty) {
            value = tag == "true" || tag == "false" ? tag : "";
            return true;
        }
        if (tag == "dict" || tag == "array") return skipContainer(tag);
        const std::string end = "</" + tag + ">";
        const std::size_t stop = s_.find(end, pos_);
        if (stop == std::string::npos) return false;
        value = unescape(s_.substr(pos_, stop - pos_));
        pos_ = stop + end.size();
        return true;
    }

    bool skipContainer(const std::string& tag) {
        const std::string open = "<" + tag + ">";
        const std::string close = "</" + tag + ">";
        int depth = 1;
        while (depth > 0) {
            const std::size_t o = s_.find(open, pos_);
            const std::size_t c = s_.find(close, pos_);
            if (c == std::string::npos) return false;
            if (o != std::string::npos && o < c) {
                ++depth;
                pos_ = o + open.size();
            } else {
                --depth;
                pos_ = c + close.size();
            }
        }
        return true;
    }

    static std::string unescape(const std::string& in) {
        static const std::pair<const char*, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string out;
        out.reserve(in.size());
        for (std::size_t i = 0; i < in.size();) {
            bool replaced = false;
            if (in[i] == '&')
                for (const auto& [name, ch] : kEntities) {
                    const std::size_t n = std::char_traits<char>::length(name);
                    if (in.compare(i, n, name) == 0) {
                        out += ch;
                        i += n;
                        replaced = true;
                        break;
                    }
                }
            if (!replaced) out += in[i++];
        }
        return out;
    }

    const std::string& s_;
    std::size_t pos_ = 0;
};

struct Values {
    const std::map<std::string, std::string>& map;

    // A finite number under `key` goes to `out`; anything else leaves it.
    void number(const char* key, float& out) const {
        auto it = map.find(key);
        if (it == map.end()) return;
        const char* text = it->second.c_str();
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        if (end == text || !std::isfinite(v) || std::fabs(v) > 1e9) return;
        out = static_cast<float>(v);
    }
    void color(const char* prefix, Color4F& out) const {
        const std::string p = prefix;
        number((p + "Red").c_str(), out.r);
        number((p + "Green").c_str(), out.g);
        number((p + "Blue").c_str(), out.b);
        number((p + "Alpha").c_str(), out.a);
    }
};

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

std::uint64_t hashName(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A particle file as read: its values, or read false when it is missing or unreadable.
struct Definition {
    bool read = false;
    ParticleSystem::Config config;
};

// Each file is read once while the asset folders stay the same: a board builds one emitter
// per tube from the same file.
struct Definitions {
    std::uint64_t generation = 0;  // of the asset folders the entries came from
    std::unordered_map<std::string, Definition> byName;
};

Definitions& definitions() {
    static auto* cache = new Definitions;
    return *cache;
}

Definition readDefinition(const std::string& name) {
    Definition d;
    const std::string path = name.empty() ? std::string() : AssetCatalog::shared().resolve(name);
    if (path.empty()) {
        logOnce("missing", name);
        return d;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    d.read = in && ParticleSystem::parseConfig(text.str(), d.config);
    if (!d.read) logOnce("unreadable", name);
    return d;
}

const Definition& definitionOf(const std::string& name) {
    Definitions& cache = definitions();
    const std::uint64_t generation = AssetCatalog::shared().searchPathsGeneration();
    if (cache.generation != generation) {
        cache.byName.clear();
        cache.generation = generation;
    }
    auto [it, added] = cache.byName.try_emplace(name);
    if (added) it->second = readDefinition(name);
    return it->second;
}

}  // namespace

bool ParticleSystem::parseConfig(const std::string& text, Config& out) {
    std::map<std::string, std::string> map;
    if (!PlistReader(text).read(map)) return false;
    const Values v{map};
    Config c;
    v.number("duration", c.duration);
    float max = 0.f;
    v.number("maxParticles", max);
    c.maxParticles = static_cast<int>(std::clamp(max, -1.f, static_cast<float>(kMaxParticles) + 1.f));
    v.number("particleLifespan", c.lifespan);
    v.number("particleLifespanVariance", c.lifespanVariance);
    v.number("angle", c.angle);
    v.number("angleVariance", c.angleVariance);
    v.number("speed", c.speed);
    v.number("speedVariance", c.speedVariance);
    v.number("gravityx", c.gravity.x);
    v.number("gravityy", c.gravity.y);
    v.number("sourcePositionVariancex", c.sourceVariance.x);
    v.number("sourcePositionVariancey", c.sourceVariance.y);
    v.number("startParticleSize", c.startSize);
    v.number("startParticleSizeVariance", c.startSizeVariance);
    v.number("finishParticleSize", c.finishSize);
    v.number("finishParticleSizeVariance", c.finishSizeVariance);
    v.color("startColor", c.startColor);
    v.color("startColorVariance", c.startColorVariance);
    v.color("finishColor", c.finishColor);
    v.color("finishColorVariance", c.finishColorVariance);
    v.number("rotationStart", c.rotationStart);
    v.number("rotationStartVariance", c.rotationStartVariance);
    v.number("rotationEnd", c.rotationEnd);
    v.number("rotationEndVariance", c.rotationEndVariance);
    if (auto it = map.find("textureFileName"); it != map.end()) c.textureName = it->second;
    out = c;
    return true;
}

void ParticleSystem::forgetDefinitions() {
    loggedMissing().clear();
    definitions().byName.clear();
}

ParticleSystem::ParticleSystem() { setAnchorPoint({0.5f, 0.5f}); }

ParticleSystem* ParticleSystem::create(const std::string& plistName) {
    auto* system = new ParticleSystem;
    system->initWithFile(plistName);
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const Config& config, const std::string& name) {
    auto* system = new ParticleSystem;
    system->initWithConfig(config, name);
    system->autorelease();
    return system;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistName) {
    auto* system = new ParticleSystemQuad;
    system->initWithFile(plistName);
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistName) {
    const Definition& definition = definitionOf(plistName);
    initWithConfig(definition.read ? definition.config : Config{}, plistName);  // inert: the defaults
    inert_ = !definition.read;
    return true;
}

bool ParticleSystem::initWithConfig(const Config& config, const std::string& name) {
    applyConfig(config, name);
    scheduleUpdate();
    resetSystem();
    return true;
}

void ParticleSystem::applyConfig(const Config& config, const std::string& name) {
    config_ = config;
    fileName_ = name;
    inert_ = false;
    if (config_.maxParticles > kMaxParticles) {
        log("particle file %s asks for %d particles, %d used", name.c_str(), config_.maxParticles, kMaxParticles);
        config_.maxParticles = kMaxParticles;
    }
    config_.maxParticles = std::max(0, config_.maxParticles);
    config_.lifespan = std::max(0.f, config_.lifespan);
    if (config_.duration < 0.f) config_.duration = kForever;
    emissionRate_ = config_.lifespan > 0.f ? static_cast<float>(config_.maxParticles) / config_.lifespan : 0.f;
    seed_ = hashName(name);
}

void ParticleSystem::setDuration(float seconds) {
    config_.duration = std::isfinite(seconds) && seconds >= 0.f ? seconds : kForever;
}

void ParticleSystem::resetSystem() {
    emitting_ = true;
    elapsed_ = 0;
    emitCounter_ = 0.f;
    random_ = seed_;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    emitting_ = false;
    if (config_.duration >= 0.f) elapsed_ = config_.duration;
    emitCounter_ = 0.f;
}

float ParticleSystem::random11() {
    // splitmix64
    std::uint64_t z = (random_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1u << 23) - 1.f;
}

void ParticleSystem::emitOne() {
    const Config& c = config_;
    Particle p;
    p.timeToLive = c.lifespan + c.lifespanVariance * random11();
    if (!(p.timeToLive > 0.f)) return;
    p.position = {c.sourceVariance.x * random11(), c.sourceVariance.y * random11()};
    const float angle = (c.angle + c.angleVariance * random11()) * std::numbers::pi_v<float> / 180.f;
    const float speed = c.speed + c.speedVariance * random11();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};

    const float startSize = std::max(0.f, c.startSize + c.startSizeVariance * random11());
    const float endSize = c.finishSize < 0.f ? startSize : std::max(0.f, c.finishSize + c.finishSizeVariance * random11());
    p.size = startSize;
    p.sizeDelta = (endSize - startSize) / p.timeToLive;

    auto channel = [this, &p](float base, float var, float endBase, float endVar, float& start, float& delta) {
        start = clamp01(base + var * random11());
        const float end = clamp01(endBase + endVar * random11());
        delta = (end - start) / p.timeToLive;
    };
    channel(c.startColor.r, c.startColorVariance.r, c.finishColor.r, c.finishColorVariance.r, p.color.r, p.colorDelta.r);
    channel(c.startColor.g, c.startColorVariance.g, c.finishColor.g, c.finishColorVariance.g, p.color.g, p.colorDelta.g);
    channel(c.startColor.b, c.startColorVariance.b, c.finishColor.b, c.finishColorVariance.b, p.color.b, p.colorDelta.b);
    channel(c.startColor.a, c.startColorVariance.a, c.finishColor.a, c.finishColorVariance.a, p.color.a, p.colorDelta.a);

    const float rotStart = c.rotationStart + c.rotationStartVariance * random11();
    const float rotEnd = c.rotationEnd + c.rotationEndVariance * random11();
    p.rotation = rotStart;
    p.rotationDelta = (rotEnd - rotStart) / p.timeToLive;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0.f)) return;
    const std::size_t max = static_cast<std::size_t>(config_.maxParticles);
    if (emitting_ && emissionRate_ > 0.f) {
        const float every = 1.f / emissionRate_;
        if (particles_.size() < max) emitCounter_ += dt;
        while (particles_.size() < max && emitCounter_ > every) {
            emitOne();
            emitCounter_ -= every;
        }
    }
    elapsed_ += dt;
    if (emitting_ && config_.duration >= 0.f && elapsed_ + kTimeEpsilon >= config_.duration)
        stopSystem();

    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) continue;
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.f, p.size + p.sizeDelta * dt);
        p.color = {clamp01(p.color.r + p.colorDelta.r * dt), clamp01(p.color.g + p.colorDelta.g * dt),
                   clamp01(p.color.b + p.colorDelta.b * dt), clamp01(p.color.a + p.colorDelta.a * dt)};
        p.rotation += p.rotationDelta * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.timeToLive <= 0.f; }),
                     particles_.end());

    if (!emitting_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent(true);
}

}  // namespace eng
