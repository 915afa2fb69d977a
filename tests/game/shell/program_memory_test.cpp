// The real program, headless, with its real pictures, sounds and music,
// under address-space limits from 256 MB up to more than it needs: each run
// either plays to its end, or ends by itself with a non-zero status and a
// line on stderr saying that memory ran out; never by a signal, and never
// changing a saved file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Starts the program in `dir` as program_run::Start does, with its address
// space limited to `limit_mb` megabytes.
pid_t StartLimited(const std::string& program, const std::string& dir,
                   const std::vector<std::string>& env, long long limit_mb) {
  const std::string err_path = dir + "/stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    for (int sig : {SIGTERM, SIGINT, SIGXFSZ}) signal(sig, SIG_DFL);
    const rlim_t bytes = static_cast<rlim_t>(limit_mb) << 20;
    const struct rlimit limit = {bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(122);
    if (chdir(dir.c_str()) != 0) _exit(120);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KESTO_INSTANCE_LOCK", (dir + "/Kesto.lock").c_str(), 1);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  return pid;
}

// The stand-in pictures, sounds and music, as the run folder has them.
bool GenerateAssets(const std::string& assetgen, const std::string& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(assetgen.c_str(), assetgen.c_str(), "--quiet", dir.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Every file under file/ and Replay/, by name.
std::map<std::string, std::string> SavedFiles(const ScopedTempDir& dir) {
  std::map<std::string, std::string> files;
  for (const char* folder : {"file", "Replay"}) {
    for (const auto& entry : fs::directory_iterator(dir.path() / folder)) {
      files[std::string(folder) + "/" + entry.path().filename().string()] =
          program_run::ReadFile(entry.path().string());
    }
  }
  return files;
}

// The names of the files that differ between two such sets.
std::string Changed(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
  std::string names;
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    if (was == before.end() || was->second != bytes) names += name + " ";
  }
  for (const auto& [name, bytes] : before) {
    if (after.count(name) == 0) names += name + " (gone) ";
  }
  return names;
}

TEST(ProgramMemoryTest, UnderAnyAddressSpaceLimitItRunsOrSaysMemoryRanOutAndEnds) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no limit here lets it "
                  "start";
#endif
  const std::string program = program_run::ProgramPath();
  if (program.empty()) GTEST_SKIP() << "program not built";
  const fs::path assetgen = fs::current_path() / ".." / "tools" / "assetgen" / "assetgen";
  if (!fs::exists(assetgen)) GTEST_SKIP() << "assetgen not built";
  ScopedTempDir dir;
  // The game's own data, so the runs need what a real one needs.
  ASSERT_TRUE(GenerateAssets(assetgen.string(), dir.path().string()));
  std::ofstream(dir.file("screen.txt")) << "1 0\n";  // a window, no pacing
  fs::create_directories(dir.file("file"));
  fs::create_directories(dir.file("Replay"));
  fs::copy_file(fs::path(std::getenv("KESTO_SOURCE_DIR")) / "tests/data/demo_replays/replay100.dat",
                dir.file("Replay/replay1.dat"));
  // A first run without a limit writes the settings, ranking and progress.
  ASSERT_EQ(program_run::Run(program, dir.path().string(), {"KESTO_QUIT_AFTER_FRAMES=5"}).exit_code,
            0);
  const std::map<std::string, std::string> saved = SavedFiles(dir);
  for (const char* name : {"file/config.dat", "file/score.dat", "file/data.dat"}) {
    ASSERT_EQ(saved.count(name), 1u) << name;
  }
  // Title, main menu, mode and fighter select, into the first stage: its
  // pictures, sounds and music all in use.
  std::ofstream(dir.file("script.txt"))
      << "40 Z down\n42 Z up\n90 Z down\n92 Z up\n140 Z down\n142 Z up\n190 Z down\n192 Z up\n";
  const std::vector<std::string> env = {"KESTO_QUIT_AFTER_FRAMES=300",
                                        "KESTO_INPUT_SCRIPT=" + dir.file("script.txt")};
  int ran = 0;
  for (long long mb : {256, 288, 320, 352, 384, 416, 448, 512, 1024}) {
    SCOPED_TRACE(std::to_string(mb) + " MB");
    const pid_t pid = StartLimited(program, dir.path().string(), env, mb);
    const program_run::Result r = program_run::Wait(pid, dir.path().string());
    // A hang at one limit is enough to know.
    ASSERT_FALSE(r.timed_out) << "still running after " << r.seconds << " s\n" << r.err;
    EXPECT_GE(r.exit_code, 0) << "ended by signal " << r.signal << "\n" << r.err;
    if (r.exit_code == 0) {
      ++ran;
    } else {
      EXPECT_NE(r.err.find("memory ran out"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Changed(saved, SavedFiles(dir)), "");
  }
  EXPECT_GT(ran, 0) << "not even the largest limit let the game run";
}

}  // namespace
