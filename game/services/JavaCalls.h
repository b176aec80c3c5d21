#pragma once
// The one way the module calls into Java: static methods of a class, by class path
// ("com/brindlewick/game/AppActivity"), method name and JNI signature ("()Z").
//
// Implementations: the JNI one (hosts/jni), the desktop stand-in activity, and FakeJavaCalls
// below for tests and the headless host. Until one is installed every method counts as
// missing. Calls are made on the engine's thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class JavaCalls {
public:
    virtual ~JavaCalls() = default;

    // Calls a static ()V-style method. True when the method was found and returned normally;
    // false when it is missing or threw (the pending exception is cleared).
    virtual bool callStaticVoid(const char* classPath, const char* name, const char* signature) = 0;
    // Calls a static method answering a boolean. Its answer, or false when it is missing or threw.
    virtual bool callStaticBoolean(const char* classPath, const char* name, const char* signature) = 0;

    // The installed implementation (never null: a stand-in without Java when none is set).
    static JavaCalls& get();
    // Installs `impl` (not owned; it must outlive its use). Null restores the stand-in.
    static void install(JavaCalls* impl);
};

// Records every call in order and answers from a per-method script. Logs each call as
// "java call <name><signature>", with the virtual time when a clock is set.
//
// Unscripted methods are present; a boolean one then answers false. A follow-up makes the
// fake behave like an activity that shows a video: `frames` engine frames after the call it
// reports the result through the same callbacks a real activity calls (0: during the call).
// Frames are counted by re-posting to the engine's task queue, so any host that drains the
// queue once a frame drives it.
class FakeJavaCalls : public JavaCalls {
public:
    enum class Answer { True, False, Missing };  // for void methods True and False both mean present
    enum class Report { None, Earned, NotCompleted };  // NotCompleted arrives as rewardAdShowFailed(2)

    struct Call {
        std::string classPath;
        std::string name;
        std::string signature;
        double time = -1;    // virtual seconds from the clock; -1 without one
        bool found = false;
        bool answer = false; // boolean methods; void methods: same as found
        std::thread::id thread;  // the calling thread
    };

    FakeJavaCalls() = default;
    ~FakeJavaCalls() override;

    bool callStaticVoid(const char* classPath, const char* name, const char* signature) override;
    bool callStaticBoolean(const char* classPath, const char* name, const char* signature) override;

    void script(const std::string& name, Answer answer);
    void thenReport(const std::string& name, Report report, int frames);
    void setClock(std::function<double()> clock);

    std::vector<Call> calls() const;
    std::vector<std::string> names() const;  // "showRewardAd()Z", in call order
    std::size_t count(const std::string& name) const;
    void clear();  // forgets calls and scripts
    // Default on; a host turns it off so that a long session cannot grow the record (the calls
    // are still answered and logged).
    void setKeepRecord(bool keep);

private:
    struct FollowUp {
        Report report = Report::None;
        int frames = 0;
    };
    bool call(const char* classPath, const char* name, const char* signature, bool boolean);
    void scheduleReport(Report report, int frames);

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    bool keepRecord_ = true;
    std::map<std::string, Answer> answers_;
    std::map<std::string, FollowUp> followUps_;
    std::function<double()> clock_;
    // Follow-ups still counting frames hold a weak reference and the generation they were made
    // in, so a fake destroyed or cleared meanwhile reports nothing.
    std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};
