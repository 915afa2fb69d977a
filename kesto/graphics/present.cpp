/*
 * Puts each finished frame on the screen. PresentFrame flips the primary surface in full screen,
 * and passes to PresentByCopy when memory is system-only, the host is windowed or the host has a
 * menu; PresentByCopy copies the back surface onto the primary, stretching it in a window. Both
 * can wait for the vertical blank first, count each present and time only the flip or copy into
 * present_work_ns. WaitVerticalBlankPaced spaces its blank waits by the interval that
 * MeasureFrameTime derives from polling the beam. MeasureCopyMethod times two copy paths and
 * records which one is faster.
 */
#include "graphics/present.h"

#include <cmath>

#include "core/entry_bodies.h"
#include "core/screen_log.h"
#include "graphics/device3d_services.h"
#include "graphics/draw_state.h"
#include "graphics/graphics_host.h"
#include "graphics/screen.h"
#include "platform/clock.h"
#include "platform/quit_signals.h"

using namespace platform::video;

namespace {

// Starts with flip vsync off, BltFast preferred, frame time and pacing interval unknown (-1) and
// every counter at zero; a pacing interval of -1 sends each paced wait straight to the blank.
PresentState g_present = {false, false, -1, -1, 0, 0, 0};

// A poll of the beam that never sees the expected state (a stopped clock, a
// broken display) must not hang the program.
constexpr int kMaxPolls = 200000;

// The millisecond clock; times are compared as u32 differences, which hold
// anywhere in its range and across its wrap.
uint32_t NowMs() { return platform::TimeGetTime(); }

// Adds the time from its making to its end to the present work.
struct PresentWorkTimer {
  uint64_t start = platform::CurrentClock().NowNanoseconds();
  // Runs when the enclosing scope ends; callers make the timer after their blank wait, so only the
  // flip or copy call is counted.
  ~PresentWorkTimer() {
    g_present.present_work_ns += platform::CurrentClock().NowNanoseconds() - start;
  }
};

// Ticks times 1e6 over ticks per second, in double so that short intervals keep their fraction.
double NowMicroseconds() {
  return static_cast<double>(platform::QueryPerformanceCounter()) * 1e6 /
         static_cast<double>(platform::QueryPerformanceFrequency());
}

// Reads as not in the blank if the query leaves the flag unset.
bool InBlank(DirectDraw* dd) {
  bool blank = false;
  dd->GetVerticalBlankStatus(&blank);
  return blank;
}

int ScanLine(DirectDraw* dd) {
  int line = 0;
  dd->GetScanLine(&line);
  return line;
}

// Waits until the beam wraps (a lower scan line) or a blank is seen.
void WaitForBeamWrap(DirectDraw* dd) {
  // A later reading below this line means the beam has passed the bottom and started again.
  const int s0 = ScanLine(dd);
  for (int i = 0; i < kMaxPolls; ++i) {
    const bool blank = InBlank(dd);
    const int s = ScanLine(dd);
    if (s < s0 || blank) return;
  }
}

// Spins while the blank lasts, for at most kMaxPolls polls, so the next timing starts on a visible
// line.
void WaitOutOfBlank(DirectDraw* dd) {
  for (int i = 0; i < kMaxPolls && InBlank(dd); ++i) {
  }
}

// The on-screen log over the whole screen, unblended; the caller's area and
// blend stay.
void DrawScreenLogOverFrame() {
  // With the log off, the area and the blend are not touched at all.
  if (!IsScreenLogEnabled()) return;
  DrawState& s = GetDrawState();
  const Rect area = s.area;
  const int mode = s.blend_mode, param = s.blend_param;
  int w = 0, h = 0;
  GetScreenResolution(&w, &h);
  ApplyDrawArea(0, 0, w, h);
  SelectBlendMode(0, 0);
  DrawScreenLog();
  ApplyDrawArea(area.left, area.top, area.right, area.bottom);
  SelectBlendMode(mode, param);
}

}  // namespace

PresentState& GetPresentState() { return g_present; }
uint64_t GetPresentCount() { return g_present.present_count; }
void ResetPresentCount() { g_present.present_count = 0; }

int SetFlipVsyncFlag(int flag) {
  g_present.flip_vsync = flag != 0;
  return 0;
}

