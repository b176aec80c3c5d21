#pragma once
// Resolves asset names ("b_theme_1_3.png", "tap wood level.mp3", "calibrib.ttf") to files
// and knows every picture's content size.
//
// Lookup order for a file: each search path in the order added (a real file dropped into
// the asset folder wins over a generated placeholder). A picture's size is the size of
// its PNG file when one is found, else the manifest's size, else none.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {

class AssetCatalog {
public:
    static AssetCatalog& shared();

    void addSearchPath(const std::string& dir);
    void clearSearchPaths();
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // Changes whenever the search paths do, so that what was read from the old folders can be
    // dropped.
    std::uint64_t searchPathsGeneration() const { return generation_; }

    // Reads a manifest: tab-separated, '#' starts a comment, first three columns are
    // name, width, height; further columns describe the placeholder and are ignored here.
    // Returns false (and logs) when the file cannot be read. Later entries replace earlier ones.
    bool loadManifest(const std::string& path);
    void registerPicture(const std::string& name, Size size);  // for tests
    void clearManifest();

    // Full path of an existing file for `name`, or empty.
    std::string resolve(const std::string& name) const;
    // Content size of a picture; nullopt when it is neither on disk nor in the manifest.
    std::optional<Size> pictureSize(const std::string& name) const;
    bool inManifest(const std::string& name) const { return manifest_.count(name) != 0; }
    // The TTF file to use for a font name: the named file when present, else an installed free
    // face of about the same metrics (the font table in the .cpp), DejaVu as the last resort.
    std::string fontFile(const std::string& name) const;

    // Width and height of a PNG file from its header; nullopt when it is not a PNG.
    static std::optional<Size> pngSize(const std::string& path);

private:
    std::vector<std::string> searchPaths_;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::string, Size> manifest_;
    mutable std::unordered_map<std::string, std::optional<Size>> fileSizeCache_;
};

}  // namespace eng
