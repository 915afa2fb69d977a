/*
 * Tests for the in-process window message queue: window creation and destruction, posted and sent
 * messages, peek filters, generated paint messages, nested dispatch, key translation and refused
 * creation. Each test records the message ids its window procedures see in g_seen and compares
 * them with the expected order. Tests that loop over messages call BeginPaint when a paint message
 * turns up, because paint keeps being produced until painting begins, and the loop would otherwise
 * never end.
 */
#include "platform/window/message_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace pw = platform::window;

namespace {

// The ids seen by RecordingProc or NestingProc, in delivery order. SetUp clears it, and some tests
// clear it again after creating a window to drop kMsgCreate.
std::vector<uint32_t> g_seen;

intptr_t RecordingProc(pw::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  g_seen.push_back(id);
  // Passing on to the default procedure keeps the built-in handling, such as turning a system
  // close into a close and then a destroy.
  return pw::DefaultWindowProc(w, id, wp, lp);
}

// Dispatches every waiting message from inside its own handler of 0x401,
// the way a window procedure pumps while it waits.
intptr_t NestingProc(pw::WindowHandle w, uint32_t id, uintptr_t wp, intptr_t lp) {
  g_seen.push_back(id);
  if (id == pw::kMsgUser + 1) {
    pw::Message m;
    // A filter range of 0 to 0 takes any id for this window, so the inner loop empties the queue
    // that the outer loop is also reading.
    while (pw::PeekMessage(&m, pw::PeekFilter{pw::PeekFilter::kWindowOnly, w, 0, 0}, true)) {
      if (m.id == pw::kMsgPaint) {
        pw::BeginPaint(w);
        continue;
      }
      pw::DispatchMessage(m);
    }
  }
  return pw::DefaultWindowProc(w, id, wp, lp);
}

class MessageQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pw::ResetWindowSystemForTesting();
    g_seen.clear();
    ASSERT_TRUE(pw::RegisterWindowClass("Test", RecordingProc));
  }
  void TearDown() override { pw::ResetWindowSystemForTesting(); }

  // Windows are hidden by default, so no generated paint message mixes into the queue tests.
  pw::WindowHandle MakeWindow(bool visible = false) {
    pw::WindowParams p;
    p.title = "t";
    p.client = {0, 0, 64, 48};
    p.visible = visible;
    return pw::CreateWindow("Test", p);
  }

  // A filter for any message id posted to w alone.
  static pw::PeekFilter Only(pw::WindowHandle w) {
    return pw::PeekFilter{pw::PeekFilter::kWindowOnly, w, 0, 0};
  }
};

TEST_F(MessageQueueTest, CreateAndDestroyAreSentAndDestroyDropsQueuedMessages) {
  pw::WindowHandle w = MakeWindow();
  ASSERT_NE(w, nullptr);
  // Creation sends kMsgCreate straight away, without going through the queue.
  EXPECT_EQ(g_seen, std::vector<uint32_t>{pw::kMsgCreate});
  pw::PostMessage(w, pw::kMsgUser, 0, 0);
  pw::PostQuitMessage(0);
  ASSERT_TRUE(pw::DestroyWindow(w));
  EXPECT_EQ(g_seen.back(), pw::kMsgDestroy);
  EXPECT_FALSE(pw::IsWindow(w));
  // Only the thread's quit message is left; posting to the dead window fails.
  EXPECT_EQ(pw::QueuedMessageCount(), 1u);
  EXPECT_FALSE(pw::PostMessage(w, pw::kMsgUser, 0, 0));
  // Sending to a destroyed window reaches no procedure and returns 0.
  EXPECT_EQ(pw::SendMessage(w, pw::kMsgUser, 0, 0), 0);
}

