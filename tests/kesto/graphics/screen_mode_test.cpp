/*
 * Covers bringing up the display in a window or full screen, the mode fallbacks at first start and
 * at run time, and the fatal case of a window larger than the desktop. Mode switches are paced: a
 * switch waits until at least 2060 ms have passed since the last one, measured as a u32
 * millisecond difference. A frame time is also probed at start-up and sets the pacing interval of
 * the blank wait. The remaining tests cover system-memory-only surfaces, the driver line in the
 * log, the order of steps at shutdown, and copying the processor flag at start-up.
 */
#include <csignal>

#include "core/entry_bodies.h"
#include "graphics/draw_state.h"
#include "graphics/graphic_table.h"
#include "graphics/present.h"
#include "graphics_fixture.h"
#include "platform/quit_signals.h"

namespace {

using namespace platform::video;
using ScreenModeTest = GraphicsTest;

TEST_F(ScreenModeTest, StartsInAWindowAtTheDesktopDepthWithItsLogLines) {
  for (int desktop_bits : {16, 32}) {
    Config().desktop_bits = desktop_bits;
    Start(true);
    // A window takes the desktop's depth. The primary surface spans the 1280-wide desktop, while
    // the back buffer stays at the 640-wide game size.
    EXPECT_EQ(GetScreenColorBits(), desktop_bits);
    ASSERT_NE(GetPrimarySurface(), nullptr);
    EXPECT_EQ(GetPrimarySurface()->width(), 1280);  // the desktop
    EXPECT_EQ(GetBackSurface()->width(), 640);
    EXPECT_EQ(GetBackSurface()->format().bits, static_cast<uint32_t>(desktop_bits));
    EXPECT_TRUE(Logged("DirectDraw 関連の初期化は正常に終了しました\n"));
    EXPECT_TRUE(Logged("ウインドウモードにします\n"));
    EXPECT_TRUE(Logged("BaskBuffer : VIDEOMEMORY  "));
    EXPECT_TRUE(Logged("オーバーレイサーフェスは使用しません\n"));
    EXPECT_TRUE(Logged("サーフェス間転送には BitBlt を使用します"));
    EXPECT_EQ(GetDrawTarget(), -4);
    StopDirectDraw();
    EXPECT_TRUE(Logged("DirectDraw 関連の終了処理は正常に終了しました\n"));
    EXPECT_EQ(GetDirectDrawObject(), nullptr);
    ClearGfxLogLines();
  }
}

TEST_F(ScreenModeTest, FullScreenBuildsABlackFlipChainAtTheRequestedDepth) {
  for (int bits : {16, 32}) {
    Start(false, 640, 480, bits);
    EXPECT_EQ(GetScreenColorBits(), bits);
    EXPECT_EQ(IsDisplayModeChanged(), 1);
    Surface* primary = GetPrimarySurface();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->width(), 640);
    EXPECT_EQ(primary->attached_back_buffer(), GetBackSurface());
    // A pixel reading 0 at the centre shows that the new flip chain starts black.
    EXPECT_EQ(primary->ReadPixel(320, 240), 0u);
    EXPECT_TRUE(Logged("画面モードの変更は正常に終了しました \n"));
    StopDirectDraw();
    EXPECT_TRUE(Logged("画面モードを元に戻す処理は正常に終了しました\n"));
  }
}

TEST_F(ScreenModeTest, FirstSetUpFallsBackThroughTheOldModeTo640x480x16) {
  struct Case {
    const char* what;
    std::vector<DisplayMode> modes;
    int width, bits;
    int expect_width, expect_bits;
    bool fatal;
  } cases[] = {
      {"accepted", {{800, 600, 32, 0}}, 800, 32, 800, 32, false},
      {"8-bit refused, default kept", {{640, 480, 16, 0}}, 800, 8, 640, 16, false},
      {"only the fallback", {{640, 480, 16, 0}}, 1024, 32, 640, 16, false},
      {"nothing works", {}, 800, 32, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config().modes = c.modes;
    Host().windowed = false;
    Screen() = ScreenSettings{};
    Screen().color_bits = 16;
    Screen().width = 640;
    Screen().height = 480;
    // Before start-up a mode change only records the settings.
    EXPECT_EQ(SwitchScreenMode(c.width, c.width * 3 / 4, c.bits, 0, -1), 0);
    if (c.fatal) {
      EXPECT_THROW(StartDirectDraw(Host().window), FatalExit);
      EXPECT_TRUE(Logged("予期せぬ画面モード変更不能現象が起きました\n"));
      // The fatal exit leaves the start-up half done, so the surfaces and the object pointer are
      // cleared here to let the next case start from no object.
      ReleaseScreenSurfaces();
      StopDirectDraw();
      DDState().object = nullptr;
      continue;
    }
    StartDirectDraw(Host().window);
    EXPECT_EQ(Screen().width, c.expect_width);
    EXPECT_EQ(GetScreenColorBits(), c.expect_bits);
    StopDirectDraw();
  }
}

TEST_F(ScreenModeTest, RunTimeModeChangeReportsFallbacksAndKillsHandles) {
  Config().modes = {{640, 480, 16, 0}, {800, 600, 16, 0}};
  Start(false);
  const int graphic = MakeGraphic(8, 8, 0, 0);
  ASSERT_NE(GetGraphicRecord(graphic), nullptr);
  // Right after start-up with the same mode nothing happens.
  EXPECT_EQ(ChooseScreenModeBody(640, 480, 16, -1), 0);
  EXPECT_EQ(GetGraphicRecord(graphic), nullptr);  // but graphics are deleted first
  struct Case {
    int w, h, bits, result, now_w;
  } cases[] = {{800, 600, 16, 0, 800},  // accepted
               {1024, 768, 16, -1, 800},  // the old mode comes back
               {640, 480, 16, 0, 640}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseScreenModeBody(c.w, c.h, c.bits, -1), c.result) << c.w;
    EXPECT_EQ(Screen().width, c.now_w);
    EXPECT_EQ(GetBackSurface()->width(), c.now_w);
  }
  Config().modes = {{640, 480, 16, 0}};
  EXPECT_EQ(ChooseScreenModeBody(800, 600, 32, -1), -1);  // old mode 640x480x16 kept
}

