/*
 * Creates, restyles and tears down the main window, whose handle, client rectangle and flags live
 * in the shared block returned by CoreState(). CreateMainWindow clears that block but keeps its
 * settings, checks the instance lock, and reads memory and desktop sizes. Unless the program
 * supplies its own window (user_window_mode), it registers the class and creates a full-screen or
 * window-mode window styled from the kStyles row picked by window_style_index.
 * ChangeWindowModeBody stores the new flag with SetWindowModeFlag, restyles with ApplyWindowStyle
 * and then pumps until the display change is seen. EndMainWindow undoes creation in reverse and
 * releases the lock.
 */
#include "core/window_main.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/dropped_files.h"
#include "core/entry_bodies.h"
#include "core/key_hook.h"
#include "core/key_input.h"
#include "core/pause_picture.h"
#include "core/pump.h"
#include "core/startup_log.h"
#include "core/text_input.h"
#include "core/twister.h"
#include "core/window_menu.h"
#include "core/window_state.h"
#include "graphics/draw_state.h"
#include "graphics/graphics_host.h"
#include "graphics/screen.h"
#include "platform/clock.h"
#include "platform/window/automation.h"
#include "platform/window/cursor.h"
#include "platform/window/ime.h"
#include "platform/window/region.h"
#include "platform/window/system.h"

namespace pw = platform::window;

