#include "hosts/headless/host_core.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <istream>
#include <ostream>
#include <sstream>
#include <typeinfo>

#include "app/AppDelegate.h"
#include "common/GameState.h"
#include "common/Nav.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/asset_catalog.h"
#include "engine/platform/audio.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/view.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/transition.h"
#include "engine/scene/draw_order.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/particle_system.h"
#include "engine/scene/widgets/progress_timer.h"
#include "services/JavaCalls.h"
#include "services/NativeAdNetwork.h"
#include "services/NativeBridge.h"

namespace host {
namespace {
constexpr float kDesignW = 768.f;
constexpr float kDesignH = 1024.f;

// The picture or text a node shows, for dumps and lookups. Menu items and UI buttons are
// sprites of their current picture; a progress bar shows its own sprite (not in the tree) and
// an emitter is named by its particle file.
std::string shownName(const eng::Node* node) {
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) return sprite->pictureName();
    if (auto* label = dynamic_cast<const eng::Label*>(node)) return label->getText();
    if (auto* bar = dynamic_cast<const eng::ProgressTimer*>(node))
        return bar->getSprite() ? bar->getSprite()->pictureName() : std::string();
    if (auto* emitter = dynamic_cast<const eng::ParticleSystem*>(node)) return emitter->getFileName();
    return {};
}

eng::Vec2 windowPosition(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

int depthOf(const eng::Node* node) {
    int d = 0;
    for (const eng::Node* p = node->getParent(); p; p = p->getParent()) ++d;
    return d;
}

// A rewarded video "plays" this long, as on the desktop.
constexpr int kVideoFrames = 90;

// The virtual clock as the log sees it: log lines may come from any thread.
std::atomic<double> g_virtualTime{0};
std::string virtualTimePrefix() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "[%.3f] ", g_virtualTime.load(std::memory_order_relaxed));
    return buf;
}

std::string className(const eng::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    if (out.rfind("eng::", 0) == 0) out.erase(0, 5);
    return out;
}

// The screen a scene shows: its first child's class, else the scene's own.
std::string screenOf(const eng::Scene* scene) {
    if (!scene) return "none";
    if (!scene->getChildren().empty()) return className(scene->getChildren().front());
    return className(scene);
}
}  // namespace

bool parseVideo(const std::string& text, Video& out) {
    if (text == "earn") out = Video::Earned;
    else if (text == "fail") out = Video::NotCompleted;
    else if (text == "none") out = Video::None;
    else return false;
    return true;
}

void startModule(ModuleSetup setup) {
    eng::logs::setEcho(setup.echoLog);
    eng::logs::setKeep(setup.keepLog);

    eng::Director::getInstance()->reset();
    eng::EventDispatcher::shared().setEnabled(true);

    eng::AssetCatalog& assets = eng::AssetCatalog::shared();
    assets.clearSearchPaths();
    assets.clearManifest();
    assets.addSearchPath(std::string(BW_SOURCE_DIR) + "/assets");
    assets.addSearchPath(std::string(BW_BINARY_DIR) + "/assets/generated");
    assets.loadManifest(std::string(BW_SOURCE_DIR) + "/assets/manifest.tsv");

    eng::SettingsStore::shared().setKeepRecord(setup.keepLog);
    eng::SettingsStore::shared().open(setup.dataDir);

    eng::Audio::shared().setBackend(std::move(setup.audio));
    JavaCalls::install(setup.java);
    eng::UrlOpener::shared().setHandler(std::move(setup.openUrl));  // empty: logs "open URL ..."

    // The device's glue makes the view with the frame size before launching.
    eng::Director::getInstance()->setView(eng::View::create("Brindlewick", setup.frame));

    moduleStartHook(nullptr);
    s_application->run();
}

void stopModule() {
    eng::Director::getInstance()->reset();
    s_application.reset();
    NativeAdNetwork::resetForTests();
    NativeBridge::resetForTests();
    JavaCalls::install(nullptr);
    eng::SettingsStore::shared().close();
    eng::Audio::shared().setBackend(nullptr);
}

