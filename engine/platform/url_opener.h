#pragma once
// Opens a URL through whatever the host provides (a browser on the desktop, a log line when
// headless). Every URL asked for is also recorded, for tests.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class UrlOpener {
public:
    // Returns whether the URL was handed to something that can show it.
    using Handler = std::function<bool(const std::string& url)>;

    static UrlOpener& shared();

    // An empty handler restores the default, which only logs "open URL <url>".
    void setHandler(Handler handler);
    // Any thread. An empty URL is logged and refused.
    bool open(const std::string& url);

    std::vector<std::string> opened() const;  // every URL passed to the handler, in order
    void clearRecord();

private:
    mutable std::mutex mutex_;
    Handler handler_;
    std::vector<std::string> opened_;
};

}  // namespace eng