TEST_F(ScreenModeTest, WindowLargerThanTheDesktopIsFatal) {
  Config().desktop_width = 800;
  Config().desktop_height = 600;
  Host().windowed = true;
  Screen() = {1024, 768, 16, 0};
  EXPECT_THROW(StartDirectDraw(Host().window), FatalExit);
  EXPECT_TRUE(Logged("デスクトップ画面のサイズが足りません、ソフトを終了します"));
  // The fatal exit left the object and the clipper held, so they are released and nulled by hand.
  DDState().object->Release();
  DDState().object = nullptr;
  DDState().clipper->Release();
  DDState().clipper = nullptr;
}

TEST_F(ScreenModeTest, ModeSwitchesArePacedAndProbeTheFrameTime) {
  Start(true);
  const PresentState& p = GetPresentState();
  EXPECT_TRUE(p.frame_time_ms == 16 || p.frame_time_ms == 17) << p.frame_time_ms;
  // With a 16 ms frame the interval is (32-4)/3 = 9 ms; with 17 ms it is 30/3 = 10 ms.
  EXPECT_EQ(p.pacing_interval_ms, (2 * p.frame_time_ms - 4) / 3);
  EXPECT_TRUE(Logged("１フレーム当たりの時間は "));
  EXPECT_TRUE(Logged("\tTri03:"));
  // A second switch right after the first waits until 2060 ms have passed.
  const uint32_t first = static_cast<uint32_t>(DDState().last_mode_switch_ms);
  SwitchScreenMode(-1, -1, -1, 1, -1);
  const uint32_t second = static_cast<uint32_t>(DDState().last_mode_switch_ms);
  EXPECT_GE(second - first, 2060u);
  EXPECT_LT(second - first, 2100u);
  clock_.AdvanceMilliseconds(5000);
  const uint32_t before = platform::TimeGetTime();
  // Even 5 s after the last switch, the recorded switch time lands exactly 60 ms after the call
  // began.
  SwitchScreenMode(-1, -1, -1, 1, -1);
  EXPECT_EQ(static_cast<uint32_t>(DDState().last_mode_switch_ms) - before, 60u);
}

// The pacing of mode switches measures the time since the last one as a
// u32 difference, also when the clock passed 2^31 or wrapped meanwhile.
TEST_F(ScreenModeTest, ModeSwitchPacingHoldsAcrossTheClocksMiddleAndWrap) {
  Start(true);
  // Each start is 1000 ms short of 2^31 or of 2^32, so the 1500 ms advance crosses the clock's
  // middle or its wrap between the two switches.
  for (const uint64_t at_ms : {(UINT64_C(1) << 31) - 1000, (UINT64_C(1) << 32) - 1000}) {
    SCOPED_TRACE(at_ms);
    platform::ManualClock clock(at_ms * 1000000);
    clock.on_sleep = [&](uint64_t ns) {
      // A zero-length sleep is a yield, and the manual clock only moves when told to; the 50 µs
      // step keeps the polling loops advancing.
      if (ns == 0) clock.Advance(50000);
    };
    platform::SetClockForTesting(&clock);
    SwitchScreenMode(-1, -1, -1, 1, -1);
    const uint32_t first = static_cast<uint32_t>(DDState().last_mode_switch_ms);
    clock.AdvanceMilliseconds(1500);  // past the clock's middle or its wrap
    SwitchScreenMode(-1, -1, -1, 1, -1);
    const uint32_t second = static_cast<uint32_t>(DDState().last_mode_switch_ms);
    // The local clock dies at the end of this iteration, so the fixture's clock is installed again
    // before anything can fail.
    platform::SetClockForTesting(&clock_);
    EXPECT_GE(second - first, 2060u);
    EXPECT_LT(second - first, 2100u);
  }
}

