// Running out of memory: a request that fails is the caller's failure, one
// line on stderr says so, and a failure no one catches ends the program
// with that line and status 255 instead of an abort.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory.h"

namespace platform {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Out of line, so the noexcept callers below reach std::terminate without a
// warning that they will.
[[noreturn]] void ThrowBadAlloc() { throw std::bad_alloc(); }
[[noreturn]] void ThrowOther() { throw std::runtime_error("not about memory"); }

class MemoryTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetAllocationFailuresForTesting(); }
};

TEST_F(MemoryTest, ARequestFailsFromTheTestSizeUpOrWhenTheAllocationThrows) {
  std::vector<uint8_t> v;
  FailAllocationsFromForTesting(1000);
  EXPECT_TRUE(TryAllocate(999, [&] { v.resize(999); }));
  EXPECT_FALSE(TryAllocate(1000, [&] { v.resize(1000); }));
  EXPECT_EQ(v.size(), 999u) << "a refused request must not run";
  EXPECT_EQ(AllocateBlock(1000), nullptr);
  void* small = AllocateBlock(999);
  EXPECT_NE(small, nullptr);
  std::free(small);
  ResetAllocationFailuresForTesting();
  // What the system refuses, and a size beyond any container, fail alike.
  EXPECT_FALSE(TryAllocate(16, [] { throw std::bad_alloc(); }));
  EXPECT_FALSE(TryAllocate(16, [&] { v.resize(v.max_size() + 1); }));
  EXPECT_EQ(v.size(), 999u);
}

TEST_F(MemoryTest, TheReportIsOneShortLineOnStderr) {
  ::testing::internal::CaptureStderr();
  ReportOutOfMemory("a %dx%d surface (%zu bytes)", 640, 480, size_t{614400});
  ReportOutOfMemory("%s", std::string(1000, 'x').c_str());
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string first = "kesto: memory ran out: a 640x480 surface (614400 bytes)\n";
  ASSERT_EQ(err.substr(0, first.size()), first);
  // Too long a description is cut, and the line still ends.
  const std::string second = err.substr(first.size());
  EXPECT_EQ(second.rfind("kesto: memory ran out: xxx", 0), 0u);
  EXPECT_LE(second.size(), 256u);
  EXPECT_EQ(second.find('\n'), second.size() - 1);
}

// No unwinding and no exit handler: the process ends where it stands.
TEST_F(MemoryTest, AnAllocationFailureNoOneCatchesEndsTheProgramWithStatus255) {
  const auto line = AllOf(HasSubstr("kesto: memory ran out; the program ends\n"),
                          Not(HasSubstr("an exit handler ran")));
  EXPECT_EXIT(
      {
        std::atexit([] { std::fputs("an exit handler ran\n", stderr); });
        [] () noexcept { ThrowBadAlloc(); }();
      },
      ::testing::ExitedWithCode(255), line);
  // On a thread of its own (the sound output's, say) as well.
  EXPECT_EXIT(
      {
        std::atexit([] { std::fputs("an exit handler ran\n", stderr); });
        std::thread([] { throw std::bad_alloc(); }).join();
      },
      ::testing::ExitedWithCode(255), line);
}

TEST_F(MemoryTest, AnyOtherUncaughtExceptionStillAborts) {
  EXPECT_EXIT([] () noexcept { ThrowOther(); }(),
              ::testing::KilledBySignal(SIGABRT),
              AllOf(HasSubstr("not about memory"), Not(HasSubstr("memory ran out"))));
}

}  // namespace
}  // namespace platform
