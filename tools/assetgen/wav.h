#pragma once
// Placeholder sounds: a few synthesis recipes and a 16-bit mono PCM WAV writer.
#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

namespace assetgen {

constexpr int kSampleRate = 22050;

// Samples in -1..1 for the recipe, exactly round(duration * kSampleRate) of them.
std::vector<float> synthesize(const SoundSpec& entry);

// The bytes of a RIFF/WAVE file (PCM, 16 bit, mono).
std::vector<std::uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate = kSampleRate);

}  // namespace assetgen