namespace {

// One row per selectable style: the window-mode pair and the full-screen pair of style and
// extended-style bits.
struct StyleRow {
  uint32_t window_style;
  uint32_t window_ex;
  uint32_t full_style;
  uint32_t full_ex;
};

constexpr uint32_t kCaptioned =
    pw::kStylePopup | pw::kStyleCaption | pw::kStyleSysMenu | pw::kStyleMinimizeBox;
// Indexed by kept.window_style_index. The last row leaves both full-screen values 0.
constexpr StyleRow kStyles[] = {
    {kCaptioned, pw::kExStyleWindowEdge | pw::kExStyleClientEdge, pw::kStylePopup,
     pw::kExStyleTopmost},
    {pw::kStylePopup | pw::kStyleSysMenu, pw::kExStyleWindowEdge | pw::kExStyleClientEdge,
     pw::kStylePopup, pw::kExStyleTopmost},
    {pw::kStylePopup | pw::kStyleSysMenu, 0, pw::kStylePopup, pw::kExStyleTopmost},
    {kCaptioned, pw::kExStyleToolWindow, pw::kStylePopup, pw::kExStyleTopmost},
    {pw::kStylePopup | pw::kStyleSysMenu, pw::kExStyleToolWindow, pw::kStylePopup,
     pw::kExStyleTopmost},
    {pw::kStylePopup | pw::kStyleCaption | pw::kStyleSysMenu, 0, 0, 0},
};

// A resolution that is zero or negative is replaced by 640 by 480, so later sizes and centring
// never work from an empty screen.
void ScreenSize(int* w, int* h) {
  GetScreenResolution(w, h);
  if (*w <= 0) *w = 640;
  if (*h <= 0) *h = 480;
}

// Rounds the scaled size to the nearest pixel, halves away from zero: 480 at scale 1.25 gives 600,
// and 333 at 1.5 gives 499.5, which becomes 500.
int ScaledSize(int size) {
  return static_cast<int>(std::lround(size * GetWindowScale()));
}

// Right and bottom are one past the last pixel: x 100 with width 640 stores left 100 and right
// 740.
void StoreClientRect(const pw::WindowGeometry& g) {
  WindowCoreState& s = CoreState();
  s.client_left = g.x;
  s.client_top = g.y;
  s.client_right = g.x + g.width;
  s.client_bottom = g.y + g.height;
}

pw::WindowGeometry CurrentGeometry() {
  const pw::WindowParams* p = pw::GetWindowParams(CoreState().main_window);
  // With no parameters for the window, an all-zero geometry is returned.
  return p ? p->client : pw::WindowGeometry{};
}

// The window-mode client area: the scaled screen, centred on the desktop or
// at the given position.
pw::WindowGeometry WindowModeGeometry(int client_w, int client_h) {
  const WindowCoreState& s = CoreState();
  pw::WindowGeometry g{0, 0, client_w, client_h};
  if (s.kept.position_given) {
    g.x = s.kept.position_x;
    g.y = s.kept.position_y;
  } else {
    // A client larger than the desktop gives a negative position here; ApplyWindowStyle moves such
    // a window back on screen.
    g.x = (s.desktop_width - client_w) / 2;
    g.y = (s.desktop_height - client_h) / 2;
  }
  return g;
}

void PumpFor(uint32_t ms) {
  const uint32_t start = platform::TimeGetTime();
  // The unsigned subtraction still gives the elapsed time when the millisecond clock wraps past
  // its maximum. A non-zero result from the pump ends the wait early.
  while (platform::TimeGetTime() - start < ms) {
    if (PumpFrameMessagesBody() != 0) break;
    platform::Sleep(1);
  }
}

// Polls both clocks in a loop and counts how often each value changes. The loop stops once either
// count reaches 60 or the pump returns non-zero. The clock that changed more often wins, and ties
// go to the performance counter. For example, 12 multimedia changes against 60 counter changes
// keeps the counter. 60 against 40 clears perf_counter_flag, so the multimedia timer is used.
void RunTimerTest() {
  CoreLog("タイマーの精度を検査します\n");
  int mm_changes = 0, pc_changes = 0;
  uint32_t last_mm = platform::TimeGetTime();
  int64_t last_pc = platform::QueryPerformanceCounter();
  while (mm_changes < 60 && pc_changes < 60) {
    if (PumpFrameMessagesBody() != 0) break;
    platform::Sleep(0);
    const uint32_t mm = platform::TimeGetTime();
    const int64_t pc = platform::QueryPerformanceCounter();
    if (mm != last_mm) ++mm_changes;
    if (pc != last_pc) ++pc_changes;
    last_mm = mm;
    last_pc = pc;
  }
  CoreLogFormat("精度結果 更新回数 マルチメディアタイマー：%d  パフォーマンスカウンター：%d",
                mm_changes, pc_changes);
  WindowCoreState& s = CoreState();
  if (mm_changes <= pc_changes) {
    CoreLogFormat("パフォーマンスカウンターを使用します タイマー分解能 : %lf KHz ",
                  static_cast<double>(s.perf_frequency) * 0.001);
  } else {
    CoreLogFormat("マルチメディアタイマーを使用します タイマー分解能 : %d.00 ms ", 1);
    s.perf_counter_flag = 0;
  }
}

}  // namespace

// An index outside kStyles, such as -1 or 6, falls back to row 0. Full screen takes the row's
// full-screen pair unchanged. Window mode adds a maximize box when Alt+Enter is allowed, the
// visible bit once window_visible_flag is set, a thick frame when resizable, and the transparent
// extended bit for a hidden window.
void WindowStylesFor(int full_screen, uint32_t* style, uint32_t* ex_style) {
  const WindowCoreState& s = CoreState();
  int index = s.kept.window_style_index;
  if (index < 0 || index >= static_cast<int>(sizeof kStyles / sizeof kStyles[0])) index = 0;
  const StyleRow& row = kStyles[index];
  if (full_screen) {
    *style = row.full_style;
    *ex_style = row.full_ex;
    return;
  }
  *style = row.window_style;
  *ex_style = row.window_ex;
  if (s.kept.alt_enter_allowed) *style |= pw::kStyleMaximizeBox;
  if (s.window_visible_flag) *style |= pw::kStyleVisible;
  if (s.kept.resizable) *style |= pw::kStyleThickFrame;
  if (s.kept.hidden_window) *ex_style |= pw::kExStyleTransparent;
}