HeadlessHost::HeadlessHost(HostOptions options) : options_(std::move(options)) {}

HeadlessHost::~HeadlessHost() { stop(); }

void HeadlessHost::start() {
    if (started_) return;
    started_ = true;
    auto audio = std::make_unique<eng::RecordingAudio>();
    audio_ = audio.get();
    java_ = std::make_unique<FakeJavaCalls>();
    // Without keepLog (the headless program) neither record grows over a long session.
    audio->setKeepRecord(options_.keepLog);
    java_->setKeepRecord(options_.keepLog);
    java_->setClock([] { return eng::Director::getInstance()->getTotalTime(); });

    ModuleSetup setup;
    setup.dataDir = options_.dataDir;
    setup.frame = options_.frame;
    setup.echoLog = options_.echoLog;
    setup.keepLog = options_.keepLog;
    setup.audio = std::move(audio);
    setup.java = options_.java ? options_.java : java_.get();
    g_virtualTime = 0;
    if (options_.timedLog) eng::logs::setEchoPrefix(&virtualTimePrefix);
    setVideo(options_.video);
    if (options_.seed) eng::rnd::useDeterministic(*options_.seed);
    startModule(std::move(setup));
    // The launch seeds the generator from the wall clock once (for the Sudoku draws): seed again.
    if (options_.seed) eng::rnd::useDeterministic(*options_.seed);
}

void HeadlessHost::setVideo(Video video) {
    if (!java_) return;
    using Answer = FakeJavaCalls::Answer;
    using Report = FakeJavaCalls::Report;
    const bool shows = video == Video::Earned || video == Video::NotCompleted;
    java_->script("showRewardAd", shows ? Answer::True : Answer::False);
    java_->thenReport("showRewardAd",
                      video == Video::Earned         ? Report::Earned
                      : video == Video::NotCompleted ? Report::NotCompleted
                                                     : Report::None,
                      kVideoFrames);
    java_->thenReport("ShowrewardUnityAds",
                      video == Video::Earned       ? Report::Earned
                      : video == Video::Unanswered ? Report::None
                                                   : Report::NotCompleted,
                      kVideoFrames);
}

void HeadlessHost::stop() {
    if (!started_) return;
    started_ = false;
    stopModule();
    java_.reset();
    audio_ = nullptr;
    if (options_.timedLog) eng::logs::setEchoPrefix(nullptr);
}

void HeadlessHost::stepFrame() {
    // Lines logged during the frame carry the time the frame ends at, as the frame's own code sees.
    g_virtualTime.store(time() + static_cast<float>(kFrame), std::memory_order_relaxed);
    eng::Director::getInstance()->step(static_cast<float>(kFrame));
    g_virtualTime.store(time(), std::memory_order_relaxed);
}

void HeadlessHost::advance(double seconds) {
    // A frame's length no longer changes a carry this large: the loop would never end.
    if (!(seconds >= 0) || seconds > kMaxSeconds) {
        eng::log("advance: %g s refused (0 to %.0f s)", seconds, kMaxSeconds);
        return;
    }
    carry_ += seconds;
    // A tiny epsilon keeps 0.5 s from becoming 29 frames by rounding.
    while (carry_ >= kFrame - 1e-9) {
        stepFrame();
        carry_ -= kFrame;
    }
    if (carry_ < 0) carry_ = 0;
}

double HeadlessHost::time() const { return eng::Director::getInstance()->getTotalTime(); }

eng::Vec2 HeadlessHost::designToPixels(eng::Vec2 d) const {
    return {d.x * options_.frame.width / kDesignW, (kDesignH - d.y) * options_.frame.height / kDesignH};
}

eng::Vec2 HeadlessHost::pixelsToDesign(eng::Vec2 p) const {
    return {p.x * kDesignW / options_.frame.width, kDesignH - p.y * kDesignH / options_.frame.height};
}