int PresentFrame() {
  DirectDraw* dd = GetDirectDrawObject();
  if (!dd) return -1;
  // Windowed, menu and system-memory setups copy, because CreateScreenSurfaces builds a flip chain
  // only for full screen in video memory.
  WaitWhileWindowInactive();
  if (IsSystemMemoryOnly() || Host().windowed || Host().has_menu) return PresentByCopy();
  DrawScreenLogOverFrame();
  // With draw target -4 and flip vsync on, nothing is flipped; the present is counted and one
  // blank is waited for.
  if (GetDrawTarget() == -4 && g_present.flip_vsync) {
    ++g_present.present_count;
    WaitVerticalBlankFrames(1);
    return 0;
  }
  // Pending vertices and the open scene are finished first, so the frame that is shown holds
  // everything drawn.
  FlushCurrentVertexBatch();
  EndSceneIfBegun();
  if (Surface* primary = GetPrimarySurface()) {
    // With flip vsync the flip's own wait for the blank is in the time.
    const PresentWorkTimer timer;
    primary->Flip(g_present.flip_vsync ? kFlipWait : (kFlipWait | kFlipNoVsync));
  }
  // Counted even when there is no primary surface to flip.
  ++g_present.present_count;
  return 0;
}

int PresentByCopy() {
  DirectDraw* dd = GetDirectDrawObject();
  if (!dd) return -1;
  DrawScreenLogOverFrame();
  // Returns whatever the one-frame wait returns, whereas the flip path returns 0 in the same case.
  if (GetDrawTarget() == -4) {
    ++g_present.present_count;
    return WaitVerticalBlankFrames(1);
  }
  FlushCurrentVertexBatch();
  EndSceneIfBegun();
  Surface* primary = GetPrimarySurface();
  Surface* back = GetBackSurface();
  int w = 0, h = 0;
  GetScreenResolution(&w, &h);
  if (primary && back) {
    if (Host().windowed) {
      // For example, a scale of 1.5 at 640x480 gives a 960x720 target placed at the client's
      // top-left corner; NaN also fails the range test and falls back to 1.
      double s = Host().window_scale;
      if (!(s > 0.0 && s <= 64.0)) s = 1.0;  // a broken setting must not overflow the rectangle
      const Rect client = ClientRectInDesktop();
      const Rect src{0, 0, w, h};
      const Rect dst{client.left, client.top, client.left + static_cast<int>(std::lround(s * w)),
                     client.top + static_cast<int>(std::lround(s * h))};
      // The blank wait comes before the timer so that it stays out of present_work_ns.
      if (g_present.flip_vsync) WaitVerticalBlankPaced();
      const PresentWorkTimer timer;
      primary->Blt(&dst, back, &src, kBltWait, 0);
    } else if (Host().has_menu) {
      if (g_present.flip_vsync) WaitVerticalBlankPaced();
      const PresentWorkTimer timer;
      // Null rectangles copy the whole back surface over the whole primary.
      primary->Blt(nullptr, back, nullptr, kBltWait, 0);
    } else {
      if (g_present.flip_vsync) WaitVerticalBlankPaced();
      const PresentWorkTimer timer;
      const Rect src{0, 0, w, h};
      primary->BltFast(0, 0, back, &src, kBltFastWait);
    }
  }
  ++g_present.present_count;
  return 0;
}

// If the interval has passed since the last paced wait, or is unknown (-1), waits for a blank
// unless one is already under way. Otherwise sleeps in 1 ms steps until the interval is up or a
// quit signal arrives, then always waits for a fresh blank. For example, with an interval of 9 and
// the last wait 3 ms ago, it sleeps about 6 ms and then waits.
void WaitVerticalBlankPaced() {
  DirectDraw* dd = GetDirectDrawObject();
  if (!dd) return;
  const int interval = g_present.pacing_interval_ms;
  const uint32_t elapsed = NowMs() - g_present.last_blank_wait_ms;
  if (interval < 0 || elapsed >= static_cast<uint32_t>(interval)) {
    if (!InBlank(dd)) dd->WaitForVerticalBlank();
  } else {
    while (NowMs() - g_present.last_blank_wait_ms < static_cast<uint32_t>(interval) &&
           !platform::QuitSignalReceived()) {
      platform::Sleep(1);
    }
    dd->WaitForVerticalBlank();
  }
  g_present.last_blank_wait_ms = NowMs();
}

