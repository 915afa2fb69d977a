#include "core/startup.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/clocks.h"
#include "core/startup_log.h"
#include "core/window_state.h"
#include "graphics/device3d_services.h"
#include "graphics/draw_state.h"
#include "graphics/graphics_host.h"
#include "graphics/screen.h"
#include "kesto/kesto.h"
#include "kesto/library_fixture.h"
#include "platform/clock.h"
#include "platform/input/input_devices.h"
#include "platform/video/display.h"
#include "platform/video/surface.h"
#include "platform/window/automation.h"
#include "platform/window/message_queue.h"
#include "platform/window/system.h"
#include "support/scoped_temp_dir.h"

namespace pw = platform::window;
namespace in = platform::input;

namespace {

class StartupTest : public LibraryFixture {
 protected:
  std::string ReadLog() const {
    std::ifstream f(dir_.file("AppLog.txt"), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The log's lines with their time stamps cut off.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadLog());
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t digits = line.find_first_not_of("0123456789");
      if (digits != std::string::npos && digits > 0 && line[digits] == ':') {
        line.erase(0, digits + 1);
      }
      lines.push_back(line);
    }
    return lines;
  }
  // Each expected line appears, in this order.
  void ExpectLinesInOrder(const std::vector<std::string>& expected) const {
    const std::vector<std::string> lines = LogLines();
    size_t at = 0;
    for (const std::string& e : expected) {
      while (at < lines.size() && lines[at] != e) ++at;
      ASSERT_LT(at, lines.size()) << "missing or out of order: " << e;
      ++at;
    }
  }
  void ExpectLogEndsWithTheDump() const {
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Alloc memory dump");
  }
};

TEST_F(StartupTest, StartAndStopWriteTheSequenceAndLeaveNoWindow) {
  ASSERT_EQ(StartLibrary(), 0);
  EXPECT_EQ(CoreState().library_started, 1);
  EXPECT_EQ(PumpFrameMessages(), 0);
  EXPECT_EQ(StopLibrary(), 0);
  EXPECT_EQ(pw::WindowCount(), 0);
  EXPECT_FALSE(pw::IsClassRegistered("Kesto"));
  EXPECT_FALSE(pw::IsInstanceLockHeldElsewhere());
  ExpectLinesInOrder({
      "システムの情報を出力します",
      "\tＫＥＳＴＯ Ver2.20",
      "\tＤｉｒｅｃｔＸ　Ver8.0以上",
      "ＣＯＭの初期化... 成功しました",
      "ソフトの２重起動検査... ２重起動はされていませんでした",
      "ウインドウクラスを登録します... 登録に成功しました",
      "フルスクリーンモード用のウインドウを作成します",
      "カーソルを不可視にしました",
      "ＩＭＥを無効にしました",
      "タイマーの精度を検査します",
      "DirectInput関係初期化処理",
      "DirectInput 関連の初期化は正常に終了しました",
      "DirectDraw 関連の初期化を行います",
      "文字コードバッファの初期化を行います... 完了しました",
      "DirectInput 関連の終了処理... 完了",
      "ウインドウを閉じようとしています",
      "ウインドウが破棄されようとしています",
      "ソフトを終了する準備が整いました",
  });
  ExpectLogEndsWithTheDump();
}

// The probe reports MMX but leaves its flag clear, and graphics takes the flag
// from the probe: the software renderer runs its table loops.
TEST_F(StartupTest, TheRendererTakesTheProbesClearedProcessorFlag) {
  DDState().cpu_probe_flag = true;
  ASSERT_EQ(StartLibrary(), 0);
  EXPECT_EQ(GetCpuProbeFlag(), 0);
  EXPECT_FALSE(DDState().cpu_probe_flag);
  EXPECT_EQ(StopLibrary(), 0);
#if defined(__x86_64__)
  ExpectLinesInOrder({"\tＭＭＸ命令を使用します"});
#endif
}

TEST_F(StartupTest, FailureAtInputStartReturnsMinusOneWithNoWindowLeft) {
  in::FaultsForTesting().create_object = true;
  EXPECT_EQ(StartLibrary(), -1);
  EXPECT_EQ(pw::WindowCount(), 0);
  EXPECT_FALSE(pw::IsClassRegistered("Kesto"));
  EXPECT_EQ(CoreState().library_started, 0);
  ExpectLinesInOrder({"DirectInput関係初期化処理",
                      "\tDirectInputオブジェクトの取得中... 取得に失敗",
                      "ソフトを終了する準備が整いました"});
  ExpectLogEndsWithTheDump();
}

// Without a window nothing can make the program active, so the shutdown's
// pump must not wait for it.
TEST_F(StartupTest, FailureBeforeTheWindowStillEndsAndDumps) {
  pw::SystemFaultsForTesting().com_init_result = -1;
  EXPECT_EQ(StartLibrary(), -1);
  ExpectLinesInOrder({"ＣＯＭの初期化... ＣＯＭの初期化に失敗しました"});
  ExpectLogEndsWithTheDump();
  EXPECT_EQ(StopLibrary(), 0);
}

TEST_F(StartupTest, ASecondCopyEndsWithCodeZeroAndKeepsTheFirstCopysLog) {
  // The running copy holds the lock file.
  const int fd = open(dir_.file("Kesto.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  {
    std::ofstream f(dir_.file("AppLog.txt"), std::ios::binary);
    f << "0:first copy\r\n";
  }
  EXPECT_EXIT(StartLibrary(), ::testing::ExitedWithCode(0), "");
  const std::vector<std::string> lines = LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "first copy");
  ExpectLinesInOrder(
      {"first copy", "ソフトの２重起動検査... ２重起動されています、ソフトを終了します"});
  close(fd);
}

TEST_F(StartupTest, MissingDirectXEndsTheProcessWithAMessage) {
  pw::SystemFaultsForTesting().directx_fail = pw::DirectXProbe::kLoadDirectDraw;
  EXPECT_EXIT(StartLibrary(), ::testing::ExitedWithCode(255), "DirectX");
  ExpectLinesInOrder({"\tDirectX がインストールされていません", "\tＤｉｒｅｃｔＸ　Ver0.0"});
  // Nothing was shut down: no dump.
  EXPECT_EQ(ReadLog().find("Alloc memory dump"), std::string::npos);
}

// Every operation of the probe has its own failure line; the version word
// keeps the last level reached, and below version 7 the probe ends the
// process after its report.
TEST_F(StartupTest, TheDirectXLadderKeepsTheLastLevelReached) {
  using Op = pw::DirectXProbe;
  struct Case {
    Op fail;
    uint32_t version;
    const char* failure;  // null: no step fails
    const char* version_line;
  };
  const Case cases[] = {
      {Op::kLoadDirectDraw, 0, "DirectX がインストールされていません", "Ver0.0"},
      {Op::kFindDirectDrawCreate, 0, "DirectDrawCreate ファンクションが見つかりませんでした",
       "Ver0.0"},
      {Op::kCreateDirectDraw, 0, "DirectDrawCreate ファンクションが失敗しました", "Ver0.0"},
      {Op::kQueryDirectDraw2, 0x10000, "DirectDraw2 インターフェイスの取得に失敗しました",
       "Ver1.0"},
      {Op::kLoadDirectInput, 0x20000, "DirecInput.DLL のロードに失敗しました", "Ver2.0"},
      {Op::kFindDirectInputCreate, 0x20000, "DirecInputCreateA が見つかりませんでした", "Ver2.0"},
      {Op::kSetCooperativeLevel, 0x30000, "協調設定を変更できませんでした", "Ver3.0"},
      {Op::kCreatePrimarySurface, 0x30000, "DirectDrawSurface オブジェクトの作成に失敗しました",
       "Ver3.0"},
      {Op::kQuerySurface3, 0x30000, "DirectDrawSurface3 インターフェイスの取得に失敗しました",
       "Ver3.0"},
      {Op::kQuerySurface4, 0x50000, "DirectDrawSurface4 インターフェイスの取得に失敗しました",
       "Ver5.0"},
      {Op::kCreateDirectMusic, 0x60000, "DirectMusic インターフェイスの取得に失敗しました",
       "Ver6.0"},
      {Op::kFindDirectDrawCreateEx, 0x60000,
       "DirectDrawCreateEx ファンクションが見つかりませんでした", "Ver6.0"},
      {Op::kCreateDirectDraw7, 0x60000, "DirectDrawCreateEx ファンクションが失敗しました",
       "Ver6.0"},
      {Op::kLoadDirect3D8, 0x70000, "D33D8.DLL はありませんでした", "Ver7.0"},
      {Op::kNone, 0x80000, nullptr, "Ver8.0以上"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version_line);
    pw::SystemFaultsForTesting().directx_fail = c.fail;
    std::snprintf(CoreState().kept.log_folder_path, 260, "%s", dir_.path().c_str());
    CoreLogInit(false);
    if (c.version < 0x70000) {
      EXPECT_EXIT(ProbeSystem(), ::testing::ExitedWithCode(255), "DirectX");
    } else {
      EXPECT_EQ(ProbeSystem(), 0);
      uint32_t lib = 0, dx = 0, os = 0;
      ReadVersionWords(&lib, &dx, &os);
      EXPECT_EQ(lib, 0x2200u);
      EXPECT_EQ(dx, c.version);
      EXPECT_EQ(os, 263u);
    }
    const std::string version = std::string("\tＤｉｒｅｃｔＸ　") + c.version_line;
    if (c.failure) {
      ExpectLinesInOrder({std::string("\t") + c.failure, version});
    } else {
      ExpectLinesInOrder({version});
    }
    // Only the failing step speaks.
    const std::string log = ReadLog();
    const auto spoken = std::count_if(std::begin(cases), std::end(cases), [&](const Case& o) {
      return o.failure && log.find(o.failure) != std::string::npos;
    });
    EXPECT_EQ(spoken, c.failure ? 1 : 0);
  }
  pw::SystemFaultsForTesting().directx_fail = Op::kNone;
  EXPECT_EQ(ReadVersionWords(nullptr, nullptr, nullptr), 0);
}

TEST_F(StartupTest, AFatalErrorShutsDownAndExitsWith255) {
  ASSERT_EQ(StartLibrary(), 0);
  EXPECT_EXIT(ExitWithError("テスト失敗"), ::testing::ExitedWithCode(255), "");
  ExpectLinesInOrder({"テスト失敗", "DirectInput 関連の終了処理... 完了", "Alloc memory dump",
                      "ソフトをエラー終了します"});
  StopLibrary();
}

// A desktop change under a window rebuilds the graphics on the screen's
// format read afresh; a change the screen cannot follow closes the window.
TEST_F(StartupTest, ADisplayChangeUnderTheWindowReadsTheScreenFormatAgain) {
  EXPECT_EQ(ChangeWindowMode(1), 0);
  ASSERT_EQ(StartLibrary(), 0);
  const auto format_reads = [this] {
    const std::vector<std::string> lines = LogLines();
    return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("カラー情報") != std::string::npos;
    });
  };
  const auto before = format_reads();
  ASSERT_GE(before, 1);
  CoreState().display_change_seen = 0;
  pw::PostMessage(ReadMainWindowHandle(), pw::kMsgDisplayChange, 16, (600 << 16) | 800);
  EXPECT_EQ(PumpFrameMessages(), 0);
  EXPECT_EQ(CoreState().display_change_seen, 1);
  EXPECT_EQ(format_reads(), before + 1);

  pw::PostMessage(ReadMainWindowHandle(), pw::kMsgDisplayChange, 24, (600 << 16) | 800);
  PumpFrameMessages();
  const std::string log = ReadLog();
  EXPECT_NE(
      log.find("復元関数が登録されていないためか画面が２４ビットカラーに変更されたため終了します"),
      std::string::npos);
  EXPECT_EQ(format_reads(), before + 1);
  StopLibrary();
}

