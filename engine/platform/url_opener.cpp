#include "engine/platform/url_opener.h"

#include "engine/base/log.h"

namespace eng {

UrlOpener& UrlOpener::shared() {
    static UrlOpener* u = new UrlOpener;
    return *u;
}

void UrlOpener::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

bool UrlOpener::open(const std::string& url) {
    if (url.empty()) {
        log("url: refused to open an empty URL");
        return false;
    }
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        opened_.push_back(url);
        handler = handler_;
    }
    // Called unlocked: a handler may take its time or open another URL.
    if (!handler) {
        log("open URL %s", url.c_str());
        return true;
    }
    return handler(url);
}

std::vector<std::string> UrlOpener::opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void UrlOpener::clearRecord() {
    std::lock_guard lock(mutex_);
    opened_.clear();
}

}  // namespace eng