int CreateMainWindow() {
  // Must come first: every field set below, and the main_window test in later calls, relies on the
  // cleared block.
  ClearCoreStateKeepingSettings();
  WindowCoreState& s = CoreState();

  CoreLog("ソフトの２重起動検査... ");
  // Without the lock the process exits unless a second instance is allowed; with it, start-up goes
  // on and logs the choice.
  if (!pw::AcquireInstanceLock()) {
    if (!s.kept.allow_second_instance) {
      CoreLog("２重起動されています、ソフトを終了します\n");
      // Without this a player starting the game twice sees nothing at all.
      std::fprintf(
          stderr,
          "kesto: another copy of the program is already running (it holds %s); this one ends\n",
          pw::InstanceLockPath().c_str());
      pw::ExitProcess(0);
    }
    CoreLog("２重起動されていますが続行します\n");
  } else {
    CoreLog("２重起動はされていませんでした\n");
  }

  pw::GetMemoryStatus(&s.memory_total, &s.memory_available);
  CoreLogFormat("メモリ総量:%.2fMB  空きメモリ領域:%.2fMB ", s.memory_total / 1048576.0,
                s.memory_available / 1048576.0);

  // The item list is rebuilt from an empty count, so a second creation does not append to the
  // first one's items.
  if (s.kept.menu_used) {
    s.menu_item_count = 0;
    CollectMenuItems(s.kept.menu);
  }

  pw::GetDesktopMode(&s.desktop_width, &s.desktop_height, &s.desktop_bits);
  int sw = 0, sh = 0;
  ScreenSize(&sw, &sh);
  CoreLog("ソフトの実行優先レベルを上げました\n");

  // In user window mode the program's own window is used and no class is registered, so
  // main_window is not set here.
  if (!s.kept.user_window_mode) {
    s.creating = 1;
    CoreLog("ウインドウクラスを登録します... ");
    // A class left registered from an earlier creation is used again rather than registered twice.
    if (!pw::IsClassRegistered(kWindowClassName) &&
        !pw::RegisterWindowClass(kWindowClassName, MainWindowProc)) {
      CoreLog("ウインドウクラスの登録に失敗しました\n");
      s.creating = 0;
      return -1;
    }
    CoreLog("登録に成功しました\n");
    // An empty caption becomes "Kesto", so the title is never blank.
    if (s.kept.caption[0] == '\0') std::strcpy(s.kept.caption, "Kesto");

    pw::WindowParams params;
    params.title = s.kept.caption;
    const bool windowed = s.kept.window_mode != 0;
    WindowStylesFor(windowed ? 0 : 1, &params.style, &params.ex_style);
    if (windowed) {
      CoreLog("ウインドウモード起動用のウインドウを作成します\n");
      s.cursor_request = 1;
      // Window mode places the unscaled screen size at the given position or centred;
      // FitWindowToScale applies the scale later.
      params.client = WindowModeGeometry(sw, sh);
    } else {
      CoreLog("フルスクリーンモード用のウインドウを作成します\n");
      s.cursor_request = 0;
      params.client = pw::WindowGeometry{0, 0, sw, sh};
      params.full_screen = true;
    }
    params.visible = !s.kept.hidden_window;
    s.main_window = pw::CreateWindow(kWindowClassName, params);
    if (!s.main_window) {
      CoreLog("ウインドウの作成に失敗しました\n");
      s.creating = 0;
      return -1;
    }
    // In full screen no menu is attached here; SetWindowModeFlag attaches it when the mode
    // changes.
    if (windowed) AttachMenuForWindowMode();
  }
  pw::SetAutomationWindow(s.main_window);

  s.closing_requested = 0;
  s.destroyed = 0;
  s.active = 1;
  if (!s.kept.window_mode) {
    CoreLog("カーソルを不可視にしました\n");
    pw::HideCursor();
  }
  CoreLog("ＩＭＥを無効にしました\n");
  pw::AssociateIme(s.main_window, false);
  // Only window mode reads the created client area back. In full screen the rectangle keeps its
  // cleared zeros until ApplyWindowStyle runs.
  if (s.kept.window_mode) StoreClientRect(CurrentGeometry());
  // Code page 949 selects character set 2, and every other code page selects 1.
  SetCharCodeSet(pw::GetOemCodePage() == 949 ? 2 : 1);
  UpdateCursorVisibility(s.cursor_request);
  s.ending_state = 0;

  s.perf_frequency = platform::QueryPerformanceFrequency();
  // A zero frequency means no performance counter, so the timer test is skipped.
  s.perf_counter_flag = s.perf_frequency != 0 ? 1 : 0;
  if (s.perf_counter_flag) RunTimerTest();
  SeedTwister(platform::TimeGetTime());

  if (s.kept.user_window_mode) {
    s.creating = 0;
    return 0;
  }
  // A visible window is raised, messages are pumped for 200 ms, and only then is the size fitted
  // to the scale.
  if (!s.kept.hidden_window) BringWindowToFront(s.main_window, 0);
  PumpFor(200);
  if (!s.kept.hidden_window) FitWindowToScale();
  s.creating = 0;
  return 0;
}

