/*
 * Turns sound recipes into samples, and samples into the bytes of a WAV file. synthesize computes
 * one sample at a time: entry.kind picks a formula that shapes tones or noise over time, and the
 * result is scaled and clamped. The noise generator and the low-pass value carry over from sample
 * to sample, so the loop has to run in order. encodeWav works on whatever samples and rate it is
 * given.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Deterministic noise, so the same recipe always gives the same file.
struct Noise {
    // Must not be zero: the shifts and xors would then yield zero for good.
    std::uint32_t state = 0x9E3779B9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto -1..1; 0x80000000, for example, becomes 0.
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

// Attack then exponential decay, ending at zero so a one-shot never clicks at its end.
double envelope(double t, double length, double attack, double decay) {
    if (t < 0 || t >= length) return 0;
    const double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    const double d = std::exp(-t / decay);
    // Straight ramp over the last 10 ms: with 5 ms left the factor is 0.5.
    const double tail = std::min(1.0, (length - t) / 0.01);
    return a * d * tail;
}

// The weights add up to 1, so the result stays within -1..1.
double note(double f, double t) {  // a soft tone with two overtones
    return std::sin(2 * kPi * f * t) * 0.7 + std::sin(4 * kPi * f * t) * 0.2 + std::sin(6 * kPi * f * t) * 0.1;
}

}  // namespace

std::vector<float> synthesize(const SoundSpec& entry) {
    const auto n = static_cast<std::size_t>(std::lround(entry.duration * kSampleRate));
    std::vector<float> out(n, 0.f);
    const double len = entry.duration;
    const std::vector<double>& a = entry.args;
    Noise noise;
    float low = 0;  // one-pole low-pass state for noise recipes

    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Stays 0 when no kind matches, which gives silence of the full length.
        double v = 0;
        if (entry.kind == "click") {  // a knock: a falling tone with a noisy start
            const double f = a[0] * (1.0 + 0.5 * std::exp(-t / 0.01));
            v = std::sin(2 * kPi * f * t) * envelope(t, len, 0.001, len / 4) +
                noise.next() * 0.4 * envelope(t, len, 0.0005, 0.006);
        } else if (entry.kind == "tone") {
            v = note(a[0], t) * envelope(t, len, 0.005, len / 2.5);
        } else if (entry.kind == "buzz") {  // harsh square wave for a wrong move
            v = (std::sin(2 * kPi * a[0] * t) >= 0 ? 0.5 : -0.5) * envelope(t, len, 0.005, len);
        } else if (entry.kind == "sweep") {
            const double f0 = a[0], f1 = a[1];
            // The phase is the integral of a frequency moving in a straight line from f0 to f1.
            // Multiplying the momentary frequency by t instead would end the sweep at 2 * f1 - f0.
            const double phase = 2 * kPi * (f0 * t + (f1 - f0) * t * t / (2 * len));
            v = std::sin(phase) * envelope(t, len, 0.004, len / 2);
        } else if (entry.kind == "notes") {
            const double step = len / static_cast<double>(a.size());
            // The min guards against t / step rounding up to a.size(). With four notes in 0.8 s, t
            // = 0.5 gives k = 2 and local = 0.1.
            const auto k = std::min(a.size() - 1, static_cast<std::size_t>(t / step));
            const double local = t - static_cast<double>(k) * step;
            v = note(a[k], t) * envelope(local, step, 0.004, step / 1.5);
        } else if (entry.kind == "chord") {
            for (double f : a) v += note(f, t) / static_cast<double>(a.size());
            v *= envelope(t, len, 0.01, len / 2);
        } else if (entry.kind == "noise") {  // a soft whoosh; a[0] sets the brightness
            // An a[0] of 1000 gives about 0.285; at the cap of 1 the noise passes unfiltered.
            const float k = static_cast<float>(std::min(1.0, a[0] / kSampleRate * 2 * kPi));
            low += (noise.next() - low) * k;
            v = low * 1.5 * std::sin(kPi * t / len);
        } else if (entry.kind == "sparkle") {  // quick rising chimes
            const double step = len / 6;
            const auto k = static_cast<std::size_t>(t / step);
            const double local = t - static_cast<double>(k) * step;
            v = std::sin(2 * kPi * a[0] * (1.0 + 0.25 * static_cast<double>(k)) * t) * envelope(local, step, 0.002, step / 3) * 0.8;
        } else if (entry.kind == "loop") {  // background music: an arpeggio over a quiet pad
            const double beat = 0.25;
            const auto k = static_cast<std::size_t>(t / beat) % a.size();
            const double local = std::fmod(t, beat);
            v = note(a[k], t) * envelope(local, beat, 0.01, 0.12) * 0.5 + note(a[0] / 2, t) * 0.12;
            // Fade the ends so the loop joins without a click.
            v *= std::min(1.0, std::min(t, len - t) / 0.02);
        }
        out[i] = static_cast<float>(std::clamp(v * 0.6, -1.0, 1.0));
    }
    return out;
}

std::vector<std::uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + dataBytes);
    auto put = [&](const char* tag) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
    };
    // Shifting writes the low byte first, as RIFF needs, whatever the byte order of the host.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put("RIFF");
    // Counts the bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header,
    // then the samples. 100 samples give 236.
    u32(36 + dataBytes);
    put("WAVE");
    put("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate) * 2);
    u16(2);
    u16(16);
    put("data");
    u32(dataBytes);
    for (float s : samples) {
        // Scaling by 32767 fits both ends into 16 bits: -1 becomes -32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
        u16(static_cast<std::uint16_t>(v));
    }
    return b;
}

}  // namespace assetgen
