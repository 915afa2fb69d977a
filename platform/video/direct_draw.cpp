/*
 * Implements the display object and its reference-counted clipper and palette on top of the
 * simulated display's configuration. The object moves from Initialize to SetCooperativeLevel and,
 * in full screen, to SetDisplayMode. GetDisplayMode and visible_height then report either the set
 * mode or the desktop, and primaries and the beam queries take their size from them. CreateSurface
 * checks placement, format and the video-memory budget before building surfaces that share the
 * object's life record, so releasing the object makes all of them lost. Beam queries yield or
 * sleep on the current clock and, at a blank, show a primary that was written directly.
 */
#include "platform/video/direct_draw.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/video/presenter.h"

namespace platform::video {

// Objects start with one reference. The release that reaches zero deletes the object, so the
// caller must not touch it after a zero return.
uint32_t Clipper::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Copies exactly 256 entries, so the caller's array must hold at least that many.
Palette::Palette(const PaletteEntry* entries) {
  std::copy(entries, entries + 256, entries_.begin());
}

uint32_t Palette::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

Result Palette::SetEntries(int first, int count, const PaletteEntry* entries) {
  // The range must lie within the 256 entries. First 250 with count 10 reaches 260 and is refused,
  // while a count of 0 copies nothing and succeeds.
  if (first < 0 || count < 0 || first + count > 256 || !entries) return kErrInvalidParams;
  std::copy(entries, entries + count, entries_.begin() + first);
  return kOk;
}

Result Palette::GetEntries(int first, int count, PaletteEntry* out) const {
  if (first < 0 || count < 0 || first + count > 256 || !out) return kErrInvalidParams;
  std::copy(entries_.begin() + first, entries_.begin() + first + count, out);
  return kOk;
}

DirectDraw::DirectDraw() : life_(std::make_shared<ObjectLife>()) {}

// Setting the shared flag makes every surface made by this object report kErrSurfaceLost, because
// each surface holds the same record and checks it on use.
DirectDraw::~DirectDraw() { life_->released = true; }

uint32_t DirectDraw::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

Result DirectDraw::Initialize() {
  // A second Initialize fails with kErrGeneric and leaves the object initialized.
  if (initialized_) return kErrGeneric;
  initialized_ = true;
  return kOk;
}

Result DirectDraw::SetCooperativeLevel(WindowId window, uint32_t flags) {
  if (!initialized_) return kErrNotInitialized;
  const bool exclusive = (flags & kCoopExclusive) != 0;
  // The exclusive and full-screen flags must be given together or not at all; either one alone is
  // refused.
  if (exclusive != ((flags & kCoopFullscreen) != 0)) return kErrInvalidParams;
  if (exclusive && !window) return kErrInvalidParams;
  // Leaving exclusive mode drops the set mode, so GetDisplayMode and visible_height fall back to
  // the desktop.
  if (!exclusive) mode_set_ = false;
  level_ = flags;
  window_ = window;
  return kOk;
}

Result DirectDraw::SetDisplayMode(int width, int height, int bits, int refresh) {
  if (!initialized_) return kErrNotInitialized;
  if (!full_screen()) return kErrWrongMode;
  const DisplayConfig& cfg = Config();
  // A mode offered with refresh 0 accepts a request of 0 or of the display's own rate. With the
  // default 60 Hz, such a mode refuses a request for 75 and takes 60.
  const bool refresh_ok = refresh == 0 || refresh == cfg.refresh_hz;
  for (const DisplayMode& m : cfg.modes) {
    // A request for 8 bits always fails, even if a test lists an 8-bit mode.
    if (m.width == width && m.height == height && m.bits == bits && bits != 8 &&
        (m.refresh == 0 ? refresh_ok : m.refresh == refresh || refresh == 0)) {
      mode_ = {width, height, bits, refresh};
      mode_set_ = true;
      return kOk;
    }
  }
  return kErrInvalidMode;
}

// Only forgets the mode; the cooperative level stays as it was.
Result DirectDraw::RestoreDisplayMode() {
  mode_set_ = false;
  return kOk;
}

Result DirectDraw::GetDisplayMode(int* width, int* height, PixelFormat* format) const {
  const DisplayConfig& cfg = Config();
  // The set mode counts only while the level is still exclusive; otherwise the desktop size and
  // depth are reported.
  const bool fs = full_screen() && mode_set_;
  if (width) *width = fs ? mode_.width : cfg.desktop_width;
  if (height) *height = fs ? mode_.height : cfg.desktop_height;
  if (format) *format = DisplayFormatForBits(fs ? mode_.bits : cfg.desktop_bits);
  return kOk;
}

int DirectDraw::visible_height() const {
  return full_screen() && mode_set_ ? mode_.height : Config().desktop_height;
}

Result DirectDraw::CreateSurface(const SurfaceDesc& desc, Surface** out) {
  if (!out) return kErrInvalidParams;
  *out = nullptr;
  if (!initialized_) return kErrNotInitialized;
  const DisplayConfig& cfg = Config();
  // Overlay surfaces are vetted first, then go through the same sizing and budget checks as any
  // other surface.
  if (desc.caps & kCapsOverlay) {
    if (!cfg.overlay.available) return kErrNoOverlayHardware;
    // Overlay planes scan out of video memory and are never primaries.
    if (desc.caps & (kCapsPrimary | kCapsSystemMemory | kCapsZBuffer | kCapsTexture)) {
      return kErrInvalidParams;
    }
    PixelFormat wanted;
    // An overlay asks for the display's current format unless the description names one.
    GetDisplayMode(nullptr, nullptr, &wanted);
    if (desc.has_format) wanted = desc.format;
    const auto& formats = cfg.overlay.formats;
    if (std::none_of(formats.begin(), formats.end(),
                     [&](const PixelFormat& f) { return SameFormat(f, wanted); })) {
      return kErrUnsupported;
    }
  }
  uint32_t caps = desc.caps;
  int width = desc.width;
  int height = desc.height;
  PixelFormat format;
  if (caps & kCapsPrimary) {
    if (primary_) return kErrGeneric;
    if (level_ == 0) return kErrWrongMode;
    // A primary always takes the display's size and format, whatever width and height the
    // description gives.
    GetDisplayMode(&width, &height, &format);
  } else if (caps & kCapsZBuffer) {
    format = desc.has_format ? desc.format : FormatZ16();
    if (!(format.flags & kPfZBuffer)) return kErrInvalidParams;
  } else {
    int w = 0, h = 0;
    // Off-screen surfaces keep the description's width and height; only the format comes from the
    // display, and only when none is named.
    GetDisplayMode(&w, &h, &format);
    if (desc.has_format) format = desc.format;
  }
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return kErrInvalidParams;
  if (format.flags & kPfFourCC) return kErrUnsupported;
  // Only 16 and 32 bits are accepted, plus 24 for a primary.
  if (format.bits != 16 && format.bits != 32 && !(format.bits == 24 && (caps & kCapsPrimary))) {
    return kErrUnsupported;
  }
  const bool managed = (desc.caps2 & kCaps2TextureManage) != 0;
  if (!(caps & kCapsSystemMemory)) {
    caps |= kCapsVideoMemory;
    // The charge is the row rounded up to four bytes, times the height, doubled when a back buffer
    // follows. For 640x480 at 16 bits that is 1280 by 480, 614400 bytes, or 1228800 with a back
    // buffer. Managed textures are exempt from the budget check.
    const uint64_t bytes = static_cast<uint64_t>((width * (format.bits / 8) + 3) & ~3u) *
                           static_cast<uint64_t>(height) *
                           (desc.back_buffer_count > 0 ? 2u : 1u);
    if (!managed && VideoMemoryUsed() + bytes > cfg.video_memory_bytes) {
      return kErrOutOfVideoMemory;
    }
  }
  const bool chain = (caps & kCapsPrimary) && desc.back_buffer_count > 0;
  // A flipping chain is one primary with exactly one back buffer, in video memory, in full screen,
  // with both the flip and complex caps.
  if (chain && (!full_screen() || !(caps & kCapsFlip) || !(caps & kCapsComplex) ||
                desc.back_buffer_count != 1 || (caps & kCapsSystemMemory))) {
    return kErrInvalidParams;
  }
  Surface* s = Surface::Create(life_, this, desc, format, width, height, caps);
  if (s == nullptr) return kErrOutOfMemory;
  if (chain) {
    SurfaceDesc back_desc;
    const uint32_t back_caps =
        kCapsBackBuffer | kCapsFlip | kCapsComplex | kCapsVideoMemory | (caps & kCaps3DDevice);
    s->back_ = Surface::Create(life_, this, back_desc, format, width, height, back_caps);
    if (s->back_ == nullptr) {
      // Releasing the only reference deletes the primary, so a failed chain leaves nothing behind.
      s->Release();
      return kErrOutOfMemory;
    }
    s->back_->front_ = s;
  }
  // Only a pointer is kept; the surface clears it through ForgetPrimary when it is destroyed.
  if (caps & kCapsPrimary) primary_ = s;
  *out = s;
  return kOk;
}

Result DirectDraw::CreateClipper(Clipper** out) {
  if (!out) return kErrInvalidParams;
  *out = new Clipper();
  return kOk;
}

Result DirectDraw::CreatePalette(const PaletteEntry* entries, Palette** out) {
  if (!out || !entries) return kErrInvalidParams;
  *out = new Palette(entries);
  return kOk;
}

Result DirectDraw::GetCaps(DisplayCaps* out) const {
  if (!out) return kErrInvalidParams;
  if (!initialized_) return kErrNotInitialized;
  *out = DisplayCaps{};
  const OverlayConfig& o = Config().overlay;
  if (!o.available) return kOk;
  out->flags = kDisplayOverlay;
  const struct {
    uint32_t value;
    uint32_t flag;
    uint32_t* field;
  } alignments[] = {
      {o.align_source_boundary, kDisplayAlignSourceBoundary, &out->align_source_boundary},
      {o.align_source_size, kDisplayAlignSourceSize, &out->align_source_size},
      {o.align_dest_boundary, kDisplayAlignDestBoundary, &out->align_dest_boundary},
      {o.align_dest_size, kDisplayAlignDestSize, &out->align_dest_size}};
  for (const auto& a : alignments) {
    // Zero means no requirement, so neither the flag nor the field is set for it.
    if (a.value == 0) continue;
    out->flags |= a.flag;
    *a.field = a.value;
  }
  out->min_overlay_stretch = o.min_stretch;
  out->max_overlay_stretch = o.max_stretch;
  return kOk;
}

Result DirectDraw::GetDeviceIdentifier(DeviceIdentifier* out) const {
  if (!out) return kErrInvalidParams;
  const DisplayConfig& cfg = Config();
  out->driver = cfg.driver_name;
  out->description = cfg.driver_description;
  out->driver_version = cfg.driver_version;
  return kOk;
}

Result DirectDraw::GetAvailableVidMem(uint32_t* total, uint32_t* free) const {
  const uint32_t budget = Config().video_memory_bytes;
  if (total) *total = budget;
  // Clamping with min keeps the free count at zero instead of wrapping when usage exceeds the
  // budget.
  if (free) *free = budget - std::min(budget, VideoMemoryUsed());
  return kOk;
}

// Polling the beam gives up the processor, as a poll of real hardware takes
// time; a manual clock's hook can advance time there.
Result DirectDraw::GetVerticalBlankStatus(bool* in_blank) const {
  CurrentClock().YieldProcessor();
  const bool blank = ReadBeam(visible_height()).in_blank;
  // A primary drawn into directly becomes visible at the blank.
  if (blank && primary_ && primary_->primary_dirty() && !Failed(primary_->IsLost())) {
    primary_->ShowIfPrimary();
  }
  if (in_blank) *in_blank = blank;
  return kOk;
}

Result DirectDraw::GetScanLine(int* line) const {
  CurrentClock().YieldProcessor();
  if (line) *line = ReadBeam(visible_height()).scan_line;
  return kOk;
}

Result DirectDraw::WaitForVerticalBlank() {
  // After the sleep the beam is at the blank, so a dirty primary is presented just as the polling
  // path does.
  CurrentClock().SleepNanoseconds(NanosecondsToNextBlank(visible_height()));
  if (primary_ && primary_->primary_dirty() && !Failed(primary_->IsLost())) {
    primary_->ShowIfPrimary();
  }
  return kOk;
}

Result CreateDirectDraw(DirectDraw** out) {
  if (!out) return kErrInvalidParams;
  *out = new DirectDraw();
  return kOk;
}

Result GdiCopy(Surface* dst, int x, int y, int width, int height, Surface* src, int src_x,
               int src_y) {
  if (!dst || !src) return kErrInvalidParams;
  if (Result r = dst->IsLost(); Failed(r)) return r;
  if (Result r = src->IsLost(); Failed(r)) return r;
  const PixelFormat& df = dst->format();
  const PixelFormat& sf = src->format();
  const bool same = SameFormat(df, sf);
  for (int row = 0; row < height; ++row) {
    const int sy = src_y + row, dy = y + row;
    // Rows and columns outside either surface are skipped one by one, so the copy clips to both
    // surfaces instead of failing.
    if (sy < 0 || sy >= src->height() || dy < 0 || dy >= dst->height()) continue;
    for (int col = 0; col < width; ++col) {
      const int sx = src_x + col, dx = x + col;
      if (sx < 0 || sx >= src->width() || dx < 0 || dx >= dst->width()) continue;
      const uint32_t v = src->ReadPixel(sx, sy);
      // When the formats differ, each pixel goes through ConvertColor from the source format to
      // the destination format.
      dst->WritePixel(dx, dy, same ? v : ConvertColor(v, sf, df));
    }
  }
  // The copy is not presented here. Marking the primary dirty lets the next blank poll or wait
  // show it.
  if (dst->is_primary()) dst->set_primary_dirty(true);
  return kOk;
}

}  // namespace platform::video
