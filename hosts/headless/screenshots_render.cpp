// The headless host's `screenshot FILE.png`: the running frame drawn off-screen at the host's
// frame size, as the window would show it. Labels are measured with the real fonts, as on the
// desktop, so both draw the same picture.
#include <memory>

#include "engine/base/log.h"
#include "engine/render/offscreen.h"
#include "engine/render/text.h"
#include "hosts/headless/host_core.h"
#include "hosts/headless/screenshots.h"

void installScreenshots(host::HeadlessHost& h) {
    eng::render::installLabelMeasurer();
    // Made on the first screenshot and kept, so that pictures are loaded once.
    auto target = std::make_shared<std::unique_ptr<eng::render::OffscreenRenderer>>();
    h.screenshotHandler = [&h, target](const std::string& path) {
        const eng::Size frame = h.options().frame;
        const int w = static_cast<int>(frame.width), hgt = static_cast<int>(frame.height);
        if (!*target || (*target)->width() != w || (*target)->height() != hgt)
            *target = std::make_unique<eng::render::OffscreenRenderer>(w, hgt);
        if (!(*target)->capture(path)) return false;
        eng::log("screenshot %s (%dx%d) at %.3fs", path.c_str(), w, hgt, h.time());
        return true;
    };
}