void HeadlessHost::tap(eng::Vec2 design) {
    touchDown(0, design);
    stepFrame();
    touchUp(0, design);
    stepFrame();
}

void HeadlessHost::touchDown(int id, eng::Vec2 d) { eng::EventDispatcher::shared().touchDown(id, designToPixels(d)); }
void HeadlessHost::touchMove(int id, eng::Vec2 d) { eng::EventDispatcher::shared().touchMove(id, designToPixels(d)); }
void HeadlessHost::touchUp(int id, eng::Vec2 d) { eng::EventDispatcher::shared().touchUp(id, designToPixels(d)); }
void HeadlessHost::back() { eng::EventDispatcher::shared().keyReleased(eng::keycode::kBack); }
void HeadlessHost::background() {
    if (s_application) s_application->enterBackground();
}
void HeadlessHost::foreground() {
    if (s_application) s_application->enterForeground();
}

std::string HeadlessHost::sceneClass() const {
    eng::Director* director = eng::Director::getInstance();
    // During a fade the running scene is already the incoming one: name the fade itself.
    if (const eng::TransitionFade* fade = director->getTransition())
        return "TransitionFade(" + screenOf(fade->getOutScene()) + " -> " + screenOf(fade->getInScene()) + ")";
    return screenOf(director->getRunningScene());
}

std::string HeadlessHost::dump() const {
    std::ostringstream out;
    char buf[512];
    std::snprintf(buf, sizeof buf, "scene %s input=%s isPushScene=%d time=%.3f\n", sceneClass().c_str(),
                  eng::EventDispatcher::shared().isEnabled() ? "on" : "off", isPushScene ? 1 : 0, time());
    out << buf;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return out.str() + "(no running scene)\n";
    std::vector<eng::Node*> nodes;
    eng::collectDrawOrder(scene, nodes, false);
    for (const eng::Node* n : nodes) {
        const eng::Vec2 p = windowPosition(n);
        const std::string shown = shownName(n);
        const eng::Size size = n->getContentSize();
        const eng::Vec2 anchor = n->getAnchorPoint();
        std::snprintf(buf, sizeof buf,
                      "%*s%s%s%s%s pos=(%g,%g) scale=(%g,%g) opacity=%d visible=%d z=%d gz=%g tag=%d size=(%g,%g) "
                      "anchor=(%g,%g) actions=%zu",
                      2 * depthOf(n), "", n->typeName(), shown.empty() ? "" : " \"", shown.c_str(),
                      shown.empty() ? "" : "\"", p.x, p.y, n->getScaleX(), n->getScaleY(), n->getOpacity(),
                      n->isVisible() ? 1 : 0, n->getLocalZOrder(), n->getGlobalZOrder(), n->getTag(), size.width,
                      size.height, anchor.x, anchor.y, n->getNumberOfRunningActions());
        out << buf;
        if (auto* label = dynamic_cast<const eng::Label*>(n)) {
            const eng::Color3B c = label->getColor();
            std::snprintf(buf, sizeof buf, " colour=(%d,%d,%d) font=%g", c.r, c.g, c.b, label->getFontSize());
            out << buf;
        } else if (auto* bar = dynamic_cast<const eng::ProgressTimer*>(n)) {
            std::snprintf(buf, sizeof buf, " percent=%g", bar->getPercentage());
            out << buf;
        } else if (auto* emitter = dynamic_cast<const eng::ParticleSystem*>(n)) {
            out << " running=" << (emitter->isActive() ? 1 : 0);
        }
        out << '\n';
    }
    return out.str();
}

eng::Node* HeadlessHost::findVisible(const std::string& name, int index) const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || index < 1) return nullptr;
    std::vector<eng::Node*> nodes;
    eng::collectDrawOrder(scene, nodes, true);
    int seen = 0;
    for (eng::Node* n : nodes)
        if (shownName(n) == name && ++seen == index) return n;
    return nullptr;
}