TEST_F(StartupTest, WindowModeSettingsGivenBeforeStartShapeTheWindow) {
  EXPECT_EQ(ChangeWindowMode(1), 0);
  const std::string long_caption(300, 'c');
  EXPECT_EQ(SetWindowCaption(long_caption.c_str()), 0);
  EXPECT_EQ(std::string(CoreState().kept.caption), long_caption.substr(0, 255));
  EXPECT_EQ(SetWindowCaption("ソフト表示"), 0);
  ASSERT_EQ(StartLibrary(), 0);
  pw::WindowHandle w = ReadMainWindowHandle();
  const pw::WindowParams* p = pw::GetWindowParams(w);
  ASSERT_NE(p, nullptr);
  int dw = 0, dh = 0;
  pw::GetDesktopMode(&dw, &dh, nullptr);
  // Centred on the desktop with a client area of exactly the screen.
  EXPECT_EQ(p->client.width, 640);
  EXPECT_EQ(p->client.height, 480);
  EXPECT_EQ(p->client.x, (dw - 640) / 2);
  EXPECT_EQ(p->client.y, (dh - 480) / 2);
  EXPECT_FALSE(p->full_screen);
  EXPECT_TRUE(Host().windowed);
  // The caption reaches the real window as UTF-8 ("ソ" has a 0x5C trail byte).
  SDL_Window* sw = static_cast<SDL_Window*>(pw::GetNativeWindow(w));
  ASSERT_NE(sw, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(sw), reinterpret_cast<const char*>(u8"ソフト表示"));
  ExpectLinesInOrder({"ウインドウモード起動用のウインドウを作成します"});
  StopLibrary();
}

