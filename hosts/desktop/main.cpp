// brindlewick_desktop: the game in a window of a phone's shape.
//
//   brindlewick_desktop [--frame WxH] [--data DIR] [--video=earn|fail|none] [--software]
//                       [--screenshot SECONDS FILE.png]... [--quit-after SECONDS]
//
// The mouse is one finger (press, drag, release); Escape and Backspace are the back key.
// Closing the window or the game's own exit ends the program. The engine advances in fixed
// steps of 1/60 s fed by real time; the picture is drawn after the steps of each pass.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/base/log.h"
#include "engine/platform/view.h"
#include "engine/render/png.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "hosts/common/cli_values.h"
#include "hosts/desktop/desktop_activity.h"
#include "hosts/desktop/mixer_audio.h"
#include "hosts/headless/host_core.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr double kMaxCatchUp = 0.25;  // a stall longer than this is not replayed

struct Shot {
    double at = 0;
    std::string path;
    bool taken = false;
};

struct Args {
    eng::Size frame{540, 960};
    std::string dataDir;
    DesktopActivity::Video video = DesktopActivity::Video::Earned;
    std::vector<Shot> shots;
    double quitAfter = -1;
    bool software = false;  // SDL's software renderer, without OpenGL
};

constexpr const char* kProgram = "brindlewick_desktop";

void usage() {
    std::fprintf(stderr,
                 "usage: brindlewick_desktop [--frame WxH] [--data DIR] [--video=earn|fail|none] [--software]\n"
                 "                           [--screenshot SECONDS FILE.png]... [--quit-after SECONDS]\n"
                 "  --frame WxH         the phone's screen in pixels, each 1 to 16384 (default 540x960;\n"
                 "                      a height of 2000 or more is a tall phone); the window is scaled\n"
                 "                      down when the screen is smaller\n"
                 "  --data DIR          save data folder (default: the user's data folder)\n"
                 "  --video=MODE        rewarded videos: earn (default), fail (not completed),\n"
                 "                      none (no video to show)\n"
                 "  --software          draw with SDL's software renderer, no GPU or OpenGL needed\n"
                 "                      (as SDL_RENDER_DRIVER=software)\n"
                 "  --screenshot S F    save the window as PNG file F after S seconds of game time\n"
                 "  --quit-after S      end the program after S seconds of game time\n"
                 "Times are seconds from 0 to 1000000. Mouse: one finger. Escape or Backspace: the back key.\n");
}

// 0: go on; 1: stop with success (help); 2: bad arguments (said on standard error).
int parseArgs(int argc, char** argv, Args& a) {
    using host::cli::refuse;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return 1;
        }
        if (arg == "--software") {
            a.software = true;
            continue;
        }
        std::string v;
        if (arg.rfind("--video=", 0) == 0) {
            v = arg.substr(8);
        } else if (arg == "--frame" || arg == "--data" || arg == "--video" || arg == "--screenshot" ||
                   arg == "--quit-after") {
            const int values = arg == "--screenshot" ? 2 : 1;
            if (i + values >= argc) return refuse(kProgram, arg + (values == 2 ? " needs SECONDS and FILE.png" : " needs a value"));
            v = argv[++i];
        } else {
            usage();
            return refuse(kProgram, "unknown option '" + arg + "'");
        }
        std::string why;
        if (arg == "--frame") {
            why = host::cli::readFrame(arg, v, a.frame);
        } else if (arg == "--data") {
            if (v.empty()) why = "--data needs a folder";
            a.dataDir = v;
        } else if (arg == "--screenshot") {
            Shot s;
            why = host::cli::readSeconds(arg, v, s.at);
            s.path = argv[++i];
            if (why.empty() && s.path.empty()) why = "--screenshot needs a file name";
            a.shots.push_back(s);
        } else if (arg == "--quit-after") {
            why = host::cli::readSeconds(arg, v, a.quitAfter);
        } else if (!DesktopActivity::parseVideo(v, a.video)) {
            why = "bad --video '" + v + "' (want earn, fail or none)";
        }
        if (!why.empty()) return refuse(kProgram, why);
    }
    return 0;
}

// The user's data folder: $XDG_DATA_HOME/brindlewick, else ~/.local/share/brindlewick (an
// empty or relative XDG_DATA_HOME counts as unset, as the XDG rules say). Created when absent.
std::string defaultDataDir() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') base = xdg;
    else if (home && home[0] == '/') base = std::filesystem::path(home) / ".local" / "share";
    if (base.empty()) {
        // No usable environment: SDL knows the platform's own answer.
        char* pref = SDL_GetPrefPath("", "brindlewick");
        if (!pref) return {};
        std::string dir = pref;
        SDL_free(pref);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    const std::filesystem::path dir = base / "brindlewick";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot make the data folder %s: %s\n", dir.c_str(), ec.message().c_str());
        return {};
    }
    return dir.string();
}

// The window keeps the frame's shape and fits the screen.
void windowSize(eng::Size frame, int& w, int& h) {
    double k = 1.0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        k = std::min({1.0, 0.95 * usable.w / frame.width, 0.95 * usable.h / frame.height});
    w = std::max(1, static_cast<int>(frame.width * k));
    h = std::max(1, static_cast<int>(frame.height * k));
}

bool saveWindow(SDL_Renderer* sdl, const std::string& path) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    std::string why;
    bool ok = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok) why = SDL_GetError();
    else ok = eng::render::writePng(s, path, eng::render::PngAlpha::Drop, &why);
    SDL_FreeSurface(s);
    if (ok) eng::log("screenshot %s (%dx%d)", path.c_str(), w, h);
    else eng::log("screenshot: cannot write %s (%dx%d): %s", path.c_str(), w, h, why.c_str());
    return ok;
}

