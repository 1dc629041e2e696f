// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program in headless mode, stopped from outside while a
// batch runs: SIGINT, SIGTERM and SIGHUP abandon the files in hand, kill the
// tools, leave no stray file and say how far the batch came; even SIGKILL
// leaves nothing behind. The batch runs on the Fixed Ratio page with a
// djpeg that converts the first two files and hangs on the third and the
// fourth, so the signal always meets the files in progress: one with one
// worker, two with two.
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

#include "CoreTestSupport.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"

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
    // The pid goes into a file of its own, whole, before the exec.
    // djpeg reads its file from standard input.
    WriteScript(work.Path("bin/djpeg"),
                "case \"$(readlink /proc/$$/fd/0)\" in *p2.jpg|*p3.jpg)\n"
                "  echo $$ > '" + work.Path("bin/hanging.") + "'$$.tmp\n"
                "  mv '" + work.Path("bin/hanging.") + "'$$.tmp '" + work.Path("bin/hanging.") + "'$$.pid\n"
                "  exec sleep 60;;\n"
                "esac\n"
                "exec /usr/bin/djpeg \"$@\"\n");
    WriteScript(work.Path("bin/cjpeg"), "echo $$ > '" + work.Path("bin/cjpeg.") + "'$$.tmp\n"
                                        "mv '" + work.Path("bin/cjpeg.") + "'$$.tmp '" + work.Path("bin/cjpeg.") + "'$$.tool\n"
                                        "exec /usr/bin/cjpeg \"$@\"\n");
    std::filesystem::create_directory(work.Path("photos"));
    const auto photo = hostile::PhotoLike({.width = 64, .height = 48});
    for (int i = 0; i < kPhotos; ++i) jpegtest::WriteBytes(Photo(i), photo);
  }

  void TearDown() override {
    for (const pid_t pid : hanging) kill(pid, SIGKILL);  // tools that outlived a killed program
  }

  std::string Photo(int i) const { return work.Path("photos/p" + std::to_string(i) + ".jpg"); }

  // The pids of the djpegs that hang.
  std::vector<pid_t> HangingTools() const { return Pids(".pid"); }
  // The pids of every cjpeg started.
  std::vector<pid_t> Cjpegs() const { return Pids(".tool"); }
  std::vector<pid_t> Pids(const std::string& extension) const {
    std::vector<pid_t> pids;
    for (const auto& entry : std::filesystem::directory_iterator(work.Path("bin")))
      if (entry.path().extension() == extension) pids.push_back(std::stoi(ReadAll(entry.path())));
    return pids;
  }

  // Waits up to 10 s for the process to end; a zombie that no one reaps
  // has ended.
  static bool Ends(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
      const std::size_t name = stat.rfind(')');
      if (stat.empty() || (name != std::string::npos && stat.compare(name, 3, ") Z") == 0)) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
  }

  // Starts the batch on `workers` workers and waits until as many files
  // hang in djpeg.
  // `names`: the names to resize, the photos when none are given.
  pid_t StartAndWaitForTheHangingFiles(int workers, const Names& names = {}) {
    std::vector<std::string> args{work.Path("bin/skalora-resize"), "--no-window", "--method", "fixed",
                                  "--jobs", std::to_string(workers)};
    for (int i = 0; i < kPhotos; ++i)
      if (names.empty()) args.push_back(Photo(i));
    args.insert(args.end(), names.begin(), names.end());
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
    while (HangingTools().size() < static_cast<std::size_t>(workers) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(50ms);  // the pid is written before the exec
    hanging = HangingTools();
    EXPECT_EQ(hanging.size(), static_cast<std::size_t>(workers)) << "the hanging files never started";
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
      if (!IsOutputRecord(entry.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir work;
  std::vector<pid_t> hanging;
};

// The two files done before the signal are complete; those in progress
// left no trace and their tools are gone.
const Names kAfterTwoFiles{"# p0.jpg", "# p1.jpg", "p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"};

TEST_F(HeadlessStopTest, StopSignalsAbandonTheFilesInHandAndSaySo) {
  const std::pair<int, const char*> signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const int workers : {1, 2}) {
    for (const auto& [signal, name] : signals) {
      SCOPED_TRACE(std::string(name) + ", workers " + std::to_string(workers));
      for (const std::string& entry : Photos())
        if (entry[0] == '#') std::filesystem::remove(work.Path("photos/" + entry));
      for (const auto& entry : std::filesystem::directory_iterator(work.Path("bin")))
        if (entry.path().extension() == ".pid") std::filesystem::remove(entry.path());

      const pid_t program = StartAndWaitForTheHangingFiles(workers);
      ASSERT_EQ(kill(program, signal), 0);
      const int status = WaitForEnd(program);
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
      EXPECT_EQ(ReadAll(work.Path("err")),
                std::string("skalora-resize: stopped by ") + name + " after 2 of 5 files\n");
      EXPECT_EQ(Photos(), kAfterTwoFiles);
      for (const pid_t pid : hanging) EXPECT_NE(kill(pid, 0), 0) << "a hanging djpeg still runs";
    }
  }
}

// Two photos with one output (x.jpg in two named folders, one output
// folder) under a budget that holds one file at a time: the later file
// once reserved its memory and waited for the earlier one's claim, which
// waited for that memory, for ever. A file now waits for the earlier
// one holding nothing, and the run ends.
TEST_F(HeadlessStopTest, OutputClaimsAndTheMemoryBudgetNeverWaitOnEachOther) {
  const auto photo = hostile::PhotoLike({.width = 64, .height = 48});
  for (const char* folder : {"one", "two"}) {
    std::filesystem::create_directories(work.Path(folder));
    jpegtest::WriteBytes(work.Path(std::string(folder) + "/x.jpg"), photo);
  }
  for (const char* workers : {"1", "2"}) {
    for (int run = 0; run < 4; ++run) {
      SCOPED_TRACE(std::string(workers) + " workers, run " + std::to_string(run));
      std::filesystem::remove_all(work.Path("out"));
      std::vector<std::string> args{work.Path("bin/skalora-resize"), "--no-window", "--jobs", workers,
                                    "--max-memory", "100", "--output-dir", work.Path("out"),
                                    work.Path("one"), work.Path("two")};
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 2, work.Path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      pid_t pid = -1;
      ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
      posix_spawn_file_actions_destroy(&actions);
      const int status = WaitForEnd(pid);
      ASSERT_TRUE(WIFEXITED(status)) << "hung (killed after 30 s)";
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_EQ(ReadAll(work.Path("err")), work.Path("two/x.jpg") + ": its output " + work.Path("out/# x.jpg") +
                                               " is already the output of " + work.Path("one/x.jpg") +
                                               " in this batch; nothing was written\n");
    }
  }
}

// Photos in subfolders of a named folder, their outputs mirrored under an
// output folder: the subfolders made for the files in hand, which wrote
// nothing, go again.
TEST_F(HeadlessStopTest, StoppedFilesLeaveNoEmptyMirroredSubfolder) {
  for (int i = 0; i < kPhotos; ++i) {
    std::filesystem::create_directories(work.Path("tree/s" + std::to_string(i)));
    std::filesystem::copy_file(Photo(i), work.Path("tree/s" + std::to_string(i) + "/p" + std::to_string(i) + ".jpg"));
  }
  for (const int workers : {1, 2}) {
    for (const int signal : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::to_string(signal) + ", workers " + std::to_string(workers));
      std::filesystem::remove_all(work.Path("out"));
      for (const auto& entry : std::filesystem::directory_iterator(work.Path("bin")))
        if (entry.path().extension() == ".pid") std::filesystem::remove(entry.path());
      const pid_t program = StartAndWaitForTheHangingFiles(workers, {"--output-dir", work.Path("out"), work.Path("tree")});
      ASSERT_EQ(kill(program, signal), 0);
      const int status = WaitForEnd(program);
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      Names written;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(work.Path("out")))
        if (!IsOutputRecord(entry.path())) written.push_back(entry.path().lexically_relative(work.Path("out")).string());
      std::sort(written.begin(), written.end());
      EXPECT_EQ(written, (Names{"s0", "s0/# p0.jpg", "s1", "s1/# p1.jpg"}));
    }
  }
}

// No cleanup code runs at all; the outputs in progress had no name yet, and
// no tool outlives the program.
TEST_F(HeadlessStopTest, KillLeavesNoStrayFile) {
  const pid_t program = StartAndWaitForTheHangingFiles(2);
  // Two cjpegs done, two waiting for the hanging djpegs' pictures.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (Cjpegs().size() < 4 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(kill(program, SIGKILL), 0);
  const int status = WaitForEnd(program);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(Photos(), kAfterTwoFiles);
  // The tools end with the program: the hanging djpegs and the cjpegs
  // that waited for their pictures once ran on.
  EXPECT_EQ(Cjpegs().size(), 4u);
  for (const pid_t pid : hanging) EXPECT_TRUE(Ends(pid)) << "djpeg " << pid << " still runs";
  for (const pid_t pid : Cjpegs()) EXPECT_TRUE(Ends(pid)) << "cjpeg " << pid << " still runs";
}

}  // namespace
