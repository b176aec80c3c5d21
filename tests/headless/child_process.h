#pragma once
// A program as a test client sees it (the headless one unless told): started with arguments,
// fed commands on its standard input, read line by line from its standard output, killed or
// waited for.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace headless {

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Child {
public:
#ifdef BW_HEADLESS_BIN
    // Starts the headless program with `args`; its standard error goes to `errFile`.
    Child(const std::vector<std::string>& args, const std::string& errFile) : Child(BW_HEADLESS_BIN, args, errFile) {}
#endif
    // Starts `program` (a path) with `args`.
    Child(const std::string& program, const std::vector<std::string>& args, const std::string& errFile) {
        ::signal(SIGPIPE, SIG_IGN);  // a killed child must not take the test with it
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            if (std::FILE* err = std::fopen(errFile.c_str(), "w")) ::dup2(::fileno(err), 2);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Child() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        closeInput();
        if (out_ >= 0) ::close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    bool send(const std::string& line) { return sendRaw(line + "\n"); }
    bool sendRaw(const std::string& text) {
        return in_ >= 0 && ::write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // The next line of standard output; false at its end or after `seconds` of real time.
    bool readLine(std::string& line, double seconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char buf[4096];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }
    // Sends a command and reads its whole answer: the lines up to and with "ok ..." or "error ...".
    std::vector<std::string> ask(const std::string& command) {
        std::vector<std::string> lines;
        if (!send(command)) return lines;
        for (std::string line; readLine(line);) {
            lines.push_back(line);
            if (line.rfind("ok ", 0) == 0 || line.rfind("error ", 0) == 0) break;
        }
        return lines;
    }
    // The last line of `ask`: "ok TIME" or "error ...", "" when none came.
    std::string answer(const std::string& command) {
        const auto lines = ask(command);
        return lines.empty() ? std::string() : lines.back();
    }

    void closeInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    void kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }
    // Exit status, or 128 + signal.
    int wait() {
        if (pid_ <= 0) return -1;
        if (!waited_) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            waited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
    bool waited_ = false;
    int status_ = -1;
};

struct Result {
    int status = -1;
    std::string out, err;
};

// Runs `program` to its end with `input` on its standard input.
inline Result run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                  const std::string& errFile) {
    Result r;
    Child child(program, args, errFile);
    if (!input.empty()) child.sendRaw(input);
    child.closeInput();
    for (std::string line; child.readLine(line);) r.out += line + "\n";
    r.status = child.wait();
    r.err = slurp(errFile);
    return r;
}
#ifdef BW_HEADLESS_BIN
inline Result run(const std::vector<std::string>& args, const std::string& input, const std::string& errFile) {
    return run(BW_HEADLESS_BIN, args, input, errFile);
}
#endif

}  // namespace headless
