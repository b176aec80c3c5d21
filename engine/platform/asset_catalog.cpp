#include "engine/platform/asset_catalog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "engine/base/log.h"

namespace eng {
namespace {
bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

AssetCatalog& AssetCatalog::shared() {
    static AssetCatalog* c = new AssetCatalog;
    return *c;
}

void AssetCatalog::addSearchPath(const std::string& dir) {
    searchPaths_.push_back(dir);
    fileSizeCache_.clear();
    ++generation_;
}

void AssetCatalog::clearSearchPaths() {
    searchPaths_.clear();
    fileSizeCache_.clear();
    ++generation_;
}

bool AssetCatalog::loadManifest(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        log("assets: cannot read manifest %s", path.c_str());
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, w, h;
        if (!std::getline(fields, name, '\t') || !std::getline(fields, w, '\t') || !std::getline(fields, h, '\t')) {
            log("assets: %s:%d: expected name, width and height", path.c_str(), lineNo);
            continue;
        }
        char* endW = nullptr;
        char* endH = nullptr;
        const float fw = std::strtof(w.c_str(), &endW);
        const float fh = std::strtof(h.c_str(), &endH);
        if (endW == w.c_str() || endH == h.c_str() || fw < 0 || fh < 0) {
            log("assets: %s:%d: bad size for %s", path.c_str(), lineNo, name.c_str());
            continue;
        }
        manifest_[name] = Size(fw, fh);
    }
    return true;
}

void AssetCatalog::registerPicture(const std::string& name, Size size) { manifest_[name] = size; }

void AssetCatalog::clearManifest() { manifest_.clear(); }

std::string AssetCatalog::resolve(const std::string& name) const {
    if (name.empty() || name.find("..") != std::string::npos) return {};
    for (const std::string& dir : searchPaths_) {
        std::string path = dir + "/" + name;
        if (isFile(path)) return path;
    }
    return {};
}

std::optional<Size> AssetCatalog::pictureSize(const std::string& name) const {
    auto cached = fileSizeCache_.find(name);
    std::optional<Size> fromFile;
    if (cached != fileSizeCache_.end()) {
        fromFile = cached->second;
    } else {
        const std::string path = resolve(name);
        if (!path.empty()) fromFile = pngSize(path);
        fileSizeCache_.emplace(name, fromFile);
    }
    if (fromFile) return fromFile;
    auto it = manifest_.find(name);
    if (it != manifest_.end()) return it->second;
    return std::nullopt;
}

namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/";

// The named faces the screens use, each with installed free faces of about the same metrics
// (first present wins); DejaVu is the last resort for every name.
struct FontChoice {
    const char* name;
    std::vector<const char*> files;  // under kFontDir
};
const std::vector<FontChoice>& fontTable() {
    static const auto* table = new std::vector<FontChoice>{
        // Carlito is metric-compatible with Calibri.
        {"calibrib.ttf", {"crosextra/Carlito-Bold.ttf", "dejavu/DejaVuSans-Bold.ttf"}},
        // A heavy rounded display face.
        {"Jellee-Roman.ttf", {"comfortaa/Comfortaa-Bold.ttf", "dejavu/DejaVuSans-Bold.ttf"}},
        // Microsoft Sans Serif keeps Arial's widths, which Liberation Sans matches.
        {"micross.ttf", {"liberation2/LiberationSans-Regular.ttf", "liberation/LiberationSans-Regular.ttf",
                         "dejavu/DejaVuSans.ttf"}},
        {"Indigo Regular.ttf", {"comfortaa/Comfortaa-Regular.ttf", "dejavu/DejaVuSans.ttf"}},
    };
    return *table;
}
}  // namespace

std::string AssetCatalog::fontFile(const std::string& name) const {
    if (endsWith(name, ".ttf")) {
        const std::string path = resolve(name);
        if (!path.empty()) return path;
    }
    for (const FontChoice& choice : fontTable()) {
        if (name != choice.name) continue;
        for (const char* file : choice.files) {
            const std::string path = std::string(kFontDir) + file;
            if (isFile(path)) return path;
        }
    }
    // Other bold faces ("...Bold...", "...b.ttf") map to DejaVu Sans Bold, the rest to DejaVu Sans.
    const bool bold = name.find("bold") != std::string::npos || name.find("Bold") != std::string::npos ||
                      endsWith(name, "b.ttf");
    return std::string(kFontDir) + (bold ? "dejavu/DejaVuSans-Bold.ttf" : "dejavu/DejaVuSans.ttf");
}

std::optional<Size> AssetCatalog::pngSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    unsigned char h[24];
    const size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < sizeof h || std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return std::nullopt;
    auto be32 = [&](int o) {
        return (static_cast<unsigned>(h[o]) << 24) | (static_cast<unsigned>(h[o + 1]) << 16) |
               (static_cast<unsigned>(h[o + 2]) << 8) | static_cast<unsigned>(h[o + 3]);
    };
    return Size(static_cast<float>(be32(16)), static_cast<float>(be32(20)));
}

}  // namespace eng
