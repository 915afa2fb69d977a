/*
 * Reads the graphics layer's state into the form the software blitters use: the screen's bit
 * depth, size and channel layout, the destination and work surfaces, the draw bounds and
 * front-screen offset, a graphic's first part and its record, and packed colour keys. Channel
 * layouts are built from the three colour masks, and each layout carries derived shift, width,
 * carry, keep and low masks. LockSet records each surface it locks so that every one is unlocked
 * in a single Release. LockDrawSurfaces takes the destination, source and work locks in that order
 * and releases all of them on any failure. SourceRectRows gives a blitter its source rows, copying
 * them first when source and destination are the same surface.
 */
#include "render/render_frame.h"

#include <cstddef>
#include <cstring>

#include "graphics/color_format.h"
#include "graphics/device3d_services.h"
#include "graphics/draw_state.h"
#include "graphics/graphic_table.h"
#include "graphics/graphics_host.h"
#include "graphics/present.h"
#include "graphics/screen.h"
#include "platform/memory.h"

namespace render {

using platform::video::Rect;
using platform::video::Surface;

namespace {

// The bit just above a channel; 0 when the channel reaches bit 31, which avoids a shift by 32.
uint32_t Above(int shift, int width) { return shift + width < 32 ? 1u << (shift + width) : 0u; }

// The index of the lowest set bit; a mask of 0 returns 0, because the loop would never end on it.
int ShiftOf(uint32_t mask) {
  if (mask == 0) return 0;
  int s = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Counts set bits by clearing the lowest one on each pass: 0x07E0 gives 6.
int WidthOf(uint32_t mask) {
  int w = 0;
  for (; mask; mask &= mask - 1) ++w;
  return w;
}

// Example for 565: carry = 0x10000 | 0x800 | 0x20 = 0x10820, keep = 0xFFFF & ~carry = 0xF7DF, low
// = 0x800 | 0x20 | 0x1 = 0x821.
Layout FromMasks(int cls, uint32_t red, uint32_t green, uint32_t blue) {
  Layout l;
  l.format_class = cls;
  l.red_mask = red;
  l.green_mask = green;
  l.blue_mask = blue;
  l.red_shift = ShiftOf(red);
  l.green_shift = ShiftOf(green);
  l.blue_shift = ShiftOf(blue);
  l.red_width = WidthOf(red);
  l.green_width = WidthOf(green);
  l.blue_width = WidthOf(blue);
  l.carry = Above(l.red_shift, l.red_width) | Above(l.green_shift, l.green_width) |
            Above(l.blue_shift, l.blue_width);
  l.keep = (red | green | blue) & ~l.carry;
  l.low = (1u << l.red_shift) | (1u << l.green_shift) | (1u << l.blue_shift);
  return l;
}

}  // namespace

Layout Layout565() { return FromMasks(0, 0xF800, 0x07E0, 0x001F); }
Layout Layout555() { return FromMasks(1, 0x7C00, 0x03E0, 0x001F); }
Layout Layout8888() { return FromMasks(2, 0xFF0000, 0xFF00, 0xFF); }

// Only the exact 565 and 555 masks get classes 0 and 1; any other 16-bit arrangement is class 3.
Layout Layout16FromMasks(uint32_t red, uint32_t green, uint32_t blue) {
  if (red == 0xF800 && green == 0x07E0 && blue == 0x1F) return Layout565();
  if (red == 0x7C00 && green == 0x03E0 && blue == 0x1F) return Layout555();
  return FromMasks(3, red, green, blue);
}

ScreenInfo CurrentScreen() {
  ScreenInfo info;
  info.bits = GetScreenColorBits();
  info.width = Screen().width;
  info.height = Screen().height;
  // At 32 bits the fixed 8888 layout is used whatever the screen format says; every other depth, 8
  // bits included, takes the screen format's masks.
  if (info.bits == 32) {
    info.layout = Layout8888();
  } else {
    const ColorFormatHeader& h = ScreenFormat().block.header;
    info.layout = Layout16FromMasks(h.red_mask, h.green_mask, h.blue_mask);
  }
  return info;
}

bool PackedRegisterLoops() { return DDState().cpu_probe_flag; }
bool GdiCopyPreferred() { return GetPresentState().bitblt_preferred; }

// There is no mask screen in this library: drawing always goes to the
// selected draw target.
Surface* DestinationSurface() {
  if (GetDrawState().target_invalid) return nullptr;
  return GetDrawTargetSurface();
}

bool DestinationInVideoMemory() { return GetDrawState().target_in_video_memory != 0; }
Surface* DestinationWorkSurface() { return GetWorkSurface(1); }
Surface* SourceWorkSurface() { return GetWorkSurface(2); }

// Example: area {0,0,640,480}, offset (100,50), destination 640x480: the clip is
// {-100,-50,540,430}, so the bounds become {0,0,540,430}.
Rect DrawBounds(const Surface* dest) {
  const DrawState& st = GetDrawState();
  Rect b = st.area;
  const int ox = st.front_screen_rect.left, oy = st.front_screen_rect.top;
  ClipRect(&b, Rect{-ox, -oy, dest->width() - ox, dest->height() - oy});
  return b;
}

int OffsetX() { return GetDrawState().front_screen_rect.left; }
int OffsetY() { return GetDrawState().front_screen_rect.top; }

// Both lookups must succeed and the record must hold a surface; `out` is left untouched on
// failure.
bool FindPart(int surface2d, SourcePart* out) {
  Surface2D* part = GetSurface2D(surface2d);
  if (!part) return false;
  SurfaceRecord* record = GetSurfaceRecord(part->surface_record);
  if (!record || !record->surface) return false;
  out->part = part;
  out->record = record;
  return true;
}

bool FindGraphicPart(const GraphicRecord* graphic, SourcePart* out) {
  if (!graphic || graphic->part_count < 1) return false;
  return FindPart(graphic->parts[0], out);
}

// The transparent colour is split as 0xRRGGBB bytes and packed again for the current screen.
uint32_t ColorKeyOf(const SurfaceRecord& record, int bits) {
  if (bits == 8) return 0;
  const uint32_t c = record.transparent_color;
  return static_cast<uint32_t>(PackRgbColorBody((c >> 16) & 255, (c >> 8) & 255, c & 255));
}

// Example: components (200,100,50) with brightness 0x80FF00 give r = 200*128/255 = 100, g = 100
// and b = 0.
uint32_t BrightenedFillColor(int color, int brightness) {
  int r = 0, g = 0, b = 0;
  GetColorComponents(color, &r, &g, &b);
  const uint32_t v = static_cast<uint32_t>(brightness);
  r = r * static_cast<int>((v >> 16) & 255) / 255;
  g = g * static_cast<int>((v >> 8) & 255) / 255;
  b = b * static_cast<int>(v & 255) / 255;
  return static_cast<uint32_t>(PackRgbColorBody(r, g, b));
}

// A surface is recorded only after its lock succeeds, so Release unlocks only what is actually
// held.
bool LockSet::Lock(Surface* s, uint32_t flags, uint8_t** pixels, int* pitch) {
  if (!s || platform::video::Failed(s->Lock(nullptr, flags, pixels, pitch))) return false;
  held_[count_++] = s;
  return true;
}

// Resetting the count makes a second Release, such as the one in the destructor, do nothing.
void LockSet::Release() {
  for (int i = 0; i < count_; ++i) held_[i]->Unlock();
  count_ = 0;
}

void LogLockFailure(const char* surface, const char* blitter) {
  GfxLog("%sのロックに失敗しました in %s ", surface, blitter);
}

bool LockDrawSurfaces(LockSet& locks, const char* blitter, uint32_t read_flags,
                      platform::video::Surface* dest, uint8_t** dp, int* dpitch,
                      platform::video::Surface* source, uint8_t** sp, int* spitch,
                      platform::video::Surface* work, uint8_t** wp, int* wpitch) {
  const char* failed = nullptr;
  const bool shared = source == dest;
  // Shared-source outputs are zeroed first and filled from the destination's lock only on success.
  if (shared) {
    *sp = nullptr;
    *spitch = 0;
  }
  if (!locks.Lock(dest, platform::video::kLockWait, dp, dpitch)) {
    failed = "転送先サーフェス";
  } else if (!shared && !locks.Lock(source, read_flags, sp, spitch)) {
    failed = "転送元サーフェス１";
  } else if (work && !locks.Lock(work, read_flags, wp, wpitch)) {
    failed = "転送元サーフェス２";
  }
  if (!failed) {
    if (shared) {
      *sp = *dp;
      *spitch = *dpitch;
    }
    return true;
  }
  // On failure the render states are synced before the locks are released.
  SyncRenderStatesStub();
  locks.Release();
  LogLockFailure(failed, blitter);
  return false;
}

const uint8_t* SourceRectRows(const uint8_t* pixels, int* pitch, const Rect& r, int bpp, bool copy,
                              std::vector<uint8_t>* store) {
  const uint8_t* at =
      pixels + static_cast<ptrdiff_t>(r.top) * *pitch + static_cast<ptrdiff_t>(r.left) * bpp;
  // With no copy, or an empty rectangle, the pitch is left unchanged.
  if (!copy || r.Empty()) return at;
  const size_t row = static_cast<size_t>(r.Width()) * bpp;
  const size_t bytes = row * static_cast<size_t>(r.Height());
  if (!platform::TryAllocate(bytes, [&] { store->resize(bytes); })) {
    // The draw then reads what it has already written: a flaw in one frame,
    // not a failed program.
    platform::ReportOutOfMemory("a copy of a graphic drawn onto itself (%zu bytes)", bytes);
    return at;
  }
  // Rows are packed with no padding, so the pitch becomes the row width: 32 pixels at 2 bytes give
  // a pitch of 64.
  for (int y = 0; y < r.Height(); ++y) {
    std::memcpy(store->data() + row * y, at + static_cast<ptrdiff_t>(y) * *pitch, row);
  }
  *pitch = static_cast<int>(row);
  return store->data();
}

}  // namespace render
