#include "services/JavaCalls.h"

#include <atomic>
#include <memory>

#include "engine/base/log.h"
#include "engine/platform/task_queue.h"
#include "services/JavaCallbacks.h"

namespace {

// Without Java every method is missing: void calls are skipped, boolean calls answer false.
class NoJava : public JavaCalls {
public:
    bool callStaticVoid(const char*, const char*, const char*) override { return false; }
    bool callStaticBoolean(const char*, const char*, const char*) override { return false; }
};

NoJava g_noJava;
std::atomic<JavaCalls*> g_installed{nullptr};

void deliver(FakeJavaCalls::Report report) {
    switch (report) {
        case FakeJavaCalls::Report::Earned: JavaCallback::rewardAdShowDone(); break;
        case FakeJavaCalls::Report::NotCompleted: JavaCallback::rewardAdShowFailed(2); break;
        case FakeJavaCalls::Report::None: break;
    }
}

// Runs once per drain of the task queue, that is once per engine frame.
void countDown(std::weak_ptr<std::uint64_t> owner, std::uint64_t generation,
               FakeJavaCalls::Report report, int frames) {
    eng::TaskQueue::shared().post([owner = std::move(owner), generation, report, frames]() mutable {
        auto alive = owner.lock();
        if (!alive || *alive != generation) return;
        if (frames <= 1) {
            deliver(report);
            return;
        }
        countDown(std::move(owner), generation, report, frames - 1);
    });
}

}  // namespace

JavaCalls& JavaCalls::get() {
    JavaCalls* impl = g_installed.load(std::memory_order_acquire);
    return impl ? *impl : g_noJava;
}

void JavaCalls::install(JavaCalls* impl) { g_installed.store(impl, std::memory_order_release); }

FakeJavaCalls::~FakeJavaCalls() {
    if (g_installed.load() == this) install(nullptr);
}

bool FakeJavaCalls::callStaticVoid(const char* classPath, const char* name, const char* signature) {
    return call(classPath, name, signature, false);
}

bool FakeJavaCalls::callStaticBoolean(const char* classPath, const char* name, const char* signature) {
    return call(classPath, name, signature, true);
}

bool FakeJavaCalls::call(const char* classPath, const char* name, const char* signature, bool boolean) {
    Call rec;
    rec.classPath = classPath ? classPath : "";
    rec.name = name ? name : "";
    rec.signature = signature ? signature : "";
    rec.thread = std::this_thread::get_id();
    FollowUp follow;
    std::function<double()> clock;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        clock = clock_;
        auto a = answers_.find(rec.name);
        Answer answer = a == answers_.end() ? (boolean ? Answer::False : Answer::True) : a->second;
        rec.found = answer != Answer::Missing;
        rec.answer = boolean ? answer == Answer::True : rec.found;
        if (auto f = followUps_.find(rec.name); f != followUps_.end() && rec.answer) follow = f->second;
    }
    if (clock) rec.time = clock();

    const char* outcome = !rec.found ? " -> missing" : !boolean ? "" : rec.answer ? " -> true" : " -> false";
    if (rec.time >= 0)
        eng::log("java call %s%s at %.3fs%s", rec.name.c_str(), rec.signature.c_str(), rec.time, outcome);
    else
        eng::log("java call %s%s%s", rec.name.c_str(), rec.signature.c_str(), outcome);

    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (keepRecord_) calls_.push_back(rec);
    }
    if (follow.report != Report::None) scheduleReport(follow.report, follow.frames);
    return rec.answer;
}

void FakeJavaCalls::scheduleReport(Report report, int frames) {
    if (frames <= 0) {
        deliver(report);  // like an activity that reports before its call returns
        return;
    }
    std::uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        generation = *generation_;
    }
    countDown(generation_, generation, report, frames);
}

void FakeJavaCalls::script(const std::string& name, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[name] = answer;
}

void FakeJavaCalls::thenReport(const std::string& name, Report report, int frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    followUps_[name] = FollowUp{report, frames};
}

void FakeJavaCalls::setClock(std::function<double()> clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(clock);
}

std::vector<FakeJavaCalls::Call> FakeJavaCalls::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeJavaCalls::names() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const Call& c : calls_) out.push_back(c.name + c.signature);
    return out;
}

std::size_t FakeJavaCalls::count(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (const Call& c : calls_)
        if (c.name == name || c.name + c.signature == name) ++n;
    return n;
}

void FakeJavaCalls::setKeepRecord(bool keep) {
    std::lock_guard<std::mutex> lock(mutex_);
    keepRecord_ = keep;
}

void FakeJavaCalls::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    answers_.clear();
    followUps_.clear();
    ++*generation_;
}