// SDL_RENDER_DRIVER=software asks for the software renderer as --software does.
bool softwareRequested(bool option) {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return option || (driver && SDL_strcasecmp(driver, "software") == 0);
}

class Window {
public:
    Window(const std::string& title, eng::Size frame, bool software) {
        int w = 0, h = 0;
        windowSize(frame, w, h);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
        if (!window_) return;
        if (!software) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    ~Window() {
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
    }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return sdl_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
};

class Game {
public:
    Game(const Args& args, Window& window, eng::render::Renderer& renderer)
        : args_(args), window_(window), renderer_(renderer) {}

    void run() {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        double pending = kStep;  // the first picture comes at once
        eng::Director* director = eng::Director::getInstance();
        while (running_) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
            const Uint64 now = SDL_GetPerformanceCounter();
            pending += std::min(kMaxCatchUp, static_cast<double>(now - last) / freq);
            last = now;
            bool stepped = false;
            while (running_ && pending >= kStep) {
                director->step(static_cast<float>(kStep));
                pending -= kStep;
                stepped = true;
                if (exitRequested_.load()) running_ = false;
                if (args_.quitAfter >= 0 && director->getTotalTime() >= args_.quitAfter) running_ = false;
            }
            if (stepped) {
                renderer_.drawFrame();
                for (Shot& s : shots_)
                    if (!s.taken && director->getTotalTime() >= s.at) {
                        saveWindow(window_.renderer(), s.path);
                        s.taken = true;
                    }
                SDL_RenderPresent(window_.renderer());
            } else {
                SDL_Delay(static_cast<Uint32>(std::max(1.0, (kStep - pending) * 1000.0)));
            }
        }
    }

    void requestExit() { exitRequested_ = true; }

    void setShots(std::vector<Shot> shots) { shots_ = std::move(shots); }

private:
    // Window pixels to the frame's pixels (the window may be scaled down or resized).
    eng::Vec2 toFrame(int x, int y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_.window(), &w, &h);
        if (w <= 0 || h <= 0) return {0, 0};
        return {static_cast<float>(x) * args_.frame.width / static_cast<float>(w),
                static_cast<float>(y) * args_.frame.height / static_cast<float>(h)};
    }

    void handle(const SDL_Event& e) {
        auto& input = eng::EventDispatcher::shared();
        switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                fingerDown_ = true;
                input.touchDown(0, toFrame(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown_) input.touchMove(0, toFrame(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                fingerDown_ = false;
                input.touchUp(0, toFrame(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYUP:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                  e.key.keysym.sym == SDLK_AC_BACK))
                input.keyReleased(eng::keycode::kBack);
            break;
        case SDL_WINDOWEVENT:
            // A minimised window is an app in the background.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background_) {
                background_ = true;
                if (s_application) s_application->enterBackground();
            } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                       background_) {
                background_ = false;
                if (s_application) s_application->enterForeground();
            }
            break;
        default:
            break;
        }
    }

    const Args& args_;
    Window& window_;
    eng::render::Renderer& renderer_;
    std::vector<Shot> shots_;
    bool running_ = true;
    bool fingerDown_ = false;
    bool background_ = false;
    std::atomic<bool> exitRequested_{false};
};

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (const int r = parseArgs(argc, argv, args)) return r == 1 ? 0 : 2;

    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The software renderer draws into the window's surface, which SDL would otherwise present
    // through an OpenGL renderer (on a machine without a GPU, Mesa's llvmpipe: several times the
    // CPU and memory of a plain copy). Set before the window exists.
    const bool software = softwareRequested(args.software);
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    if (args.dataDir.empty()) args.dataDir = defaultDataDir();
    if (args.dataDir.empty()) {
        std::fprintf(stderr, "no data folder; give one with --data DIR\n");
        SDL_Quit();
        return 1;
    }

    int status = 0;
    {
        Window window("Brindlewick", args.frame, software);
        if (!window.renderer()) {
            std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
            status = 1;
        } else {
            SDL_RendererInfo info;
            if (SDL_GetRendererInfo(window.renderer(), &info) == 0) eng::log("desktop: drawing with %s", info.name);
            eng::render::Renderer renderer(window.renderer());
            eng::render::installLabelMeasurer();
            Game game(args, window, renderer);
            game.setShots(args.shots);
            DesktopActivity activity({.video = args.video, .exitGame = [&game] { game.requestExit(); }});

            host::ModuleSetup setup;
            setup.dataDir = args.dataDir;
            setup.frame = args.frame;
            setup.echoLog = true;
            setup.keepLog = false;  // a long session must not grow the log or the write record
            setup.audio = std::make_unique<MixerAudio>();
            setup.java = &activity;
            setup.openUrl = [](const std::string& url) {
                eng::log("open URL %s", url.c_str());
                if (SDL_OpenURL(url.c_str()) == 0) return true;
                eng::log("open URL: no browser (%s)", SDL_GetError());
                return false;
            };
            eng::log("desktop: frame %gx%g, data folder %s, videos %s", args.frame.width, args.frame.height,
                     args.dataDir.c_str(), DesktopActivity::videoName(args.video));
            host::startModule(std::move(setup));
            game.run();
            activity.shutdown();
            host::stopModule();
            eng::render::removeLabelMeasurer();
        }
    }
    SDL_Quit();
    return status;
}
