// A replay holds only the pad words, so it plays back only where every
// frame's arithmetic comes out the same bits. glibc picks its maths code by
// the CPU's features at run time; here one whole game is played in two
// processes, one as this machine runs it and one with glibc's FMA and AVX
// code switched off (what a CPU without them, or a virtual machine hiding
// them, runs), and the play state must match after every frame.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_temp_dir.h"
#include "whole_game_fixture.h"

namespace whole_game {
namespace {

constexpr char kDigestsOut[] = "HALCYRIS_FRAME_DIGESTS_OUT";
constexpr char kNoFmaTunables[] = "glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4,-AVX";
constexpr char kRecorderFilter[] = "FrameDigestRecorder.DISABLED_HeavenGame";

using FrameDigestRecorder = WholeGameTest;

// Not a check on its own: the game the check below plays in each process.
// An arcade game on HEAVEN from the title to the ending; the digest after
// every game-play frame goes to the file HALCYRIS_FRAME_DIGESTS_OUT names.
TEST_F(FrameDigestRecorder, DISABLED_HeavenGame) {
  const char* out = std::getenv(kDigestsOut);
  ASSERT_TRUE(out != nullptr && *out == '/') << kDigestsOut << " names the file, from /";
  std::vector<uint64_t> digests;
  frame_digests_ = &digests;
  StartProgram();
  player_.plan = MenuPlan{0, -1, 0, -1, false, false};
  const bool ended = RunUntil([this] { return !games_.empty() && games_[0].end_scene >= 0; });
  frame_digests_ = nullptr;
  ASSERT_TRUE(ended) << "the game never ended";
  std::ofstream f(out, std::ios::binary);
  f.write(reinterpret_cast<const char*>(digests.data()),
          static_cast<std::streamsize>(digests.size() * sizeof(uint64_t)));
  ASSERT_TRUE(f.good()) << "cannot write " << out;
}

#if defined(__x86_64__)
constexpr char kLoader[] = "/lib64/ld-linux-x86-64.so.2";
constexpr uint64_t kFmaBit = uint64_t{1} << 12;  // CPUID leaf 1, ECX

// CPUID leaf 1's ECX bits that glibc takes as usable, as its loader reports
// them with GLIBC_TUNABLES set to `tunables` (null: the environment's);
// nullopt when the loader cannot say (glibc before 2.33).
std::optional<uint64_t> UsableLeaf1Ecx(const char* tunables) {
  std::string command;
  if (tunables) command = std::string("GLIBC_TUNABLES='") + tunables + "' ";
  command += std::string(kLoader) + " --list-diagnostics 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::optional<uint64_t> bits;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    // "active" since glibc 2.34, "usable" before.
    for (const char* key : {"x86.cpu_features.features[0x0].active[0x2]=",
                            "x86.cpu_features.features[0x0].usable[0x2]="}) {
      if (std::strncmp(line, key, std::strlen(key)) == 0)
        bits = std::strtoull(line + std::strlen(key), nullptr, 16);
    }
  }
  pclose(p);
  return bits;
}
#endif

// Starts this test program on the recorder, writing to `out`, its own
// output into `log`; with `tunables`, GLIBC_TUNABLES is set to them.
pid_t StartRecorder(const std::string& out, const std::string& log, const char* tunables) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
  }
  setenv(kDigestsOut, out.c_str(), 1);
  if (tunables) setenv("GLIBC_TUNABLES", tunables, 1);
  unsetenv("GTEST_OUTPUT");  // the report file is the parent's
  const std::string filter = std::string("--gtest_filter=") + kRecorderFilter;
  execl("/proc/self/exe", "recorder", filter.c_str(), "--gtest_also_run_disabled_tests",
        "--gtest_repeat=1", "--gtest_shuffle=0", static_cast<char*>(nullptr));
  _exit(121);
}

std::vector<uint64_t> ReadDigests(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<uint64_t> digests(bytes.size() / sizeof(uint64_t));
  std::memcpy(digests.data(), bytes.data(), digests.size() * sizeof(uint64_t));
  return digests;
}

std::string Tail(const std::string& path) {
  std::ifstream f(path);
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
}

TEST(AcrossCpuFeatures, AWholeGameIsTheSameEveryFrameWithoutFmaAndAvx) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "glibc's CPU feature switches are checked on x86-64 only";
#else
  const std::optional<uint64_t> machine_bits = UsableLeaf1Ecx(nullptr);
  if (!machine_bits) GTEST_SKIP() << kLoader << " --list-diagnostics lists no CPU features";
  if ((*machine_bits & kFmaBit) == 0)
    GTEST_SKIP() << "this CPU has no FMA for glibc to use: there is nothing to switch off";
  const std::optional<uint64_t> tuned_bits = UsableLeaf1Ecx(kNoFmaTunables);
  ASSERT_TRUE(tuned_bits.has_value());
  ASSERT_EQ(*tuned_bits & kFmaBit, 0u)
      << "GLIBC_TUNABLES=" << kNoFmaTunables << " did not switch FMA off";

  ScopedTempDir dir;
  const std::string machine_out = dir.file("machine.digests");
  const std::string tuned_out = dir.file("tuned.digests");
  const pid_t machine = StartRecorder(machine_out, dir.file("machine.log"), nullptr);
  const pid_t tuned = StartRecorder(tuned_out, dir.file("tuned.log"), kNoFmaTunables);
  ASSERT_GT(machine, 0);
  ASSERT_GT(tuned, 0);
  int machine_status = 0, tuned_status = 0;
  waitpid(machine, &machine_status, 0);
  waitpid(tuned, &tuned_status, 0);
  ASSERT_TRUE(WIFEXITED(machine_status) && WEXITSTATUS(machine_status) == 0)
      << Tail(dir.file("machine.log"));
  ASSERT_TRUE(WIFEXITED(tuned_status) && WEXITSTATUS(tuned_status) == 0)
      << Tail(dir.file("tuned.log"));

  const std::vector<uint64_t> a = ReadDigests(machine_out);
  const std::vector<uint64_t> b = ReadDigests(tuned_out);
  ASSERT_FALSE(a.empty()) << Tail(dir.file("machine.log"));
  size_t first = 0, differing = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] == b[i]) continue;
    if (differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0u) << "the play state first differs after game frame " << first + 1
                           << " of " << a.size() << "; " << differing << " frames differ";
  EXPECT_EQ(b.size(), a.size()) << "the games ran a different number of frames";
#endif
}

}  // namespace
}  // namespace whole_game
