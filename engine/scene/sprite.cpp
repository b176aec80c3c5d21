#include "engine/scene/sprite.h"

#include <mutex>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/platform/asset_catalog.h"

namespace eng {

namespace {
std::unordered_set<std::string>& loggedMissing() {
    static auto* names = new std::unordered_set<std::string>;
    return *names;
}
constexpr Size kMissingSize{100.f, 100.f};
}  // namespace

Sprite* Sprite::create(const std::string& pictureName) {
    auto* sprite = new Sprite;
    sprite->initWithPicture(pictureName);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create() { return createInit<Sprite>(); }

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

bool Sprite::initWithPicture(const std::string& pictureName) {
    setPicture(pictureName);
    return true;
}

void Sprite::setPicture(const std::string& pictureName) {
    picture_ = pictureName;
    if (pictureName.empty()) {
        missing_ = false;
        setContentSize({0, 0});
        return;
    }
    if (auto size = AssetCatalog::shared().pictureSize(pictureName)) {
        missing_ = false;
        setContentSize(*size);
        return;
    }
    missing_ = true;
    setContentSize(kMissingSize);
    if (loggedMissing().insert(pictureName).second) log("missing picture %s", pictureName.c_str());
}

void Sprite::resetMissingLog() { loggedMissing().clear(); }

}  // namespace eng
