/*
 * Tests the platform file layer on real files in a temporary directory. Paths written the Windows
 * way, with backslashes, any letter case and . or .. segments, must find the one matching file.
 * ReadWholeFile returns an errno code and leaves its output empty on every failure; it is checked
 * against a size cap, a directory, a FIFO, a device, injected read failures and failing
 * allocations. The log-file helpers, the current directory copied into a small buffer and the
 * KESTO_DEBUG_OUTPUT switch are checked too. Each injected failure is cleared before the next step
 * relies on real reads.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "support/scoped_temp_dir.h"

namespace {

// Reads a file whole, in binary, so its contents can be compared.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FileSystemTest, WindowsNamesFindFilesUnderAnyCase) {
  ScopedTempDir dir;
  // The directories and the file use mixed case, and each case below spells them differently.
  mkdir(dir.file("Se").c_str(), 0755);
  mkdir(dir.file("Se/Boss").c_str(), 0755);
  std::ofstream(dir.file("Se/Boss/Hit.WAV")) << "x";
  struct Case {
    std::string path;
    bool opens;
  };
  const Case cases[] = {
      {dir.file("Se/Boss/Hit.WAV"), true},
      {dir.path().string() + "\\se\\BOSS\\hit.wav", true},
      {dir.path().string() + "/se/./boss/../Boss/hit.wav", true},
      {dir.path().string() + "\\se\\boss\\miss.wav", false},
      {dir.file("Se/Boss"), false},  // a directory is not a file
      {"", false},
  };
  for (const Case& c : cases) {
    const int fd = platform::OpenFileForRead(c.path.c_str());
    EXPECT_EQ(fd >= 0, c.opens) << c.path;
    if (fd >= 0) {
      // The file holds only "x", which is one byte.
      EXPECT_EQ(platform::FileSizeOf(fd), 1);
      platform::CloseFile(fd);
    }
  }
}

TEST(FileSystemTest, WholeFileReadsTellEveryFailureApart) {
  ScopedTempDir dir;
  std::ofstream(dir.file("track.mp3")) << "0123456789";
  mkdir(dir.file("folder.mp3").c_str(), 0755);
  mkfifo(dir.file("fifo.mp3").c_str(), 0644);
  ::alarm(60);  // an open or read that waits on the FIFO fails the test
  struct Case {
    std::string path;
    size_t cap;
    int error;
  } cases[] = {
      {dir.file("track.mp3"), 10, 0},
      {dir.file("TRACK.MP3"), 100, 0},  // any case, as elsewhere
      {dir.file("track.mp3"), 9, EFBIG},
      {dir.file("none.mp3"), 100, ENOENT},
      {dir.file("folder.mp3"), 100, EISDIR},
      {dir.file("fifo.mp3"), 100, EINVAL},
      {"/dev/zero", size_t{1} << 40, EINVAL},
  };
  // A cap equal to the size (10) is accepted and a cap of 9 gives EFBIG; the FIFO and /dev/zero
  // both give EINVAL.
  for (const Case& c : cases) {
    // bytes starts with three bytes, so the test sees a success replace them and a failure leave
    // none.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(platform::ReadWholeFile(c.path.c_str(), c.cap, &bytes), c.error) << c.path;
    EXPECT_EQ(bytes.size(), c.error == 0 ? 10u : 0u) << c.path;
  }
  EXPECT_EQ(platform::FileErrorText(EINVAL), "not a regular file (a FIFO, device or socket)");

  // A disk failing part-way: an error, never a shorter file.
  platform::FailReadsForTesting("track.mp3", 4);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(platform::ReadWholeFile(dir.file("track.mp3").c_str(), 100, &bytes), EIO);
  EXPECT_TRUE(bytes.empty());
  const int fd = platform::OpenFileForRead(dir.file("track.mp3").c_str());
  char buffer[10];
  EXPECT_EQ(platform::ReadFileBytes(fd, buffer, 3), 3);
  // The first 3 bytes fit under the limit of 4; the next 3 would cross it and fail with -1.
  EXPECT_EQ(platform::ReadFileBytes(fd, buffer, 3), -1);
  platform::CloseFile(fd);
  platform::FailReadsForTesting("", 0);
  EXPECT_EQ(platform::ReadWholeFile(dir.file("track.mp3").c_str(), 100, &bytes), 0);

  // No memory left for the file: a failed read like any other, said on
  // stderr, and its descriptor closed.
  const int before = platform::OpenFileForRead(dir.file("track.mp3").c_str());
  platform::CloseFile(before);
  // With allocations failing from 10 bytes, the 10-byte file has no room.
  platform::FailAllocationsFromForTesting(10);
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::ReadWholeFile(dir.file("track.mp3").c_str(), 100, &bytes), ENOMEM);
  const std::string said = testing::internal::GetCapturedStderr();
  platform::ResetAllocationFailuresForTesting();
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(said.find("kesto: memory ran out: the file "), std::string::npos) << said;
  const int after = platform::OpenFileForRead(dir.file("track.mp3").c_str());
  // POSIX gives the lowest free descriptor, so getting the same number back shows the failed read
  // closed its own.
  EXPECT_EQ(after, before) << "the descriptor of the failed read was left open";
  platform::CloseFile(after);
  ::alarm(0);
}

TEST(FileSystemTest, LogFileSteps) {
  ScopedTempDir dir;
  const std::string log = dir.file("AppLog.txt");
  EXPECT_TRUE(platform::AppendToFile(log.c_str(), "ab", 2));  // created when missing
  EXPECT_TRUE(platform::AppendToFile(log.c_str(), "cd", 2));
  EXPECT_EQ(ReadAll(log), "abcd");
  EXPECT_FALSE(platform::CreateNewFile(log.c_str()));  // exists already
  EXPECT_TRUE(platform::DeleteFileAt(log.c_str()));
  // Deleting a file that is already gone reports false.
  EXPECT_FALSE(platform::DeleteFileAt(log.c_str()));
  EXPECT_TRUE(platform::CreateNewFile(log.c_str()));
  EXPECT_EQ(ReadAll(log), "");
  // AppendToFile does not create missing directories.
  EXPECT_FALSE(platform::AppendToFile(dir.file("missing/AppLog.txt").c_str(), "x", 1));
}

TEST(FileSystemTest, CurrentDirectoryThatDoesNotFitGivesEmptyPath) {
  char small[4] = "xyz";
  // A 4-byte buffer cannot hold the path, so 0 comes back and the buffer is left as an empty
  // string.
  EXPECT_EQ(platform::GetCurrentDir(small, sizeof small), 0u);
  EXPECT_STREQ(small, "");
  char big[4096];
  EXPECT_GT(platform::GetCurrentDir(big, sizeof big), 0u);
}

}  // namespace

// KESTO_DEBUG_OUTPUT and the other switches of the environment: only a
// value other than empty or "0" switches on.
TEST(FileSystemTest, DebugOutputFollowsTheSwitchValue) {
  // The value getenv returns is copied into kept before setenv can overwrite it, so it can be
  // restored at the end.
  const char* had = std::getenv("KESTO_DEBUG_OUTPUT");
  const std::string kept = had ? had : "";
  struct Case {
    const char* value;  // null: unset
    bool on;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true},
                        Case{"yes", true}}) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value) {
      setenv("KESTO_DEBUG_OUTPUT", c.value, 1);
    } else {
      unsetenv("KESTO_DEBUG_OUTPUT");
    }
    EXPECT_EQ(platform::EnvironmentSwitch("KESTO_DEBUG_OUTPUT"), c.on);
    testing::internal::CaptureStderr();
    platform::DebugOutput("a line for the debugger\n");
    // DebugOutput writes to stderr only when the switch is on.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.on ? "a line for the debugger\n" : "");
  }
  if (had) {
    setenv("KESTO_DEBUG_OUTPUT", kept.c_str(), 1);
  } else {
    unsetenv("KESTO_DEBUG_OUTPUT");
  }
}