// After start-up a switch rebuilds the screen in the other mode and waits
// for the display's report of the change.
TEST_F(StartupTest, SwitchingModesAfterStartUpMovesTheWindowBetweenModes) {
  ASSERT_EQ(StartLibrary(), 0);
  pw::WindowHandle w = ReadMainWindowHandle();
  EXPECT_TRUE(pw::GetWindowParams(w)->full_screen);
  EXPECT_EQ(ChangeWindowMode(1), 0);
  const pw::WindowParams* p = pw::GetWindowParams(w);
  EXPECT_FALSE(p->full_screen);
  EXPECT_NE(p->style & pw::kStyleCaption, 0u);
  EXPECT_EQ(p->client.width, 640);
  EXPECT_EQ(CoreState().display_change_seen, 1);
  EXPECT_EQ(CoreState().mode_changing, 0);
  EXPECT_TRUE(Host().windowed);
  EXPECT_EQ(ChangeWindowMode(1), 0);  // already there: nothing happens
  EXPECT_EQ(ChangeWindowMode(0), 0);
  EXPECT_TRUE(pw::GetWindowParams(w)->full_screen);
  EXPECT_EQ(PresentBackScreen(), 0);
  StopLibrary();
}

TEST_F(StartupTest, WithoutACaptionTheTitleIsKesto) {
  ASSERT_EQ(StartLibrary(), 0);
  EXPECT_EQ(pw::GetWindowParams(ReadMainWindowHandle())->title, "Kesto");
  StopLibrary();
}

