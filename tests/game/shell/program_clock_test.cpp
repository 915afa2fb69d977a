// The real program, headless, on a millisecond clock set where a machine
// that has been up for weeks has it: it starts, plays the menus and a
// stretch of stage 1 and ends by itself, wherever the clock stands and
// whenever it passes 2^31 or wraps.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "support/program_run.h"
#include "support/scoped_temp_dir.h"

namespace {

// The offset that puts the program's millisecond clock (the monotonic clock
// in milliseconds plus the offset, modulo 2^32) at `at` now.
uint32_t OffsetPuttingTheClockAt(uint32_t at) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
  return at - static_cast<uint32_t>(ms);
}

TEST(ProgramClockTest, PlaysAndEndsWhereverTheMillisecondClockStands) {
  const std::string program = program_run::ProgramPath();
  if (program.empty()) GTEST_SKIP() << "program not built";
  const struct {
    const char* name;
    uint32_t clock_at_start;
  } cases[] = {
      {"passing 2^31 a few seconds in", (1u << 31) - 5000},
      {"past 2^31 from the start", 3000000000u},
      {"wrapping at 2^32 a few seconds in", 0u - 5000u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    std::ofstream(dir.file("screen.txt")) << "1 1\n";  // a window, paced frames
    // Title, main menu (ARCADE), mode select, fighter select, into play.
    std::ofstream(dir.file("script.txt")) << "40 Z down\n42 Z up\n90 Z down\n92 Z up\n"
                                             "140 Z down\n142 Z up\n190 Z down\n192 Z up\n";
    const auto r = program_run::Run(
        program, dir.path().string(),
        {"KESTO_CLOCK_OFFSET_MS=" + std::to_string(OffsetPuttingTheClockAt(c.clock_at_start)),
         "KESTO_QUIT_AFTER_FRAMES=260", "KESTO_INPUT_SCRIPT=" + dir.file("script.txt")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string log = program_run::ReadFile(dir.file("AppLog.txt"));
    EXPECT_NE(log.find("mp3_truth.mp3 の演奏に失敗しました"), std::string::npos)
        << "the game did not reach stage 1";
    EXPECT_NE(log.find("ソフトを終了する準備が整いました"), std::string::npos);
  }
}

}  // namespace