// A program told to end by a signal does not wait for the display to
// settle before its switch.
TEST_F(ScreenModeTest, ATerminationSignalSkipsThePauseBeforeASwitch) {
  Start(true);
  platform::InstallQuitSignalHandlers();
  std::raise(SIGTERM);
  const uint32_t before = platform::TimeGetTime();
  SwitchScreenMode(-1, -1, -1, 1, -1);  // right after the first: 2060 ms due
  const uint32_t paused = static_cast<uint32_t>(DDState().last_mode_switch_ms) - before;
  // The handlers are removed before the expectation, so a failed check still leaves them
  // uninstalled.
  platform::RemoveQuitSignalHandlers();
  EXPECT_EQ(paused, 0u);
}

// The cases show each trial compared with every later one in turn. So {16,17,17,16} yields 16,
// from the first and last, before the middle pair is reached; four different values yield -1.
TEST(FrameTimeRule, FirstEqualPairGivesTheFrameTime) {
  struct Case {
    int trials[4];
    int frame_time;
  } cases[] = {{{16, 17, 17, 16}, 16}, {{17, 16, 16, 17}, 17}, {{15, 16, 17, 17}, 17},
               {{14, 15, 16, 17}, -1}};
  for (const Case& c : cases) EXPECT_EQ(FrameTimeFromTrials(c.trials), c.frame_time);
}

TEST_F(ScreenModeTest, FrameTimeProbeEndsWhenTheBeamStandsStill) {
  clock_.on_sleep = nullptr;  // time stands still: the beam never moves
  Start(true);
  // Every trial reads 0 ms; the probe ends instead of spinning, and a
  // frame time of 0 leaves the paced wait unpaced.
  EXPECT_EQ(GetPresentState().frame_time_ms, 0);
  EXPECT_EQ(GetPresentState().pacing_interval_ms, -1);
}

}  // namespace

namespace {

using namespace platform::video;

TEST_F(ScreenModeTest, SystemMemoryOnlyKeepsEverySurfaceOutOfVideoMemory) {
  Start(false);
  ASSERT_NE(GetPrimarySurface()->attached_back_buffer(), nullptr);
  SetVideoMemoryUseAndReset(0);
  EXPECT_EQ(IsSystemMemoryOnly(), 1);
  // Without video memory there is no flip chain; presenting copies the back buffer, so its 0x1234
  // fill shows on the primary.
  EXPECT_EQ(GetPrimarySurface()->attached_back_buffer(), nullptr);  // no flip chain
  EXPECT_TRUE(GetBackSurface()->caps() & kCapsSystemMemory);
  EXPECT_TRUE(Logged("BaskBuffer : SYSTEMMEMORY  "));
  EXPECT_EQ(GetDrawTarget(), -4);
  GetBackSurface()->Blt(nullptr, nullptr, nullptr, kBltColorFill, 0x1234);
  ASSERT_EQ(ChooseDrawTargetBody(-2), 0);
  ASSERT_EQ(PresentBackScreenBody(), 0);  // copied, not flipped
  EXPECT_EQ(GetPrimarySurface()->ReadPixel(5, 5), 0x1234u);
}

TEST_F(ScreenModeTest, HeldReportKeyLeavesTheDriverOutOfTheLog) {
  for (bool held : {false, true}) {
    ClearGfxLogLines();
    // The driver line appears only when the report key is not held, while the video memory line is
    // logged either way.
    Host().report_key_held = [held] { return held; };
    Start(true);
    EXPECT_EQ(Logged("ビデオカードドライバ:kesto-memory-display バージョン:1.2.3.4 "), !held);
    EXPECT_TRUE(Logged("ビデオメモリ総量:64.00MB"));
    StopDirectDraw();
  }
}

}  // namespace

namespace {

TEST_F(ScreenModeTest, ShutdownRestoresTheModeBeforeReleasingTheObject) {
  Start(false);
  ClearGfxLogLines();
  StopDirectDraw();
  const auto& lines = GfxLogLines();
  auto at = [&](const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  const int restored = at("画面モードを元に戻す処理は正常に終了しました\n");
  const int released = at("ＤｉｒｅｃｔＤｒａｗオブジェクトを解放しました\n");
  ASSERT_GE(restored, 0);
  // The display mode must be restored while the object still exists, so its log line comes before
  // the release line.
  EXPECT_LT(restored, released);
  EXPECT_EQ(IsDisplayModeChanged(), 0);
  EXPECT_EQ(StopDirectDraw(), 0);  // a second stop finds nothing to do
}

// The packed-register pixel loops follow the system probe's flag, taken at
// start-up whatever the renderer's flag held before.
TEST_F(ScreenModeTest, StartUpCopiesTheProbesProcessorFlag) {
  for (int probe : {1, 0}) {
    SCOPED_TRACE(probe);
    // The renderer's flag is set to the opposite of the probe's beforehand, so a matching result
    // shows that start-up copied it rather than kept it.
    DDState().cpu_probe_flag = probe == 0;
    Host().cpu_probe_flag = probe;
    Start(false);
    EXPECT_EQ(DDState().cpu_probe_flag, probe != 0);
    StopDirectDraw();
  }
}

}  // namespace