int EndMainWindow() {
  WindowCoreState& s = CoreState();
  // Returns at once when no window was created, so a second call does nothing.
  if (!s.main_window) return 0;
  UpdateCursorVisibility(1);
  EndSystemKeyBlock();
  if (s.kept.window_region) {
    pw::SetWindowRegion(s.main_window, nullptr, false);
    pw::DeleteRegion(s.kept.window_region);
    s.kept.window_region = nullptr;
  }
  EndWindowMenu();
  if (!s.kept.user_window_mode) {
    // The close is posted only once, even if the window procedure already asked for it. Messages
    // are then pumped until the pump returns non-zero.
    if (!s.closing_requested) {
      s.closing_requested = 1;
      pw::PostMessage(s.main_window, pw::kMsgClose, 0, 0);
    }
    while (PumpFrameMessagesBody() == 0) {
    }
    // The window may already be gone after the pumping, so it is tested before it is destroyed.
    if (pw::IsWindow(s.main_window)) pw::DestroyWindow(s.main_window);
    pw::UnregisterWindowClass(kWindowClassName);
    pw::ReleaseInstanceLock();
  }
  EndKeyInputs();
  DeletePauseGraphic();
  ClearDroppedFiles();
  pw::SetAutomationWindow(nullptr);
  s.main_window = nullptr;
  return 0;
}

int ChangeWindowModeBody(int window_flag) {
  WindowCoreState& s = CoreState();
  CoreLog("ChangeWindowMode実行 \n");
  // Any non-zero flag counts as 1, so 5 and 1 are the same request.
  window_flag = window_flag ? 1 : 0;
  if (window_flag == s.kept.window_mode) return 0;
  s.window_visible_flag = 1;
  // The flag is stored even with no window yet, so a mode chosen before start-up takes effect at
  // creation.
  SetWindowModeFlag(window_flag);
  if (!s.main_window) return 0;
  s.mode_changing = 1;
  s.display_change_seen = 0;
  ApplyWindowStyle();
  // The result of the screen switch is what the caller gets back, whether or not the display
  // notice arrives.
  const int result = SwitchScreenMode(-1, -1, -1, 1, -1);
  // The display reports the change; the wait is bounded in case a switch
  // changes nothing the display would report.
  int w = 0, h = 0;
  ScreenSize(&w, &h);
  // The colour bits go in wParam, and the width and height are packed into lParam.
  pw::PostMessage(s.main_window, pw::kMsgDisplayChange,
                  static_cast<uintptr_t>(GetScreenColorBits()), pw::MakeLParam(w, h));
  const uint32_t start = platform::TimeGetTime();
  while (!s.display_change_seen) {
    if (PumpFrameMessagesBody() != 0) break;
    if (platform::TimeGetTime() - start >= kDisplayChangeWaitMs) {
      CoreLog("画面モード変更の通知がありませんでした\n");
      break;
    }
    platform::Sleep(1);
  }
  s.mode_changing = 0;
  return result;
}

