/*
 * Tests drive the per-frame message pump of the window core through CoreWindowFixture. Each test
 * posts messages into the fixture's queue, calls PumpFrameMessagesBody, WaitWhileInactive or
 * SleepWithPump, and checks the return value (0 while running, -1 once quit), the messages the
 * window procedure saw, the queue length and the fake clock's sleeps. The shared WindowCoreState
 * from CoreState() is also set directly to arrange focus, quit or library start. The clock's
 * on_sleep hook lets a test inject events mid-wait, such as regained focus, a close message or a
 * raised SIGTERM.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "core/entry_bodies.h"
#include "core/text_input.h"
#include "kesto/kesto.h"
#include "platform/quit_signals.h"
#include "window_fixture.h"

namespace {

using PumpTest = CoreWindowFixture;

// With the window active and nothing queued the pump returns at once, without dispatching anything
// and without a single sleep on the fake clock.
TEST_F(PumpTest, ActiveWithNothingWaitingDispatchesNothing) {
  EXPECT_EQ(PumpFrameMessagesBody(), 0);
  EXPECT_TRUE(SeenMessages().empty());
  EXPECT_EQ(clock_.sleeps(), 0u);
}

// One pump call takes six of ten waiting messages, so draining ten needs two calls: six, then the
// remaining four.
TEST_F(PumpTest, TenWaitingMessagesDispatchSixAndLeaveFour) {
  for (int i = 0; i < 10; ++i) Post(pw::kMsgUser + 10);
  EXPECT_EQ(PumpFrameMessagesBody(), 0);
  EXPECT_EQ(SeenMessages().size(), 6u);
  EXPECT_EQ(pw::QueuedMessageCount(), 4u);
  EXPECT_EQ(PumpFrameMessagesBody(), 0);
  EXPECT_EQ(pw::QueuedMessageCount(), 0u);
}

// A close system command runs through close and destroy, and the core records one destruction;
// from then on the pump reports -1.
TEST_F(PumpTest, ClosingTheWindowMakesEveryLaterPumpReportQuit) {
  Post(pw::kMsgSysCommand, pw::kScClose);
  EXPECT_EQ(PumpFrameMessagesBody(), -1);
  EXPECT_FALSE(pw::IsWindow(window_));
  const WindowCoreState& s = CoreState();
  EXPECT_EQ(s.destroyed, 1);
  EXPECT_EQ(s.ending_state, 4);
  EXPECT_EQ(SeenMessages(),
            (std::vector<uint32_t>{pw::kMsgSysCommand, pw::kMsgClose, pw::kMsgDestroy}));
  // Quit is sticky: later pumps keep returning -1 with no window left.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PumpFrameMessagesBody(), -1);
}

// After quit a waiting message is still taken from the queue but never reaches the window
// procedure, so the queue cannot fill up after quit.
TEST_F(PumpTest, AMessageArrivingAfterQuitIsTakenAndDropped) {
  CoreState().quit = 1;
  Post(pw::kMsgUser + 3);
  EXPECT_EQ(PumpFrameMessagesBody(), -1);
  EXPECT_TRUE(SeenMessages().empty());
  EXPECT_EQ(pw::QueuedMessageCount(), 0u);
}

// After deactivation the pump sleeps in a loop until activation messages arrive; the hook posts
// them on the sixth sleep of non-zero length.
TEST_F(PumpTest, FocusLossHoldsThePumpUntilFocusReturns) {
  Post(pw::kMsgActivateApp, 0);
  Post(pw::kMsgActivate, 0);
  int sleeps_until_focus = 6;
  clock_.on_sleep = [&](uint64_t ns) {
    // Only sleeps with a positive duration count, so zero-length sleeps do not bring focus back
    // early.
    if (ns > 0 && --sleeps_until_focus == 0) {
      Post(pw::kMsgActivateApp, 1);
      Post(pw::kMsgActivate, 1);
    }
  };
  EXPECT_EQ(PumpFrameMessagesBody(), 0);
  EXPECT_EQ(CoreState().active, 1);
  EXPECT_LE(sleeps_until_focus, 0);  // it waited, sleeping, until then
  // Input reads and draws wait the same way.
  CoreState().active = 0;
  // This time the flag is cleared directly, so WaitWhileInactive must pump on its own to see the
  // activation posted after four sleeps.
  sleeps_until_focus = 4;
  WaitWhileInactive();
  EXPECT_EQ(CoreState().active, 1);
  EXPECT_LE(sleeps_until_focus, 0);
}

// A close message posted during the third sleep of an inactive wait ends the wait, and the pump
// returns -1 instead of sleeping on.
TEST_F(PumpTest, QuitEndsAnInactiveWait) {
  Post(pw::kMsgActivate, 0);
  clock_.on_sleep = [&](uint64_t ns) {
    if (ns > 0 && clock_.sleeps() == 3) Post(pw::kMsgClose);
  };
  EXPECT_EQ(PumpFrameMessagesBody(), -1);
}

// With the window destroyed, the queue drained and main_window cleared, no message could ever
// reactivate the program, so neither the pump nor WaitWhileInactive may wait; on_sleep fails after
// 100 sleeps to catch an endless wait.
TEST_F(PumpTest, WithoutAWindowThePumpNeverWaitsForActivity) {
  pw::DestroyWindow(window_);
  pw::Message m;
  // Drain every message the destruction left, so nothing queued can reactivate or quit.
  while (pw::PeekMessage(&m, pw::PeekFilter{}, true)) {
  }
  WindowCoreState& s = CoreState();
  s.main_window = nullptr;
  s.quit = 0;
  s.active = 0;
  clock_.on_sleep = [&](uint64_t) { ASSERT_LT(clock_.sleeps(), 100u) << "pump waits for ever"; };
  EXPECT_EQ(PumpFrameMessagesBody(), 0);
  WaitWhileInactive();
}

// The char code buffer gets 'a' as itself, Delete as 0x10, Left as 0x1D and Backspace as 8, while
// a letter key-down adds nothing.
TEST_F(PumpTest, TextInputGetsCharactersAndEditingKeys) {
  InitCharCodeBuffer();
  Post(pw::kMsgChar, 'a');
  Post(pw::kMsgKeyDown, pw::kVkDelete);
  Post(pw::kMsgKeyDown, pw::kVkLeft);
  Post(pw::kMsgKeyDown, pw::kVkBack);  // translated into character 8
  Post(pw::kMsgKeyDown, 'Q');          // no control code
  // Pump until the queue is empty, since one pump may not take every message; the limit of 100
  // stops a pump that leaves messages behind.
  for (int pumps = 0; pw::QueuedMessageCount() > 0; ++pumps) {
    ASSERT_LT(pumps, 100) << "the pump leaves messages waiting";
    PumpFrameMessagesBody();
  }
  std::vector<int> codes;
  uint8_t c[2];
  while (ReadCharCode(c, 1) > 0) codes.push_back(c[0]);
  EXPECT_EQ(codes, (std::vector<int>{'a', 0x10, 0x1D, 8}));
}

// A screen-saver command is answered with 1. The wheel delta sits in the high word of wParam,
// where 0xFF88 is -120 as a signed 16-bit value; the three wheel messages are expected to leave
// wheel_count at 1.
TEST_F(PumpTest, WindowProcedureRows) {
  EXPECT_EQ(pw::SendMessage(window_, pw::kMsgSysCommand, pw::kScScreenSave, 0), 1);
  pw::SendMessage(window_, pw::kMsgMouseWheel, static_cast<uintptr_t>(120) << 16, 0);
  pw::SendMessage(window_, pw::kMsgMouseWheel, static_cast<uintptr_t>(0xFF88) << 16, 0);
  pw::SendMessage(window_, pw::kMsgMouseWheel, static_cast<uintptr_t>(240) << 16, 0);
  EXPECT_EQ(CoreState().wheel_count, 1);
  // Alt+Enter and maximising switch nothing unless allowed (never here).
  EXPECT_EQ(pw::SendMessage(window_, pw::kMsgSysChar, 13, 0), 0);
  pw::SendMessage(window_, pw::kMsgSize, pw::kSizeMaximized, 0);
  EXPECT_EQ(CoreState().alt_enter_request, 0);
  CoreState().kept.alt_enter_allowed = 1;
  pw::SendMessage(window_, pw::kMsgSysChar, 13, 0);
  EXPECT_EQ(CoreState().alt_enter_request, 1);
  // A move in window mode updates the client rectangle in desktop terms.
  pw::SendMessage(window_, pw::kMsgMove, 0, pw::MakeLParam(-20, 30));
  int l, t, r, b;
  ReadWindowClientRect(&l, &t, &r, &b);
  EXPECT_EQ(l, -20);
  EXPECT_EQ(t, 30);
  EXPECT_EQ(r, 620);
  EXPECT_EQ(b, 510);
}

// ApplySizingRule forces the dragged rectangle to the 4:3 aspect of 640x480 and returns the new
// size over the base size. Dragging the right edge to width 1280 makes the height 1280*3/4 = 960,
// with scale 2.0. At the top-left corner, width 1280 (ratio 2.0) beats height 500 (ratio about
// 1.04), so the height becomes 960 and the top moves to 500-960 = -460.
TEST_F(PumpTest, SizingKeepsTheScreensAspect) {
  struct Case {
    uintptr_t edge;
    int in[4];
    int out[4];
    double scale;
  };
  const Case cases[] = {
      // Left and right edges: the height follows the width.
      {pw::kEdgeRight, {0, 0, 1280, 100}, {0, 0, 1280, 960}, 2.0},
      {pw::kEdgeLeft, {-320, 0, 640, 480}, {-320, 0, 640, 720}, 1.5},
      // Top and bottom: the width follows the height.
      {pw::kEdgeBottom, {10, 10, 20, 250}, {10, 10, 330, 250}, 0.5},
      {pw::kEdgeTop, {0, -480, 640, 480}, {0, -480, 1280, 480}, 2.0},
      // Corners: the larger ratio wins.
      {pw::kEdgeBottomRight, {0, 0, 700, 960}, {0, 0, 1280, 960}, 2.0},
      {pw::kEdgeTopLeft, {0, 0, 1280, 500}, {0, -460, 1280, 500}, 2.0},
  };
  for (const Case& c : cases) {
    int rect[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    const double scale = ApplySizingRule(c.edge, rect, 0, 0, 640, 480);
    EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>(c.out, c.out + 4)) << c.edge;
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.edge;
  }
}

// The handlers of a test's own, given back whatever the test asserted.
struct QuitSignalScope {
  // Installing and removing in constructor and destructor also removes the handlers when a failed
  // ASSERT leaves the test early.
  QuitSignalScope() { platform::InstallQuitSignalHandlers(); }
  ~QuitSignalScope() { platform::RemoveQuitSignalHandlers(); }
};

// A SIGTERM raised before library_started is set stays pending and the window survives the pump;
// once the flag is set, the next pump closes the window and quit sticks.
TEST_F(PumpTest, ATerminationSignalClosesTheWindowOnceTheLibraryRuns) {
  const QuitSignalScope signals;
  ASSERT_EQ(std::raise(SIGTERM), 0);
  // During start-up the window is left alone; the signal waits.
  EXPECT_EQ(PumpFrameMessagesBody(), 0);
  EXPECT_TRUE(pw::IsWindow(window_));
  CoreState().library_started = 1;
  EXPECT_EQ(PumpFrameMessagesBody(), -1);
  EXPECT_FALSE(pw::IsWindow(window_));
  // Closed the way the close box closes it.
  EXPECT_EQ(SeenMessages(), (std::vector<uint32_t>{pw::kMsgClose, pw::kMsgDestroy}));
  EXPECT_EQ(CoreState().ending_state, 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PumpFrameMessagesBody(), -1);
}

// A signal that comes while the program waits ends the wait within a few
// milliseconds and leaves the pump reporting quit.
TEST_F(PumpTest, ATerminationSignalEndsEveryWaitThatPumps) {
  const struct {
    const char* name;
    bool inactive;
    std::function<void()> wait;
  } cases[] = {
      {"the pump while the window is inactive", true, [] { PumpFrameMessagesBody(); }},
      {"the wait of drawing and input while inactive", true, [] { WaitWhileInactive(); }},
      {"a timed wait", false, [] { SleepWithPump(60000); }},
  };
  // Each case restarts the fixture with TearDown and SetUp, so the closed window and quit state of
  // the previous case do not carry over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const QuitSignalScope signals;
    CoreState().library_started = 1;
    CoreState().active = c.inactive ? 0 : 1;
    int sleeps = 0;
    clock_.on_sleep = [&](uint64_t ns) {
      // SIGTERM is raised inside the third sleep of non-zero length, so the signal lands mid-wait
      // rather than before it.
      if (ns > 0 && ++sleeps == 3) std::raise(SIGTERM);
    };
    const uint64_t start = clock_.NowNanoseconds();
    c.wait();
    // At most 10 ms of fake time may pass, so even the 60-second SleepWithPump must be cut short
    // by the signal.
    EXPECT_LE(clock_.NowNanoseconds() - start, 10 * 1000000u);
    EXPECT_FALSE(pw::IsWindow(window_));
    EXPECT_EQ(PumpFrameMessagesBody(), -1);
  }
}

}  // namespace