bool HeadlessHost::tapOn(const std::string& name, int index) {
    eng::Node* node = findVisible(name, index);
    if (!node) {
        eng::log("tap-on: no visible node \"%s\" number %d", name.c_str(), index);
        return false;
    }
    const eng::Size s = node->getContentSize();
    tap(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    return true;
}

bool HeadlessHost::screenshot(const std::string& pngPath) {
    if (!screenshotHandler) {
        eng::log("screenshot: this host cannot draw (%s not written)", pngPath.c_str());
        return false;
    }
    return screenshotHandler(pngPath);
}

bool HeadlessHost::openBlockMoveBoard(int pack, int level) {
    whichLevel = pack;
    whichSubLevel = level;
    eng::Scene* scene = nav::blockMoveBoard();
    if (!scene) {
        eng::log("open blockmove %d %d: no scene to open", pack, level);
        return false;
    }
    eng::Director::getInstance()->replaceScene(scene);
    stepFrame();
    return true;
}

std::string HeadlessHost::runCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
    case K::Wait:
        if (time() + c.seconds > kMaxSeconds) {
            char what[96];
            std::snprintf(what, sizeof what, "wait %g would run past %.0f s of virtual time", c.seconds, kMaxSeconds);
            eng::log("%s", what);
            return what;
        }
        advance(c.seconds);
        break;
    case K::Tap: tap({c.x, c.y}); break;
    case K::TouchDown: touchDown(c.id, {c.x, c.y}); stepFrame(); break;
    case K::TouchMove: touchMove(c.id, {c.x, c.y}); stepFrame(); break;
    case K::TouchUp: touchUp(c.id, {c.x, c.y}); stepFrame(); break;
    case K::Back: back(); stepFrame(); break;
    case K::Background: background(); break;
    case K::Foreground: foreground(); break;
    case K::Dump: break;  // the caller prints it
    case K::TapOn:
        if (!tapOn(c.text, c.index))
            return "tap-on: no visible node \"" + c.text + "\" number " + std::to_string(c.index);
        break;
    case K::Screenshot:
        if (!screenshot(c.text)) return "screenshot " + c.text + " failed";
        break;
    case K::OpenBlockMove:
        if (!openBlockMoveBoard(c.pack, c.level))
            return "open blockmove " + std::to_string(c.pack) + " " + std::to_string(c.level) + ": no scene to open";
        break;
    case K::Video: {
        Video video = Video::Unanswered;
        parseVideo(c.text, video);
        setVideo(video);
        break;
    }
    }
    return {};
}

int HeadlessHost::runScript(const std::vector<ScriptCommand>& commands, double runSeconds) {
    int failures = 0;
    for (const ScriptCommand& c : commands) {
        if (c.kind == ScriptCommand::Kind::Dump) {
            std::fputs(dump().c_str(), stdout);
            std::fflush(stdout);
        }
        if (!runCommand(c).empty()) ++failures;
    }
    if (runSeconds > time()) advance(runSeconds - time());
    return failures;
}

int HeadlessHost::runLive(std::istream& in, std::ostream& out, double runSeconds) {
    bool unreadable = false, failed = false;
    std::string raw;
    char ok[48];
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        ScriptCommand c;
        std::string error;
        const LineResult read = parseLine(raw, lineNo, c, error);
        if (read == LineResult::Error) {
            unreadable = true;
        } else if (read == LineResult::Command) {
            if (c.kind == ScriptCommand::Kind::Dump) out << dump();
            const std::string what = runCommand(c);
            if (!what.empty()) {
                failed = true;
                error = "line " + std::to_string(lineNo) + ": " + what;
            }
        }
        if (error.empty()) {
            std::snprintf(ok, sizeof ok, "ok %.3f", time());
            out << ok << '\n';
        } else {
            out << "error " << error << '\n';
        }
        out.flush();
    }
    if (runSeconds > time()) advance(runSeconds - time());
    return unreadable ? 2 : failed ? 1 : 0;
}

}  // namespace host