// Also tells the graphics host whether it runs windowed and attaches or removes the menu to match.
int SetWindowModeFlag(int window_flag) {
  CoreState().kept.window_mode = window_flag ? 1 : 0;
  CoreLog(window_flag ? "ウインドウモードフラグが立てられました\n"
                      : "ウインドウモードフラグが倒されました\n");
  Host().windowed = window_flag != 0;
  AttachMenuForWindowMode();
  return 0;
}

int ApplyWindowStyle() {
  WindowCoreState& s = CoreState();
  if (!s.main_window) return 0;
  int sw = 0, sh = 0;
  ScreenSize(&sw, &sh);
  // The program owns its window, so only its current rectangle and the cursor are taken over.
  if (s.kept.user_window_mode) {
    StoreClientRect(CurrentGeometry());
    UpdateCursorVisibility(s.kept.window_mode ? 1 : 0);
    return 0;
  }
  uint32_t style = 0, ex = 0;
  if (!s.kept.window_mode) {
    CoreLog("ウインドウスタイルをフルスクリーンモード用に変更します... ");
    WindowStylesFor(1, &style, &ex);
    pw::SetWindowStyle(s.main_window, style, ex);
    pw::SetWindowFullScreen(s.main_window, true);
    const pw::WindowGeometry g{0, 0, sw, sh};
    pw::SetWindowGeometry(s.main_window, g);
    StoreClientRect(g);
    UpdateCursorVisibility(0);
  } else {
    CoreLog("ウインドウスタイルをウインドウモード用に変更します... ");
    WindowStylesFor(0, &style, &ex);
    pw::SetWindowStyle(s.main_window, style, ex);
    pw::SetWindowFullScreen(s.main_window, false);
    // The window is sized to the scaled screen. For example, 640 by 480 at scale 1.5 gives 960 by
    // 720, which on a 1920 by 1080 desktop is centred at 480, 180.
    pw::WindowGeometry g = WindowModeGeometry(ScaledSize(sw), ScaledSize(sh));
    pw::SetWindowGeometry(s.main_window, g);
    g = CurrentGeometry();
    // The geometry is read back after setting it. A window left partly above or left of the
    // desktop (1280 by 960 centred on 1024 by 768 gives x -128) is moved to the given position or
    // to 0, 0.
    if (g.x < 0 || g.y < 0) {
      g.x = s.kept.position_given ? s.kept.position_x : 0;
      g.y = s.kept.position_given ? s.kept.position_y : 0;
      pw::SetWindowGeometry(s.main_window, g);
    }
    StoreClientRect(g);
    UpdateCursorVisibility(1);
  }
  CoreLog("完了\n");
  pw::RaiseWindow(s.main_window, false);
  pw::PostMessage(s.main_window, pw::kMsgSetCursor, 0, 0);
  return 0;
}

int FitWindowToScale() {
  WindowCoreState& s = CoreState();
  if (!s.main_window) return 0;
  int sw = 0, sh = 0;
  ScreenSize(&sw, &sh);
  // The host's scale is updated even in user window mode, where the window itself is not resized.
  Host().window_scale = GetWindowScale();
  if (!s.kept.user_window_mode) {
    pw::WindowGeometry g = CurrentGeometry();
    const int w = ScaledSize(sw);
    const int h = ScaledSize(sh);
    // Only the size changes and the position stays; the window is not touched when it already has
    // the scaled size.
    if (g.width != w || g.height != h) {
      g.width = w;
      g.height = h;
      pw::SetWindowGeometry(s.main_window, g);
    }
    if (s.kept.window_mode) StoreClientRect(g);
  }
  // The first fit in window mode sets window_visible_flag and restyles, so WindowStylesFor now
  // adds the visible bit.
  if (s.kept.window_mode && !s.window_visible_flag) {
    s.window_visible_flag = 1;
    ApplyWindowStyle();
  }
  return 0;
}

