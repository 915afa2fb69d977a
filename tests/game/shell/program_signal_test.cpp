// The real program, headless, told by SIGTERM or SIGINT to end at several
// points of a run: each time it ends the way closing its window ends it,
// with status 0 and its end sequence in the log. Started with the signal
// ignored (a background job of a script), it keeps ignoring it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/program_run.h"
#include "support/scoped_temp_dir.h"

namespace {

using program_run::Running;

bool WaitForLogLine(pid_t pid, const ScopedTempDir& dir, const std::string& text) {
  return program_run::WaitForLogLine(pid, dir.path().string(), text);
}

// The process's ignored signals, from /proc.
unsigned long long IgnoredSignals(pid_t pid) {
  std::istringstream status(program_run::ReadFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  }
  return 0;
}

// End-of-run log lines, after the window was asked to close.
void ExpectOrderlyEnd(const ScopedTempDir& dir) {
  const std::string log = program_run::ReadFile(dir.file("AppLog.txt"));
  const size_t closing = log.find("ウインドウを閉じようとしています");
  EXPECT_NE(closing, std::string::npos);
  EXPECT_NE(log.find("ソフトを終了する準備が整いました", closing), std::string::npos);
  EXPECT_NE(log.find("Alloc memory dump", closing), std::string::npos);
}

// Title, main menu (ARCADE), mode select: its music is the first the game
// starts (and fails to find).
const char kToModeSelect[] = "40 Z down\n42 Z up\n90 Z down\n92 Z up\n";
const char kModeSelectReached[] = "lockout.mp3 の演奏に失敗しました";

TEST(ProgramSignalTest, ASignalTheParentIgnoredIsIgnoredAndPlayGoesOn) {
  const std::string program = program_run::ProgramPath();
  if (program.empty()) GTEST_SKIP() << "program not built";
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
    ScopedTempDir dir;
    std::ofstream(dir.file("screen.txt")) << "1 1\n";  // a window, paced frames
    std::ofstream(dir.file("script.txt")) << kToModeSelect;
    // Paced, the run's 600 frames take 10 s: the signal comes at about
    // frame 100, and the frame limit ends the run.
    const pid_t pid = program_run::Start(
        program, dir.path().string(),
        {"KESTO_QUIT_AFTER_FRAMES=600", "KESTO_INPUT_SCRIPT=" + dir.file("script.txt")},
        {.ignored_signals = {sig}});
    ASSERT_GT(pid, 0);
    const bool reached = WaitForLogLine(pid, dir, kModeSelectReached);
    bool ignored = false, lived_on = false;
    if (reached) {
      ignored = (IgnoredSignals(pid) >> (sig - 1)) & 1u;
      kill(pid, sig);
      // Taken as a request to end, it would end the run within 0.1 s.
      usleep(1000 * 1000);
      lived_on = Running(pid);
    }
    const auto r = program_run::Wait(pid, dir.path().string());
    ASSERT_TRUE(reached) << "the run never got there; status " << r.exit_code << "\n" << r.err;
    EXPECT_TRUE(ignored) << "the program took the ignored signal over";
    EXPECT_TRUE(lived_on) << "the ignored signal ended the run";
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ExpectOrderlyEnd(dir);
  }
}

TEST(ProgramSignalTest, ASignalEndsTheRunAsClosingTheWindowDoes) {
  const std::string program = program_run::ProgramPath();
  if (program.empty()) GTEST_SKIP() << "program not built";
  const std::string to_mode_select = kToModeSelect;
  const struct {
    const char* name;
    std::string script;
    const char* log_line;  // the point of the run the signal waits for
    int then_ms;           // and the time it waits after that
    int signal;
  } cases[] = {
      {"during start-up", "", "ＣＰＵ動作速度", 0, SIGTERM},
      {"in the menus, between paced frames", to_mode_select, kModeSelectReached, 300, SIGTERM},
      {"paused in stage 1",
       to_mode_select + "140 Z down\n142 Z up\n190 Z down\n192 Z up\n"
                        "230 A down\n232 A up\n",
       "mp3_truth.mp3 の演奏に失敗しました", 1500, SIGINT},
      // Space held sends every scene back at once: the scene loop waits a
      // frame's time between passes, pumping.
      {"in the timed waits of Space held down", to_mode_select + "100 SPACE down\n",
       kModeSelectReached, 1000, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    std::ofstream(dir.file("screen.txt")) << "1 1\n";  // a window, paced frames
    std::ofstream(dir.file("script.txt")) << c.script;
    // The frame limit only bounds a run that missed its signal.
    const pid_t pid = program_run::Start(
        program, dir.path().string(),
        {"KESTO_QUIT_AFTER_FRAMES=20000", "KESTO_INPUT_SCRIPT=" + dir.file("script.txt")});
    ASSERT_GT(pid, 0);
    const bool reached = WaitForLogLine(pid, dir, c.log_line);
    if (reached) {
      usleep(static_cast<useconds_t>(c.then_ms) * 1000);
      kill(pid, c.signal);
    }
    const auto r = program_run::Wait(pid, dir.path().string(), program_run::kEndCeilingSeconds);
    ASSERT_TRUE(reached) << "the run never got there; status " << r.exit_code << "\n" << r.err;
    EXPECT_FALSE(r.timed_out) << "still running " << r.seconds << " s after the signal";
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ExpectOrderlyEnd(dir);
  }
}

}  // namespace
