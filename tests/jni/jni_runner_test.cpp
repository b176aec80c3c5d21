// Starts a real JVM on the stub classes of each variant and lets them drive the module library
// through its exported callbacks (see java/JniTest.java.in). The JVM's output is shown on failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct JavaRun {
    int exitCode = -1;
    std::string output;
};

JavaRun runJava(const std::string& variant, const std::string& dataDir) {
    std::string cmd = "env";
    if (std::string(BW_JNI_PRELOAD).size()) cmd += " LD_PRELOAD=" + quote(BW_JNI_PRELOAD);
    if (std::string(BW_JNI_SANITIZER_ENV).size()) cmd += " " + std::string(BW_JNI_SANITIZER_ENV);
    cmd += " " + quote(BW_JAVA_EXE) + " -Xcheck:jni -Djava.library.path=" + quote(BW_JNI_LIB_PATH) + " -cp " +
           quote(std::string(BW_JNI_STUBS_DIR) + "/" + variant) + " " + BW_JNI_MAIN_CLASS + " " + variant + " " +
           quote(dataDir) + " 2>&1";
    JavaRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class RealJvm : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(RealJvm, StubsDriveEveryCallbackByItsJavaName) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "bw-jni-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const JavaRun run = runJava(GetParam(), tmpl);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("JNI TEST PASSED"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("FAIL "), std::string::npos) << run.output;
    // -Xcheck:jni reports a pending exception left uncleared or a bad JNI call as a warning.
    EXPECT_EQ(run.output.find("WARNING in native method"), std::string::npos) << run.output;
    for (const char* report : {"WARNING: ThreadSanitizer", "ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(run.output.find(report), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(fs::path(tmpl) / "settings.sqlite3"));
    fs::remove_all(tmpl);
}

INSTANTIATE_TEST_SUITE_P(Variants, RealJvm, ::testing::Values("shows", "declines", "missing"),
                         [](const auto& info) { return info.param; });