TEST_F(MessageQueueTest, PeekFiltersTakeOnlyMatchingMessagesInOrder) {
  pw::WindowHandle a = MakeWindow();
  pw::WindowHandle b = MakeWindow();
  pw::PostMessage(b, pw::kMsgUser + 1, 1, 0);
  pw::PostMessage(a, pw::kMsgUser + 2, 2, 0);
  pw::PostQuitMessage(7);
  pw::PostMessage(a, pw::kMsgKeyDown, 3, 0);

  pw::Message m;
  // The thread-only filter picks the quit message, which has no window, even though two messages
  // were posted before it.
  ASSERT_TRUE(
      pw::PeekMessage(&m, pw::PeekFilter{pw::PeekFilter::kThreadOnly, nullptr, 0, 0}, true));
  EXPECT_EQ(m.id, pw::kMsgQuit);
  EXPECT_EQ(m.wparam, 7u);
  ASSERT_TRUE(pw::PeekMessage(
      &m, pw::PeekFilter{pw::PeekFilter::kWindowOnly, a, pw::kMsgKeyDown, pw::kMsgKeyDown}, false));
  EXPECT_EQ(m.wparam, 3u);
  EXPECT_EQ(pw::QueuedMessageCount(), 3u);  // looked at, not taken
  // For window a, queue order puts kMsgUser + 2 ahead of the key-down posted after it.
  ASSERT_TRUE(pw::PeekMessage(&m, Only(a), true));
  EXPECT_EQ(m.id, pw::kMsgUser + 2);
  // A default filter matches any window and id, so b's message, the only one left, comes out.
  ASSERT_TRUE(pw::PeekMessage(&m, pw::PeekFilter{}, true));
  EXPECT_EQ(m.window, b);
}

TEST_F(MessageQueueTest, PaintComesOnlyWhenNothingElseWaitsAndStopsOnceBegun) {
  pw::WindowHandle w = MakeWindow(true);
  pw::PostMessage(w, pw::kMsgUser, 0, 0);
  pw::Message m;
  // A waiting posted message comes before the paint.
  ASSERT_TRUE(pw::PeekMessage(&m, Only(w), true));
  EXPECT_EQ(m.id, pw::kMsgUser);
  // The paint is generated, not queued: it stays until painting begins.
  ASSERT_TRUE(pw::PeekMessage(&m, Only(w), true));
  EXPECT_EQ(m.id, pw::kMsgPaint);
  ASSERT_TRUE(pw::PeekMessage(&m, Only(w), true));
  EXPECT_EQ(m.id, pw::kMsgPaint);
  // Paint is tied to a window, so the thread-only filter finds nothing.
  EXPECT_FALSE(
      pw::PeekMessage(&m, pw::PeekFilter{pw::PeekFilter::kThreadOnly, nullptr, 0, 0}, true));
  pw::DispatchMessage(m);  // the default procedure validates
  EXPECT_FALSE(pw::PeekMessage(&m, Only(w), true));
  pw::InvalidateWindow(w);
  EXPECT_TRUE(pw::IsPaintPending(w));
  // A hidden window never paints.
  pw::ShowWindow(w, false);
  // The window is still marked for paint, yet no paint message is produced while it is hidden.
  EXPECT_FALSE(pw::PeekMessage(&m, Only(w), true));
}

TEST_F(MessageQueueTest, DispatchNestedInsideAProcedureDeliversEachMessageOnce) {
  ASSERT_TRUE(pw::RegisterWindowClass("Nesting", NestingProc));
  pw::WindowParams p;
  p.visible = true;
  pw::WindowHandle w = pw::CreateWindow("Nesting", p);
  g_seen.clear();
  pw::PostMessage(w, pw::kMsgUser + 1, 0, 0);
  pw::PostMessage(w, pw::kMsgUser + 2, 0, 0);
  pw::PostMessage(w, pw::kMsgUser + 3, 0, 0);
  pw::Message m;
  // kMsgUser + 1's handler dispatches + 2 and + 3 itself. This outer loop then finds only paint,
  // so no message is delivered twice.
  while (pw::PeekMessage(&m, Only(w), true)) {
    if (m.id == pw::kMsgPaint) {
      pw::BeginPaint(w);
      continue;
    }
    pw::DispatchMessage(m);
  }
  EXPECT_EQ(g_seen, (std::vector<uint32_t>{pw::kMsgUser + 1, pw::kMsgUser + 2, pw::kMsgUser + 3}));
}

