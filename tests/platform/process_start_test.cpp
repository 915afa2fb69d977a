// A program started with its standard streams closed, or with stderr a
// pipe nobody reads any more: what it opens does not land on descriptors
// 0-2, and its writes fail instead of ending it.
#include "platform/process_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "support/scoped_temp_dir.h"

namespace {

std::string Target(int fd) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  char target[256] = {};
  const ssize_t n = readlink(path, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// Runs `body` in a child with the default SIGPIPE; its exit code is the
// number of the first check that failed (0: all held).
int InChild(int (*body)(const std::string&), const std::string& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    _exit(body(dir));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return 100 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(ProcessStartTest, ClosedStandardStreamsAreOpenedOnDevNull) {
  ScopedTempDir dir;
  for (int closed : {0b110, 0b111, 0b100, 0b001}) {  // stdout+stderr, all, stderr, stdin
    SCOPED_TRACE(closed);
    static int mask;
    mask = closed;
    EXPECT_EQ(InChild(
                  [](const std::string& d) {
                    const std::string kept = Target(1);
                    for (int fd = 0; fd <= 2; ++fd) {
                      if (mask & (1 << fd)) close(fd);
                    }
                    platform::PrepareProcess();
                    for (int fd = 0; fd <= 2; ++fd) {
                      const std::string now = Target(fd);
                      if ((mask & (1 << fd)) && now != "/dev/null") return 1 + fd;
                    }
                    // An open stream is left as it was.
                    if (!(mask & 2) && Target(1) != kept) return 4;
                    const int fd = open((d + "/lock").c_str(), O_RDWR | O_CREAT, 0600);
                    if (fd <= 2) return 5;
                    // What the program writes to stderr reaches no file of its own.
                    if (write(2, "log text", 8) != 8) return 6;
                    return lseek(fd, 0, SEEK_END) == 0 ? 0 : 7;
                  },
                  dir.path().string()),
              0);
  }
}

TEST(ProcessStartTest, AWriteToAPipeWithoutReaderFailsAndTheProcessLivesOn) {
  EXPECT_EQ(InChild(
                [](const std::string&) {
                  int ends[2];
                  if (pipe(ends) != 0) return 1;
                  close(ends[0]);
                  platform::PrepareProcess();
                  const ssize_t n = write(ends[1], "x", 1);
                  return n == -1 && errno == EPIPE ? 0 : 2;
                },
                std::string()),
            0);
}

}  // namespace