// Full screen: leaving loses the display's surfaces; coming back rebuilds
// the device before the program goes on.
TEST_F(StartupTest, FocusReturnAfterADisplayLossRecoversGraphics) {
  ASSERT_EQ(StartLibrary(), 0);
  pw::WindowHandle w = ReadMainWindowHandle();
  platform::video::SimulateDisplayLoss();
  pw::PostMessage(w, pw::kMsgActivateApp, 0, 0);
  pw::PostMessage(w, pw::kMsgActivate, 0, 0);
  int sleeps = 0;
  clock_.on_sleep = [&](uint64_t ns) {
    if (ns == 0) clock_.Advance(100000);
    if (ns > 0 && ++sleeps == 5) {
      platform::video::EndDisplayLoss();
      pw::PostMessage(w, pw::kMsgActivateApp, 1, 0);
      pw::PostMessage(w, pw::kMsgActivate, 1, 0);
    }
  };
  EXPECT_EQ(PumpFrameMessages(), 0);
  EXPECT_GE(sleeps, 5);
  EXPECT_EQ(CoreState().restore_needed, 0);
  ASSERT_NE(GetBackSurface(), nullptr);
  EXPECT_EQ(GetBackSurface()->IsLost(), platform::video::kOk);
  EXPECT_EQ(PresentBackScreen(), 0);
  StopLibrary();
}

// The library's own state comes back whole through its stop and a new
// start: with the clock started from the same time, a second run's log is the
// first's, line for line, and nothing tracked is left between them.
TEST_F(StartupTest, AStoppedLibraryStartsAgainAsItDidTheFirstTime) {
  const auto run = [this] {
    platform::ManualClock clock{5000000000ull};
    clock.on_sleep = [&clock](uint64_t ns) {
      if (ns == 0) clock.Advance(100000);
    };
    platform::SetClockForTesting(&clock);
    EXPECT_EQ(StartLibrary(), 0);
    const int device = GetCurrentDevice3D();
    EXPECT_EQ(ChooseDrawTarget(KESTO_BACK_SCREEN), 0);
    EXPECT_EQ(EraseTargetScreen(), 0);
    EXPECT_EQ(PrintTextFormatted(10, 10, PackRgbColor(255, 255, 255), "%s", "再開"), 0);
    EXPECT_EQ(PresentBackScreen(), 0);
    EXPECT_EQ(PumpFrameMessages(), 0);
    EXPECT_EQ(StopLibrary(), 0);
    platform::SetClockForTesting(&clock_);
    EXPECT_EQ(GetTrackedMemoryState().count, 0);
    // Free memory and the processor's speed (its counter against the clock)
    // are the machine's at the moment, not the library's.
    std::vector<std::string> lines = LogLines();
    std::erase_if(lines, [](const std::string& l) {
      return l.find("空きメモリ領域") != std::string::npos ||
             l.find("ＣＰＵ動作速度") != std::string::npos;
    });
    return std::make_pair(device, lines);
  };
  const auto first = run();
  EXPECT_GE(first.first, 0);
  const auto second = run();
  EXPECT_EQ(second.first, first.first);
  const std::vector<std::string>& a = first.second;
  const std::vector<std::string>& b = second.second;
  size_t same = 0;
  while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
  EXPECT_TRUE(same == a.size() && same == b.size())
      << "the logs part at line " << same + 1
      << ":\n  first:  " << (same < a.size() ? a[same] : "(end)")
      << "\n  second: " << (same < b.size() ? b[same] : "(end)");
}