int TrackWindowMove(intptr_t lparam) {
  WindowCoreState& s = CoreState();
  // The two words are read as signed 16-bit values: a low word of 0xFFF6 gives x -10 for a window
  // pushed past the desktop's left edge.
  const int x = static_cast<int16_t>(pw::LowWord(static_cast<uintptr_t>(lparam)));
  const int y = static_cast<int16_t>(pw::HighWord(static_cast<uintptr_t>(lparam)));
  const pw::WindowGeometry g = CurrentGeometry();
  s.client_left = x;
  s.client_top = y;
  s.client_right = x + g.width;
  s.client_bottom = y + g.height;
  // The rectangle is always updated, but drawing state is adjusted only after drawing has started.
  if (!GetDrawState().started) return 0;
  // Only draw target -4 needs its front-buffer rectangle moved with the window.
  if (GetDrawTarget() == -4) {
    SetFrontBufferScreenRect(
        platform::video::Rect{s.client_left, s.client_top, s.client_right, s.client_bottom});
  }
  // The area as it was asked for: one clamped while the window stood partly
  // off the desktop comes back whole.
  const int* r = s.rect_setting;
  ApplyDrawArea(r[0], r[1], r[2], r[3]);
  return 0;
}

int BringWindowToFront(pw::WindowHandle window, int topmost) {
  pw::RaiseWindow(window, topmost != 0);
  return 1;
}

// A request of 1 always shows the cursor. Any other request shows it only when the window exists,
// a menu is used and not hidden, and the menu is always shown, the mode is windowed or the mouse
// is in the menu zone.
int UpdateCursorVisibility(int request) {
  WindowCoreState& s = CoreState();
  s.cursor_request = request;
  int show = 0;
  if (request == 1) {
    show = 1;
  } else if (!s.main_window || !s.kept.menu_used || s.kept.menu_hidden) {
    show = 0;
  } else {
    show = (s.kept.menu_always_shown || s.kept.window_mode || s.mouse_in_menu_zone) ? 1 : 0;
  }
  // Nothing is done unless the decision differs from the last one. Showing raises the cursor's
  // display count until it is no longer negative, undoing earlier hides.
  if (show != s.cursor_visible) {
    if (show) {
      while (pw::CursorDisplayCount() < 0) pw::ShowCursor(true);
    } else {
      pw::HideCursor();
    }
    if (s.main_window) pw::PostMessage(s.main_window, pw::kMsgSetCursor, 0, 0);
    s.cursor_visible = show;
  }
  return 0;
}

int ReadMousePoint(int* x, int* y) {
  const WindowCoreState& s = CoreState();
  int cx = 0, cy = 0;
  pw::GetCursorPosition(&cx, &cy);
  // In window mode a desktop point becomes a screen coordinate: cursor x 700 with client_left 100
  // at scale 2 gives (700-100)/2 = 300. Full screen returns the raw position. Either output
  // pointer may be null.
  if (s.kept.window_mode) {
    const double scale = GetWindowScale();
    cx = static_cast<int>(std::lround((cx - s.client_left) / scale));
    cy = static_cast<int>(std::lround((cy - s.client_top) / scale));
  }
  if (x) *x = cx;
  if (y) *y = cy;
  return 0;
}

int SetWindowCaptionBody(const char* caption) {
  // A null caption is treated as empty. The stored copy is cut to 255 characters plus the
  // terminator, and it is kept even with no window so creation can use it.
  if (!caption) caption = "";
  WindowCoreState& s = CoreState();
  if (s.main_window) pw::SetWindowTitle(s.main_window, caption);
  std::strncpy(s.kept.caption, caption, sizeof s.kept.caption - 1);
  s.kept.caption[sizeof s.kept.caption - 1] = '\0';
  return 0;
}
