// The real program where it cannot run as asked: no display, the wrong
// folder, an X server that goes away, stderr a pipe nobody reads, closed
// standard streams, no sound device. Each time it says why on stderr and
// either plays on or ends with a status of its own: never by a signal,
// never with a saved file changed or a stray file left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "screens/config.h"
#include "screens/ranking.h"
#include "screens/save_data.h"
#include "shell/program.h"
#include "shell_fixture.h"
#include "support/program_run.h"
#include "support/scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kStarted[] = "文字コードバッファの初期化を行います... 完了しました";
constexpr char kOrderlyEnd[] = "ソフトを終了する準備が整いました";

// A run folder with a player's saved files in it: the game's own defaults
// and a replay. Snapshot() reads back everything under file/ and Replay/.
class ProgramMachineTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    program_ = program_run::ProgramPath();  // from the tests folder
    if (program_.empty()) GTEST_SKIP() << "program not built";
    tests_folder_ = fs::current_path();
    fs::current_path(dir_.path());
    ASSERT_TRUE(EnsureSaveFolders());
    LoadConfig();
    LoadSaveData();
    LoadScores();
    fs::copy_file(fs::path(KESTO_SOURCE_DIR_PATH) / "tests/data/demo_replays/replay100.dat",
                  "Replay/replay5.dat");
    saved_ = Snapshot();
    ASSERT_EQ(saved_.size(), 4u);
  }

  void TearDown() override {
    if (!tests_folder_.empty()) fs::current_path(tests_folder_);
    ShellTest::TearDown();
  }

  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const char* folder : {"file", "Replay"}) {
      for (const auto& e : fs::recursive_directory_iterator(dir_.path() / folder)) {
        files[fs::relative(e.path(), dir_.path()).string()] =
            program_run::ReadFile(e.path().string());
      }
    }
    return files;
  }
  void ExpectSavesUnchanged() const { EXPECT_TRUE(Snapshot() == saved_) << "a saved file changed"; }
  std::string Log() const { return program_run::ReadFile(dir_.file("AppLog.txt")); }
  // SDL's X11 side keeps a D-Bus connection it never frees; under the leak
  // checker that would be the program's status.
  std::string LeakSuppressions() const {
    const std::string path = elsewhere_.file("lsan.supp");
    std::ofstream(path) << "leak:libdbus-1.so\n";
    return "LSAN_OPTIONS=suppressions=" + path + ":print_suppressions=0";
  }
  std::string Dir() const { return dir_.path().string(); }

  ScopedTempDir dir_;
  ScopedTempDir elsewhere_;
  fs::path tests_folder_;
  std::string program_;
  std::map<std::string, std::string> saved_;
};

// An X display number with no server behind it.
std::string FreeDisplay() {
  for (int n = 97; n < 200; ++n) {
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
        !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
      return ":" + std::to_string(n);
    }
  }
  return ":199";
}

TEST_F(ProgramMachineTest, WithoutADisplayItSaysSoAndEndsBeforeAnySave) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::vector<std::string> unset;
  };
  const std::vector<Case> cases = {
      // SDL would fall back to its in-memory driver, unseen.
      {"nothing set", {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}},
      {"DISPLAY names no server",
       {"DISPLAY=" + FreeDisplay()},
       {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}},
      {"X11 asked for without DISPLAY", {"SDL_VIDEODRIVER=x11"}, {"DISPLAY", "WAYLAND_DISPLAY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A console the program could take over (KMS) is a display of its own.
    if (c.env.empty() && fs::exists("/dev/dri")) continue;
    std::vector<std::string> env = c.env;
    env.push_back(LeakSuppressions());
    const pid_t pid = program_run::Start(program_, Dir(), env, {.unset_env = c.unset});
    const auto r = program_run::Wait(pid, Dir(), program_run::kEndCeilingSeconds);
    EXPECT_FALSE(r.timed_out) << "still running " << r.seconds << " s without a display";
    EXPECT_EQ(r.signal, 0);
    EXPECT_NE(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("kesto: no display: "), std::string::npos) << r.err;
    EXPECT_NE(Log().find("ウインドウの作成に失敗しました"), std::string::npos);
    ExpectSavesUnchanged();
  }
}

TEST(ProgramMachineFolderTest, StartedOutsideItsRunFolderItSaysWhereAndCreatesNothing) {
  const std::string program = program_run::ProgramPath();
  if (program.empty()) GTEST_SKIP() << "program not built";
  ScopedTempDir elsewhere;  // a launcher's folder: none of the game's data folders
  const std::string dir = elsewhere.path().string();
  const pid_t pid =
      program_run::Start(program, dir, {"KESTO_QUIT_AFTER_FRAMES=5"}, {.run_folder = false});
  const auto r = program_run::Wait(pid, dir, program_run::kEndCeilingSeconds);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("halcyris: " + dir + " holds none of the game's data folders"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("./play"), std::string::npos) << r.err;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"stderr.txt"});
}

// Every case below boots the whole program and runs its first frames.

TEST_F(ProgramMachineTest, StderrAPipeWhoseReaderIsGoneFailsItsWritesAndPlayGoesOn) {
  // The debug copy writes every log line to stderr, from the first.
  const pid_t pid =
      program_run::Start(program_, Dir(), {"KESTO_DEBUG_OUTPUT=1", "KESTO_QUIT_AFTER_FRAMES=60"},
                         {.stderr_reader_gone = true});
  const auto r = program_run::Wait(pid, Dir());
  EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(Log().find(kOrderlyEnd), std::string::npos);
  ExpectSavesUnchanged();
}

