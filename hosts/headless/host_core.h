#pragma once
// Runs the module without a window: the same start-up a device's glue performs, a virtual
// 60 frames-per-second clock, and input given in the window's design space. The headless
// program and the test harness are both built on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "hosts/headless/script.h"

class FakeJavaCalls;
namespace eng {
class RecordingAudio;
class Node;
}

namespace host {

struct HostOptions {
    std::string dataDir;              // the settings folder; must be set
    eng::Size frame{1080, 1920};      // frame size in pixels
    bool echoLog = true;              // echo engine log lines to stderr
    bool keepLog = true;              // keep log lines in memory (tests read them)
};

class HeadlessHost {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit HeadlessHost(HostOptions options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // The engine's start hook, then the application's GL-attributes and launch hooks.
    void start();
    // Ends the module as a process exit would (application object deleted, store closed).
    void stop();

    void stepFrame();
    void advance(double seconds);  // whole frames; a remainder below one frame is carried
    double time() const;           // virtual seconds since start

    // Input in design space (768x1024, origin bottom left). A tap is a press and, one frame
    // later, a release at the same place.
    void tap(eng::Vec2 design);
    void touchDown(int id, eng::Vec2 design);
    void touchMove(int id, eng::Vec2 design);
    void touchUp(int id, eng::Vec2 design);
    void back();
    void background();
    void foreground();

    eng::Vec2 designToPixels(eng::Vec2 design) const;
    eng::Vec2 pixelsToDesign(eng::Vec2 pixels) const;

    FakeJavaCalls& java() { return *java_; }
    eng::RecordingAudio& audio() { return *audio_; }
    const HostOptions& options() const { return options_; }

    // The running scene's tree, one node a line.
    std::string dump() const;
    // The Nth (from 1) visible node of the running scene whose picture or label text is
    // `name`, in draw order; null when there is none.
    eng::Node* findVisible(const std::string& name, int index = 1) const;
    // Taps the window position of that node's centre; false (and a log line) when there is none.
    bool tapOn(const std::string& name, int index = 1);

    // Set by hosts that can draw; without one, `screenshot` fails with a log line.
    std::function<bool(const std::string& pngPath)> screenshotHandler;
    bool screenshot(const std::string& pngPath);

    // Runs the commands in order; after the last one, runs on until `runSeconds` of virtual
    // time have passed (when larger). Returns the number of failed commands.
    int runScript(const std::vector<ScriptCommand>& commands, double runSeconds);

private:
    HostOptions options_;
    std::unique_ptr<FakeJavaCalls> java_;
    eng::RecordingAudio* audio_ = nullptr;  // owned by the audio facade
    double carry_ = 0;
    bool started_ = false;
};

}  // namespace host