TEST_F(MessageQueueTest, SystemCloseSendsCloseWhichDestroysTheWindow) {
  pw::WindowHandle w = MakeWindow();
  g_seen.clear();
  pw::PostMessage(w, pw::kMsgSysCommand, pw::kScClose, 0);
  pw::Message m;
  ASSERT_TRUE(pw::PeekMessage(&m, Only(w), true));
  pw::DispatchMessage(m);
  // Only kMsgSysCommand was posted. The close and the destroy were sent along the default
  // procedure's chain.
  EXPECT_EQ(g_seen, (std::vector<uint32_t>{pw::kMsgSysCommand, pw::kMsgClose, pw::kMsgDestroy}));
  EXPECT_FALSE(pw::IsWindow(w));
  EXPECT_TRUE(pw::UnregisterWindowClass("Test"));
}

TEST_F(MessageQueueTest, TranslationPostsCharactersOfEditingKeysNext) {
  pw::WindowHandle w = MakeWindow();
  struct Case {
    uint32_t id;
    uintptr_t key;
    uint32_t char_id;  // 0: none
    uintptr_t code;
  };
  const Case cases[] = {
      {pw::kMsgKeyDown, pw::kVkBack, pw::kMsgChar, 8},
      {pw::kMsgKeyDown, pw::kVkTab, pw::kMsgChar, 9},
      {pw::kMsgKeyDown, pw::kVkReturn, pw::kMsgChar, 13},
      {pw::kMsgKeyDown, pw::kVkEscape, pw::kMsgChar, 27},
      {pw::kMsgSysKeyDown, pw::kVkReturn, pw::kMsgSysChar, 13},
      {pw::kMsgKeyDown, 'A', 0, 0},  // letters arrive as text input
      {pw::kMsgKeyUp, pw::kVkReturn, 0, 0},
  };
  for (const Case& c : cases) {
    // A user message is queued first so that the test can see whether the translated character was
    // placed ahead of messages already waiting.
    pw::PostMessage(w, pw::kMsgUser, 0, 0);
    pw::TranslateMessage(pw::Message{w, c.id, c.key, 0});
    pw::Message m;
    ASSERT_TRUE(pw::PeekMessage(&m, Only(w), true));
    if (c.char_id) {
      EXPECT_EQ(m.id, c.char_id) << c.key;
      EXPECT_EQ(m.wparam, c.code);
      // When no character is expected, the first message taken is already the user message, so the
      // check below covers both cases.
      ASSERT_TRUE(pw::PeekMessage(&m, Only(w), true));
    }
    EXPECT_EQ(m.id, pw::kMsgUser) << c.key;
  }
}

TEST_F(MessageQueueTest, CreationRefusedByTheProcedureLeavesNoWindow) {
  ASSERT_TRUE(pw::RegisterWindowClass(
      "Refuses", [](pw::WindowHandle, uint32_t id, uintptr_t, intptr_t) -> intptr_t {
        // Returning -1 to kMsgCreate refuses the creation.
        return id == pw::kMsgCreate ? -1 : 0;
      }));
  EXPECT_EQ(pw::CreateWindow("Refuses", pw::WindowParams{}), nullptr);
  EXPECT_EQ(pw::CreateWindow("Unknown", pw::WindowParams{}), nullptr);
  EXPECT_EQ(pw::WindowCount(), 0);
  // A class name that is already registered cannot be registered again.
  EXPECT_FALSE(pw::RegisterWindowClass("Refuses", RecordingProc));
}

// No display: the system side cannot make the window, which then does not
// exist and hears nothing.
TEST_F(MessageQueueTest, CreationTheSystemCannotMakeLeavesNoWindow) {
  int asked = 0;
  pw::WindowBackend backend;
  backend.created = [&](pw::WindowHandle) {
    ++asked;
    return false;
  };
  pw::SetWindowBackend(std::move(backend));
  EXPECT_EQ(MakeWindow(true), nullptr);
  // The backend is asked exactly once, and its refusal leaves no window.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(pw::WindowCount(), 0);
  // The backend is asked before kMsgCreate is sent, so after a refusal the procedure hears
  // nothing.
  EXPECT_TRUE(g_seen.empty());
}

}  // namespace
