// Termination signals become a flag the program looks at; a second one ends
// a program that does not; removing the handlers gives the old ones back.
#include "platform/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>

namespace {

TEST(QuitSignalsTest, EitherSignalRaisesTheFlagUntilTheHandlersAreRemoved) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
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
        platform::InstallQuitSignalHandlers();
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

TEST(QuitSignalsTest, RemovingPutsTheDispositionsFoundBack) {
  // Earlier cases may have left SDL's own handlers in place: start from known
  // dispositions and give the process back what it had.
  struct sigaction had_int {}, had_term {};
  sigaction(SIGINT, nullptr, &had_int);
  sigaction(SIGTERM, nullptr, &had_term);
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_DFL);
  platform::InstallQuitSignalHandlers();
  platform::InstallQuitSignalHandlers();  // a second install keeps the first's find
  platform::RemoveQuitSignalHandlers();
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  sigaction(SIGINT, &had_int, nullptr);
  sigaction(SIGTERM, &had_term, nullptr);
}

}  // namespace