TEST_F(ProgramMachineTest, WithStdoutAndStderrClosedNoFileTakesTheirPlace) {
  const pid_t pid =
      program_run::Start(program_, Dir(), {"KESTO_DEBUG_OUTPUT=1", "KESTO_QUIT_AFTER_FRAMES=60"},
                         {.std_streams_closed = true});
  const auto r = program_run::Wait(pid, Dir());
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(Log().find(kOrderlyEnd), std::string::npos);
  ASSERT_TRUE(fs::exists(dir_.file("Kesto.lock")));
  EXPECT_EQ(fs::file_size(dir_.file("Kesto.lock")), 0u) << "stderr's text went into the lock file";
  ExpectSavesUnchanged();
}

TEST_F(ProgramMachineTest, WithoutASoundDeviceItSaysSoOnceAndPlaysOn) {
  // The library opens the output twice: at its start and when the game
  // chooses its music engine.
  const auto r = program_run::Run(program_, Dir(),
                                  {"SDL_AUDIODRIVER=no-such-device", "KESTO_QUIT_AFTER_FRAMES=30"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string line = "kesto: no sound: ";
  const size_t first = r.err.find(line);
  ASSERT_NE(first, std::string::npos) << r.err;
  EXPECT_NE(r.err.find("; the game goes on without it\n", first), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(line, first + 1), std::string::npos) << "said more than once:\n" << r.err;
  EXPECT_NE(Log().find(kOrderlyEnd), std::string::npos);
}

// An X server of the test's own, on a display number it picks itself.
class XServer {
 public:
  XServer() {
    int ends[2];
    if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      const std::string fd = std::to_string(ends[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[1]);
    // The server writes its display number, then a line feed, once it
    // takes connections; it ends itself when the line feed cannot be
    // written, so the pipe stays open until it came.
    std::string number;
    pollfd p{ends[0], POLLIN, 0};
    char c = 0;
    const int ceiling_ms = program_run::kEndCeilingSeconds * 1000;
    while (number.size() < 8 && poll(&p, 1, ceiling_ms) == 1 && read(ends[0], &c, 1) == 1 &&
           c != '\n') {
      number += c;
    }
    if (c == '\n' && !number.empty()) display_ = ":" + number;
    close(ends[0]);
  }
  ~XServer() {
    if (pid_ > 0) Kill(SIGKILL);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }
  // Ends the server and waits for it; a killed server leaves its lock and
  // socket behind, which are removed.
  void Kill(int sig) {
    if (pid_ <= 0) return;
    kill(pid_, sig);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    if (!display_.empty()) {
      const std::string n = display_.substr(1);
      std::error_code ec;
      fs::remove("/tmp/.X" + n + "-lock", ec);
      fs::remove("/tmp/.X11-unix/X" + n, ec);
    }
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// How soon, after the server went, the program said so and ended.
std::string Timing(const program_run::Result& r) {
  const std::string line = r.seconds_to_watch < 0
                               ? "its line never came"
                               : "its line came after " + std::to_string(r.seconds_to_watch) + " s";
  return line + ", it " + (r.timed_out ? "was killed" : "ended") + " after " +
         std::to_string(r.seconds) + " s";
}

TEST_F(ProgramMachineTest, AnXServerThatGoesAwayEndsTheProgramWithItsOwnStatus) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb not installed";
  int run = 0;
  for (const char* screen : {"1 0\n", "0 0\n"}) {  // a window, full screen
    for (int sig : {SIGTERM, SIGKILL}) {
      for (int after_ms : {0, 700}) {
        SCOPED_TRACE(std::string(screen[0] == '1' ? "window" : "full screen") + ", signal " +
                     std::to_string(sig) + ", " + std::to_string(after_ms) + " ms after start");
        std::ofstream(dir_.file("screen.txt")) << screen;
        fs::remove(dir_.file("AppLog.txt"));  // the start line must be this run's
        XServer x;
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        const pid_t pid = program_run::Start(program_, Dir(),
                                             {"SDL_VIDEODRIVER=x11", "DISPLAY=" + x.display(),
                                              "KESTO_QUIT_AFTER_FRAMES=100000", LeakSuppressions()},
                                             {.unset_env = {"WAYLAND_DISPLAY"}});
        const bool started = program_run::WaitForLogLine(pid, Dir(), kStarted);
        usleep(static_cast<useconds_t>(after_ms) * 1000);
        x.Kill(sig);
        // What the program controls is asserted: it says why, logs it and
        // ends by itself with its own status. How soon is only reported: on
        // a busy machine the process ends when the kernel runs its last
        // thread, which may be seconds after the program's exit.
        const std::string line =
            "kesto: the display was lost (the connection to X server " + x.display() + " closed)";
        const auto r = program_run::Wait(pid, Dir(), program_run::kEndCeilingSeconds, line);
        ASSERT_TRUE(started) << "status " << r.exit_code << " on " << x.display() << "\n" << r.err;
        const std::string when = Timing(r);
        ASSERT_FALSE(r.timed_out) << "still running; " << when << "\n" << r.err;
        EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal << "; " << when;
        EXPECT_EQ(r.exit_code, 255) << when << "\n" << r.err;
        EXPECT_NE(r.err.find(line), std::string::npos) << when << "\n" << r.err;
        EXPECT_NE(Log().find("ディスプレイとの接続が切れたため終了します"), std::string::npos)
            << when;
        ExpectSavesUnchanged();
        ++run;
      }
    }
  }
  EXPECT_EQ(run, 8);
}

}  // namespace
