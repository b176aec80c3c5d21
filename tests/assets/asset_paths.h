#pragma once
// Where the tests find the asset lists and the generated placeholders.
#include <string>

namespace bwtest {
inline std::string sourceAssets() { return std::string(BW_SOURCE_DIR) + "/assets"; }
inline std::string manifestPath() { return sourceAssets() + "/manifest.tsv"; }
inline std::string soundsPath() { return sourceAssets() + "/sounds.tsv"; }
inline std::string generatedDir() { return BW_ASSET_GENERATED_DIR; }
}  // namespace bwtest
