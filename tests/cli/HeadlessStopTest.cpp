// The installed program in headless mode, stopped from outside while a
// batch runs: SIGINT, SIGTERM and SIGHUP abandon the file in hand, kill the
// tools, leave no stray file and say how far the batch came; even SIGKILL
// leaves nothing behind. The batch runs on the Fixed Ratio page with a
// cjpeg that converts two files and then hangs on the third, so the signal
// always meets a file in progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "CoreTestSupport.h"

extern char** environ;

namespace {

using Names = std::vector<std::string>;
using namespace std::chrono_literals;

constexpr int kPhotos = 5;

class HeadlessStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy of the program with tools of its own beside it, and no
    // settings file but its own.
    std::filesystem::create_directory(work.Path("bin"));
    std::filesystem::copy_file(SKALORA_HEADLESS_PROGRAM, work.Path("bin/skalora-resize"));
    WriteScript(work.Path("bin/djpeg"), "exec /usr/bin/djpeg \"$@\"\n");
    WriteScript(work.Path("bin/cjpeg"),
                "n=$(ls '" + work.Path("bin") + "' | grep -c '^started')\n"
                "touch '" + work.Path("bin/started") + "'$n\n"
                "if [ \"$n\" -ge 2 ]; then echo $$ > '" + work.Path("bin/hanging.pid") + "'; exec sleep 60; fi\n"
                "exec /usr/bin/cjpeg \"$@\"\n");
    std::filesystem::create_directory(work.Path("photos"));
    const auto photo = hostile::PhotoLike({.width = 64, .height = 48});
    for (int i = 0; i < kPhotos; ++i) jpegtest::WriteBytes(Photo(i), photo);
  }

  void TearDown() override {
    if (hanging > 0) kill(hanging, SIGKILL);  // a tool that outlived a killed program
  }

  std::string Photo(int i) const { return work.Path("photos/p" + std::to_string(i) + ".jpg"); }

  // Starts the batch and waits until the third file's cjpeg hangs.
  pid_t StartAndWaitForTheHangingFile() {
    std::vector<std::string> args{work.Path("bin/skalora-resize"), "--no-window", "--method", "fixed"};
    for (int i = 0; i < kPhotos; ++i) args.push_back(Photo(i));
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, work.Path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!std::filesystem::exists(work.Path("bin/hanging.pid")) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(50ms);  // the pid is written before the exec
    const std::string hangingPid = ReadAll(work.Path("bin/hanging.pid"));
    hanging = hangingPid.empty() ? -1 : std::stoi(hangingPid);
    EXPECT_GT(hanging, 0) << "the third file never started";
    return pid;
  }

  // The program's wait status, or -1 when it does not end within 30 s.
  static int WaitForEnd(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(5ms);
    }
    return status;
  }

  Names Photos() const {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(work.Path("photos")))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir work;
  pid_t hanging = -1;
};

// The two files done before the signal are complete; the third left no
// trace and its tool is gone.
const Names kAfterTwoFiles{"# p0.jpg", "# p1.jpg", "p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"};

TEST_F(HeadlessStopTest, StopSignalsAbandonTheFileInHandAndSaySo) {
  const std::pair<int, const char*> signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& [signal, name] : signals) {
    SCOPED_TRACE(name);
    for (const std::string& entry : Photos())
      if (entry[0] == '#') std::filesystem::remove(work.Path("photos/" + entry));
    for (const auto& entry : std::filesystem::directory_iterator(work.Path("bin")))
      if (entry.path().filename().string().rfind("started", 0) == 0 || entry.path().filename() == "hanging.pid")
        std::filesystem::remove(entry.path());

    const pid_t program = StartAndWaitForTheHangingFile();
    ASSERT_EQ(kill(program, signal), 0);
    const int status = WaitForEnd(program);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(ReadAll(work.Path("err")),
              std::string("skalora-resize: stopped by ") + name + " after 2 of 5 files\n");
    EXPECT_EQ(Photos(), kAfterTwoFiles);
    EXPECT_NE(kill(hanging, 0), 0) << "the hanging cjpeg still runs";
  }
}

// No cleanup code runs at all; the output in progress had no name yet.
TEST_F(HeadlessStopTest, KillLeavesNoStrayFile) {
  const pid_t program = StartAndWaitForTheHangingFile();
  ASSERT_EQ(kill(program, SIGKILL), 0);
  const int status = WaitForEnd(program);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(Photos(), kAfterTwoFiles);
}

}  // namespace
