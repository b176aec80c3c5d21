#pragma once
// Runs the module without a window: the same start-up a device's glue performs, a virtual
// 60 frames-per-second clock, and input given in the window's design space. The headless
// program and the test harness are both built on it.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/platform/audio.h"
#include "hosts/headless/script.h"

class FakeJavaCalls;
class JavaCalls;
namespace eng {
class RecordingAudio;
class Node;
}

namespace host {

// The module's start-up as a device's glue performs it, shared by every host: a fresh engine,
// the asset search paths (the checkout's assets, then the generated placeholders) and the
// manifest, the settings store in the data folder, the audio backend, the Java calls, the URL
// handler, the view of the frame size, then the start hook and the application's run().
struct ModuleSetup {
    std::string dataDir;
    eng::Size frame{1080, 1920};
    bool echoLog = true;
    bool keepLog = true;  // keep log lines and the settings write record in memory
    std::unique_ptr<eng::AudioBackend> audio;  // null: silent
    JavaCalls* java = nullptr;                 // not owned; null: no Java (every method missing)
    std::function<bool(const std::string& url)> openUrl;  // empty: URLs are only logged
};
void startModule(ModuleSetup setup);
// Ends the module as a process exit would: scenes, the application object, the ad service and
// bridge, the Java calls, the settings store (flushed and closed) and the audio backend.
void stopModule();

// How the host's stand-in activity answers a rewarded-video request, as the desktop program's
// does: Earned and NotCompleted show a video that reports after 1.5 s of virtual time; None has
// no video (AdMob answers false, Unity reports not completed after 1.5 s). Unanswered: AdMob
// answers false and Unity never reports, so a request waits for ever.
enum class Video { Unanswered, Earned, NotCompleted, None };
// "earn", "fail", "none"; false for anything else.
bool parseVideo(const std::string& text, Video& out);

struct HostOptions {
    std::string dataDir;              // the settings folder; must be set
    eng::Size frame{1080, 1920};      // frame size in pixels
    bool echoLog = true;              // echo engine log lines to stderr
    // Keep in memory what tests read: log lines and the records of settings writes, audio calls
    // and Java calls. Off, memory stays flat however long a session runs.
    bool keepLog = true;
    // Answers the module's Java calls instead of the recording fake (not owned); java() then
    // records nothing.
    JavaCalls* java = nullptr;
    Video video = Video::Unanswered;   // the fake's answer to rewarded videos
    std::optional<std::uint64_t> seed;  // seeds the random facade (Sudoku's rand() too) after the launch
    bool timedLog = false;             // echoed log lines start with the virtual time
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
    // Changes how rewarded videos are answered from now on (recording fake only).
    void setVideo(Video video);
    eng::RecordingAudio& audio() { return *audio_; }
    const HostOptions& options() const { return options_; }

    // A first line "scene CLASS input=on|off isPushScene=0|1 time=T", then the running
    // scene's tree, one node a line.
    std::string dump() const;
    // The class of the running screen (the running scene's first child), or of the scene.
    std::string sceneClass() const;
    // The Nth (from 1) visible node of the running scene whose picture or label text is
    // `name`, in draw order; null when there is none.
    eng::Node* findVisible(const std::string& name, int index = 1) const;
    // Taps the window position of that node's centre; false (and a log line) when there is none.
    bool tapOn(const std::string& name, int index = 1);

    // Replaces the running scene with the Block Move board of `pack` and 0-based `level` (the
    // level list or home menu instead when there is no such level) and steps one frame so it
    // runs. False (and a log line) when no scene came.
    bool openBlockMoveBoard(int pack, int level);

    // Set by hosts that can draw; without one, `screenshot` fails with a log line.
    std::function<bool(const std::string& pngPath)> screenshotHandler;
    bool screenshot(const std::string& pngPath);

    // Runs one command; "" when it did, else what went wrong (also logged).
    std::string runCommand(const ScriptCommand& command);
    // Runs the commands in order; after the last one, runs on until `runSeconds` of virtual
    // time have passed (when larger). Returns the number of failed commands.
    int runScript(const std::vector<ScriptCommand>& commands, double runSeconds);
    // A live session: reads one line at a time from `in`, runs it and answers on `out` with
    // one line, "ok TIME" or "error ..." (a dump's tree comes before its "ok"); then runs on
    // like runScript. Returns 2 when a line could not be read, 1 when a command failed, else 0.
    int runLive(std::istream& in, std::ostream& out, double runSeconds);

private:
    HostOptions options_;
    std::unique_ptr<FakeJavaCalls> java_;
    eng::RecordingAudio* audio_ = nullptr;  // owned by the audio facade
    double carry_ = 0;
    bool started_ = false;
};

}  // namespace host