// Without a 3D device the start falls back to system memory; that choice is
// the start's own, so a later start uses a device that is there by then.
TEST_F(StartupTest, TheFallbackToSystemMemoryEndsWithTheLibrary) {
  platform::video3d::Config3D().available = false;
  ASSERT_EQ(StartLibrary(), 0);
  EXPECT_LT(GetCurrentDevice3D(), 0);
  EXPECT_EQ(IsSystemMemoryOnly(), 1);
  EXPECT_EQ(StopLibrary(), 0);
  platform::video3d::Config3D().available = true;
  ASSERT_EQ(StartLibrary(), 0);
  EXPECT_GE(GetCurrentDevice3D(), 0);
  EXPECT_EQ(IsSystemMemoryOnly(), 0);
  EXPECT_EQ(StopLibrary(), 0);
}

// Start-up hands the clocks the performance counter its timer test chose.
TEST_F(StartupTest, TheMicrosecondClockStepsBelowAMillisecondOnceStarted) {
  ASSERT_EQ(StartLibrary(), 0);
  const int64_t t0 = ReadMicrosecondClock(0);
  clock_.Advance(250000);
  EXPECT_EQ(ReadMicrosecondClock(0) - t0, 250);
  clock_.Advance(1000);
  EXPECT_EQ(ReadMicrosecondClock(0) - t0, 251);
  StopLibrary();
}

// The draw area of the front buffer is clamped to the part of the window on
// the desktop; once the window is back, the area asked for applies whole.
TEST_F(StartupTest, AFrontAreaClampedOffTheDesktopComesBackWithTheWindow) {
  EXPECT_EQ(ChangeWindowMode(1), 0);
  ASSERT_EQ(StartLibrary(), 0);
  ASSERT_EQ(GetDrawTarget(), KESTO_FRONT_SCREEN);
  int dw = 0, dh = 0;
  pw::GetDesktopMode(&dw, &dh, nullptr);
  ASSERT_GT(dw, 640);
  ASSERT_GT(dh, 480);
  ApplyDrawArea(20, 30, 600, 400);
  const struct {
    int x, y;
    platform::video::Rect area;
  } moves[] = {
      {-100, -50, {100, 50, 600, 400}},          // off the top-left corner
      {dw - 200, dh - 100, {20, 30, 200, 100}},  // off the bottom-right corner
      {10, 20, {20, 30, 600, 400}},              // back on the desktop
      {-300, 0, {300, 30, 600, 400}},
      {(dw - 640) / 2, (dh - 480) / 2, {20, 30, 600, 400}},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(testing::Message() << "client at " << m.x << ", " << m.y);
    pw::SendMessage(ReadMainWindowHandle(), pw::kMsgMove, 0, pw::MakeLParam(m.x, m.y));
    const platform::video::Rect& a = GetDrawState().area;
    EXPECT_EQ(a.left, m.area.left);
    EXPECT_EQ(a.top, m.area.top);
    EXPECT_EQ(a.right, m.area.right);
    EXPECT_EQ(a.bottom, m.area.bottom);
  }
  StopLibrary();
  ChangeWindowMode(0);  // the setting outlives the library
}

// While the library runs a termination signal is the close box; the end
// sequence gives the signals back to the system.
TEST_F(StartupTest, ATerminationSignalClosesTheWindowOfARunningLibrary) {
  ASSERT_EQ(StartLibrary(), 0);
  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_EQ(PumpFrameMessages(), -1);
  EXPECT_EQ(StopLibrary(), 0);
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  ExpectLinesInOrder({"ウインドウを閉じようとしています", "ウインドウが破棄されようとしています",
                      "ソフトを終了する準備が整いました"});
  ExpectLogEndsWithTheDump();
}

// A run folder deeper than a Windows path may be still gets its log.
TEST_F(StartupTest, ARunFolderDeeperThanAWindowsPathKeepsItsLog) {
  const std::filesystem::path deep =
      dir_.path() / std::string(120, 'a') / std::string(120, 'b') / std::string(120, 'c');
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  ASSERT_EQ(StartLibrary(), 0);
  StopLibrary();
  std::ifstream f(deep / "AppLog.txt", std::ios::binary);
  std::ostringstream log;
  log << f.rdbuf();
  EXPECT_NE(log.str().find("Alloc memory dump"), std::string::npos);
  EXPECT_EQ(std::filesystem::current_path(), deep);
  std::filesystem::current_path(dir_.path());
}

}  // namespace