// Returns 0 at once while drawing is suspended. A count of 0 or less pumps messages until a blank
// is seen, a pump returns nonzero or the polls run out. For any other count, each frame first
// polls until the beam is out of the blank, then sleeps to the next blank, so each frame counted
// is a fresh blank. A nonzero pump ends that frame's wait; a negative one returns -1.
int WaitVerticalBlankFrames(int count) {
  DirectDraw* dd = GetDirectDrawObject();
  if (!dd) return -1;
  if (GetDrawState().suspended) return 0;
  WaitWhileWindowInactive();
  if (count <= 0) {
    if (PumpOnce() != 0) return 0;
    for (int i = 0; i < kMaxPolls; ++i) {
      const bool blank = InBlank(dd);
      if (PumpOnce() != 0 || blank) break;
    }
    return 0;
  }
  for (int frame = 0; frame < count; ++frame) {
    int pumped = 0;
    for (int i = 0; i < kMaxPolls; ++i) {
      const bool blank = InBlank(dd);
      pumped = PumpOnce();
      if (!blank || pumped != 0) break;
    }
    if (pumped == 0) {
      for (int i = 0; i < kMaxPolls; ++i) {
        const bool blank = InBlank(dd);
        pumped = PumpOnce();
        if (blank || pumped != 0) break;
        // Asleep until the blank begins instead of polling the beam through
        // the frame; the poll after it sees the blank.
        dd->WaitForVerticalBlank();
      }
    }
    if (pumped < 0) return -1;
  }
  return 0;
}

// Does nothing without work surface 1 and a primary. Otherwise times eight full-screen copies by
// each method; on a tie, BitBlt is preferred.
void MeasureCopyMethod() {
  Surface* work = GetWorkSurface(1);
  Surface* primary = GetPrimarySurface();
  if (!work || !primary) return;
  int w = 0, h = 0;
  GetScreenResolution(&w, &h);
  const Rect r{0, 0, w, h};
  double start = NowMicroseconds();
  for (int i = 0; i < 8; ++i) work->BltFast(0, 0, primary, &r, kBltFastNoColorKey);
  const double bltfast = NowMicroseconds() - start;
  start = NowMicroseconds();
  for (int i = 0; i < 8; ++i) GdiCopy(work, 0, 0, w, h, primary, 0, 0);
  const double bitblt = NowMicroseconds() - start;
  g_present.bitblt_preferred = bitblt <= bltfast;
  GfxLog("サーフェス間転送には %s を使用します", g_present.bitblt_preferred ? "BitBlt" : "BltFast");
  GfxLog("BitBlt:%.0lfμs   BltFast:%.0lfμs", bitblt, bltfast);
}

// For example, {16, 17, 16, 17} gives 16, since the pair at 0 and 2 is found before the pair at 1
// and 3; {15, 16, 17, 18} gives -1.
int FrameTimeFromTrials(const int trials[4]) {
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (trials[i] == trials[j]) return trials[i];
  return -1;
}

// Three warm-up frames line the timing up with the beam. Each trial then times one frame, from
// leaving the blank to the next wrap, in whole milliseconds. Up to four series of four trials are
// judged; a fifth series is measured but not judged, so its times are only logged.
void MeasureFrameTime() {
  DirectDraw* dd = GetDirectDrawObject();
  if (!dd) return;
  for (int i = 0; i < 3; ++i) {
    WaitForBeamWrap(dd);
    WaitOutOfBlank(dd);
  }
  WaitForBeamWrap(dd);
  int frame_time = -1;
  int trials[4] = {0, 0, 0, 0};
  for (int series = 1; series <= 5; ++series) {
    for (int& t : trials) {
      const uint32_t start = NowMs();
      WaitOutOfBlank(dd);
      WaitForBeamWrap(dd);
      t = static_cast<int>(NowMs() - start);
    }
    if (series <= 4) {
      frame_time = FrameTimeFromTrials(trials);
      if (frame_time != -1) break;
    }
  }
  if (frame_time != -1) {
    GfxLog("１フレーム当たりの時間は %d msecです", frame_time);
  } else {
    GfxLog("１フレームの時間を正常に取得できませんでした\n");
  }
  for (int i = 0; i < 4; ++i) GfxLog("\tTri%02d:%d msec", i, trials[i]);
  g_present.frame_time_ms = frame_time;
  // For example, a 16 ms frame gives (32 - 4) / 3 = 9 ms, so a paced wait sleeps through part of
  // the frame before waiting on the beam. With no agreed time the interval is -1, which turns
  // pacing off.
  g_present.pacing_interval_ms = frame_time == -1 ? -1 : (2 * frame_time - 4) / 3;
}

int PresentBackScreenBody() {
  // Returns -1 until drawing has started.
  if (!GetDrawState().started) return -1;
  return PresentFrame();
}
