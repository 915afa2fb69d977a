// Termination signals become a flag the program looks at; a second one ends
// a program that does not; a signal the parent ignored stays ignored; a
// file-size limit fails the write instead of ending the program, to the
// end; removing the handlers gives the old ones back.
#include "platform/quit_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Sets the dispositions a case starts from and gives the process back what
// it had, whatever earlier cases (or SDL) left.
class Dispositions {
 public:
  Dispositions() {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], nullptr, &had_[i]);
  }
  ~Dispositions() {
    platform::RemoveQuitSignalHandlers();
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &had_[i], nullptr);
  }
  void Set(int sig, void (*handler)(int)) { std::signal(sig, handler); }
  static void (*Now(int sig))(int) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
  }

 private:
  static constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGXFSZ};
  struct sigaction had_[3];
};

TEST(QuitSignalsTest, EitherSignalRaisesTheFlagUntilTheHandlersAreRemoved) {
  Dispositions dispositions;
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    dispositions.Set(sig, SIG_DFL);
    platform::InstallQuitSignalHandlers();
    EXPECT_FALSE(platform::QuitSignalReceived());
    ASSERT_EQ(std::raise(sig), 0);  // the process lives on
    EXPECT_TRUE(platform::QuitSignalReceived());
    EXPECT_TRUE(platform::QuitSignalReceived());
    platform::RemoveQuitSignalHandlers();
    EXPECT_FALSE(platform::QuitSignalReceived());
  }
}

TEST(QuitSignalsTest, ASecondSignalEndsAProgramThatDidNotAnswerTheFirst) {
  EXPECT_EXIT(
      {
        std::signal(SIGTERM, SIG_DFL);
        platform::InstallQuitSignalHandlers();
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

TEST(QuitSignalsTest, ASignalTheParentIgnoredStaysIgnored) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    Dispositions dispositions;
    dispositions.Set(SIGTERM, SIG_DFL);
    dispositions.Set(SIGINT, SIG_DFL);
    dispositions.Set(sig, SIG_IGN);
    platform::InstallQuitSignalHandlers();
    platform::InstallQuitSignalHandlers();  // a second install keeps it so
    EXPECT_EQ(Dispositions::Now(sig), SIG_IGN);
    ASSERT_EQ(std::raise(sig), 0);
    EXPECT_FALSE(platform::QuitSignalReceived());
    // The other one is still taken over.
    const int other = sig == SIGTERM ? SIGINT : SIGTERM;
    EXPECT_NE(Dispositions::Now(other), SIG_DFL);
    ASSERT_EQ(std::raise(other), 0);
    EXPECT_TRUE(platform::QuitSignalReceived());
  }
}

TEST(QuitSignalsTest, RemovingPutsTheDispositionsFoundBack) {
  Dispositions dispositions;
  dispositions.Set(SIGINT, SIG_IGN);
  dispositions.Set(SIGTERM, SIG_DFL);
  dispositions.Set(SIGXFSZ, SIG_DFL);
  platform::InstallQuitSignalHandlers();
  platform::InstallQuitSignalHandlers();  // a second install keeps the first's find
  EXPECT_EQ(Dispositions::Now(SIGXFSZ), SIG_IGN);
  platform::RemoveQuitSignalHandlers();
  EXPECT_EQ(Dispositions::Now(SIGINT), SIG_IGN);
  EXPECT_EQ(Dispositions::Now(SIGTERM), SIG_DFL);
  // The program's last writes come after the removal.
  EXPECT_EQ(Dispositions::Now(SIGXFSZ), SIG_IGN);
}

// 0 when four bytes go in under a four-byte limit and a fifth fails with
// EFBIG, the process living on, after the handlers' removal too.
int WriteUpToALimitOfFourBytes(int fd) {
  std::signal(SIGXFSZ, SIG_DFL);
  platform::InstallQuitSignalHandlers();
  platform::RemoveQuitSignalHandlers();
  struct rlimit limit {};
  limit.rlim_cur = limit.rlim_max = 4;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
  const bool first = write(fd, "1234", 4) == 4;
  const bool past = write(fd, "5", 1) < 0 && errno == EFBIG;
  return first && past ? 0 : 1;
}

TEST(QuitSignalsTest, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  char path[] = "/tmp/quit_signals_fsize_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  EXPECT_EXIT(std::exit(WriteUpToALimitOfFourBytes(fd)), ::testing::ExitedWithCode(0), "");
  close(fd);
  unlink(path);
}

}  // namespace
