/*
 * Implements surfaces as pitched byte buffers, with rows rounded up to four bytes, supporting
 * locking, scaled copies, color-keyed fast copies, flipping, overlays and attachments. Each
 * surface shares its creating object's life record and registers its video-memory charge with the
 * display. Release of the object or a display loss therefore makes it unusable through Usable,
 * which Lock, Blt, BltFast and Flip check first. Blt, BltFast and Flip present a primary at once
 * through ShowIfPrimary. A writable Lock and overlay placement only mark it dirty, leaving the
 * next vertical blank to present it. A primary with overlays is presented through a composed copy
 * that draws each plane over its pixels.
 */
#include "platform/video/surface.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/video/direct_draw.h"
#include "platform/video/display.h"
#include "platform/video/display_registry.h"
#include "platform/video/presenter.h"

namespace platform::video {
namespace {

// Pixels are little-endian: a three-byte pixel puts its lowest byte first, and any width above 3
// is read as 4 bytes.
uint32_t LoadPixel(const uint8_t* p, int bpp) {
  switch (bpp) {
    case 1:
      return p[0];
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 3:
      return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

// For widths below 4, only the low bytes of v are stored.
void StorePixel(uint8_t* p, int bpp, uint32_t v) {
  switch (bpp) {
    case 1:
      p[0] = static_cast<uint8_t>(v);
      break;
    case 2: {
      const uint16_t w = static_cast<uint16_t>(v);
      std::memcpy(p, &w, 2);
      break;
    }
    case 3:
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      break;
    default:
      std::memcpy(p, &v, 4);
      break;
  }
}

template <class Px>
void KeyedRow(uint8_t* drow, const uint8_t* srow, int w, uint32_t mask, uint32_t key) {
  for (int col = 0; col < w; ++col) {
    Px v, d;
    std::memcpy(&v, srow + static_cast<size_t>(col) * sizeof(Px), sizeof(Px));
    std::memcpy(&d, drow + static_cast<size_t>(col) * sizeof(Px), sizeof(Px));
    // keep is all ones when the source pixel's masked value equals the key and zero otherwise. The
    // destination therefore survives under a keyed pixel and is replaced elsewhere. With key
    // 0x001F on 16 bits, source 0x001F keeps d, while source 0x07E0 writes 0x07E0.
    const Px keep = static_cast<Px>(0u - static_cast<uint32_t>((v & mask) == key));
    const Px out = static_cast<Px>((d & keep) | (v & static_cast<Px>(~keep)));
    std::memcpy(drow + static_cast<size_t>(col) * sizeof(Px), &out, sizeof(Px));
  }
}

uint32_t RgbMask(const PixelFormat& f) {
  const uint32_t m = f.red_mask | f.green_mask | f.blue_mask;
  if (m) return m;
  // A format without channel masks compares all its bits: 16 bits gives 0xFFFF, and 32 or more
  // gives every bit.
  return f.bits >= 32 ? 0xFFFFFFFFu : ((1u << f.bits) - 1u);
}

// One destination row of a nearest-neighbour copy: the source column of
// destination x is s.left + (x - dst.left) * s.Width() / dst.Width(). The
// unscaled and whole-factor enlargements have their own loops; any other
// ratio goes through a table of source columns.
class RowStretch {
 public:
  // target is the part of dst that is written, and count_ is its width. Columns are worked out
  // relative to dst, so clipping does not change which source pixel lands where.
  RowStretch(const Rect& s, const Rect& dst, const Rect& target, int bpp)
      : bpp_(bpp), count_(target.Width()) {
    const int first = target.left - dst.left;  // destination column within dst
    if (s.Width() == dst.Width()) {
      kind_ = kUnscaled;
      first_source_ = s.left + first;
    } else if (dst.Width() % s.Width() == 0 && (bpp == 2 || bpp == 4)) {
      kind_ = kWhole;
      factor_ = dst.Width() / s.Width();
      first_source_ = s.left + first / factor_;
      // A target starting on a repeat boundary gets a lead of 0, since the factor modulo itself is
      // 0. min keeps the lead within a target narrower than the remainder.
      lead_ = std::min(count_, (factor_ - first % factor_) % factor_);
    } else {
      kind_ = kTable;
      const size_t count = static_cast<size_t>(std::max(count_, 0));
      if (!TryAllocate(count * sizeof(int), [&] { columns_.reserve(count); })) {
        ReportOutOfMemory("a table of %zu columns for a stretched copy", count);
        // A failed table leaves count_ at 0 and ok_ false, and Blt returns kErrOutOfMemory before
        // running it.
        count_ = 0;
        ok_ = false;
        return;
      }
      for (int i = 0; i < count_; ++i) {
        // The 64-bit product keeps a large offset times a width from overflowing int.
        columns_.push_back(
            s.left + static_cast<int>(static_cast<int64_t>(first + i) * s.Width() / dst.Width()));
      }
    }
  }

  // False when the column table could not be made.
  bool ok() const { return ok_; }

  void Run(uint8_t* drow, const uint8_t* srow) const {
    switch (kind_) {
      case kUnscaled:
        // An unscaled row is one straight copy of count_ pixels from the shifted source column.
        std::memcpy(drow, srow + static_cast<size_t>(first_source_) * bpp_,
                    static_cast<size_t>(count_) * bpp_);
        return;
      case kWhole:
        if (bpp_ == 2) {
          Whole<uint16_t>(drow, srow);
        } else {
          Whole<uint32_t>(drow, srow);
        }
        return;
      case kTable:
        if (bpp_ == 2) {
          Table<2>(drow, srow);
        } else if (bpp_ == 4) {
          Table<4>(drow, srow);
        } else {
          // Pixel sizes other than 2 and 4, such as 3, are copied column by column with a runtime
          // size.
          for (size_t i = 0; i < columns_.size(); ++i) {
            std::memcpy(drow + i * bpp_, srow + static_cast<size_t>(columns_[i]) * bpp_,
                        static_cast<size_t>(bpp_));
          }
        }
        return;
    }
  }

 private:
  enum Kind { kUnscaled, kWhole, kTable };

  template <size_t kBytes>
  void Table(uint8_t* drow, const uint8_t* srow) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
      std::memcpy(drow + i * kBytes, srow + static_cast<size_t>(columns_[i]) * kBytes, kBytes);
    }
  }

  // Each source pixel repeated factor_ times; the row may start part-way
  // into a repeat (lead_ copies of the first source pixel).
  template <typename T>
  void Whole(uint8_t* drow, const uint8_t* srow) const {
    const uint8_t* from = srow + static_cast<size_t>(first_source_) * sizeof(T);
    int left = count_;
    auto put = [&drow](T v) {
      std::memcpy(drow, &v, sizeof(T));
      drow += sizeof(T);
    };
    if (lead_ > 0) {
      T v;
      std::memcpy(&v, from, sizeof(T));
      for (int i = 0; i < lead_; ++i) put(v);
      from += sizeof(T);
      left -= lead_;
    }
    // After the lead, full counts the whole repeats, and the tail covers a last repeat cut short
    // by the target's right edge.
    const int full = left / factor_;
    if (factor_ == 2) {
      DoubleRun<T>(drow, from, full);
      drow += static_cast<size_t>(full) * 2 * sizeof(T);
    } else {
      for (int p = 0; p < full; ++p) {
        T v;
        std::memcpy(&v, from + static_cast<size_t>(p) * sizeof(T), sizeof(T));
        for (int i = 0; i < factor_; ++i) put(v);
      }
    }
    from += static_cast<size_t>(full) * sizeof(T);
    const int tail = left - full * factor_;
    if (tail > 0) {
      T v;
      std::memcpy(&v, from, sizeof(T));
      for (int i = 0; i < tail; ++i) put(v);
    }
  }

  // The common window scale: every pixel twice, written as one wider word
  // so the compiler can vectorise the loop.
  template <typename T>
  static void DoubleRun(uint8_t* drow, const uint8_t* from, int count) {
    using Wide = std::conditional_t<sizeof(T) == 2, uint32_t, uint64_t>;
    for (int p = 0; p < count; ++p) {
      T v;
      std::memcpy(&v, from + static_cast<size_t>(p) * sizeof(T), sizeof(T));
      // Both halves of the wide word hold the same pixel, so the byte order of the halves does not
      // matter.
      const Wide w = static_cast<Wide>(v) | (static_cast<Wide>(v) << (8 * sizeof(T)));
      std::memcpy(drow + static_cast<size_t>(p) * sizeof(Wide), &w, sizeof(Wide));
    }
  }

  int bpp_;
  int count_;
  Kind kind_ = kTable;
  int factor_ = 1;
  int first_source_ = 0;
  int lead_ = 0;
  bool ok_ = true;
  std::vector<int> columns_;
};

// The pixels of a surface copied onto itself, read from a snapshot.
bool TakeSnapshot(const std::vector<uint8_t>& pixels, std::vector<uint8_t>* snapshot) {
  if (TryAllocate(pixels.size(), [&] { *snapshot = pixels; })) return true;
  ReportOutOfMemory("a copy of a surface onto itself (%zu bytes)", pixels.size());
  return false;
}

}  // namespace

Surface::Surface(std::shared_ptr<ObjectLife> owner, DirectDraw* object, const SurfaceDesc& desc,
                 const PixelFormat& format, int width, int height, uint32_t caps)
    : owner_(std::move(owner)),
      object_(object),
      width_(width),
      height_(height),
      caps_(caps),
      caps2_(desc.caps2),
      format_(format) {
  // Formats under 8 bits still take one byte a pixel.
  const int bpp = std::max(1, static_cast<int>(format.bits / 8));
  // Rows round up to four bytes: 3 pixels at 16 bits need 6 bytes and get a pitch of 8.
  pitch_ = (width * bpp + 3) & ~3;
}

Surface* Surface::Create(std::shared_ptr<ObjectLife> owner, DirectDraw* object,
                         const SurfaceDesc& desc, const PixelFormat& format, int width, int height,
                         uint32_t caps) {
  auto* s = new Surface(std::move(owner), object, desc, format, width, height, caps);
  const size_t bytes = static_cast<size_t>(s->pitch_) * static_cast<size_t>(height);
  // The pixels start zeroed. On failure the half-made surface is deleted and nullptr is returned,
  // which CreateSurface turns into kErrOutOfMemory.
  if (!TryAllocate(bytes, [&] { s->pixels_.assign(bytes, 0); })) {
    ReportOutOfMemory("a %dx%d surface (%zu bytes)", width, height, bytes);
    delete s;
    return nullptr;
  }
  if ((s->caps_ & kCapsVideoMemory) && !(s->caps2_ & kCaps2TextureManage)) {
    // Only unmanaged video-memory surfaces record a charge here; that value is what registration
    // and unregistration pass.
    s->video_bytes_ = static_cast<uint32_t>(bytes);
  }
  RegisterSurface(s, s->video_bytes_);
  return s;
}

Surface::~Surface() {
  UnregisterSurface(this, video_bytes_);
  if (back_) {
    // Clearing the back buffer's front link first keeps its destructor from writing into this
    // surface while it is being destroyed.
    back_->front_ = nullptr;
    back_->Release();
  }
  if (front_ && front_->back_ == this) front_->back_ = nullptr;
  if (depth_) depth_->Release();
  if (clipper_) clipper_->Release();
  // Detaches from the primary this plane is shown over, and unhooks every plane placed over this
  // surface, so no link is left dangling.
  if (over_) over_->DropOverlay(this);
  for (Surface* o : overlays_) o->over_ = nullptr;
  if (composed_) composed_->Release();
  // Once the object is gone its memory must not be touched, so ForgetPrimary is called only while
  // the life record says the object lives.
  if (object_ && !owner_->released) object_->ForgetPrimary(this);
}

uint32_t Surface::AddRef() { return ++refs_; }

uint32_t Surface::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

Result Surface::Usable() const {
  // Lost covers both the object's release and a display loss that has not been restored.
  if (owner_->released || lost_) return kErrSurfaceLost;
  return kOk;
}

Result Surface::IsLost() const { return Usable(); }

Result Surface::Restore() {
  if (owner_->released) return kErrSurfaceLost;
  if (!lost_) return kOk;
  // Restoring during a display loss fails with kErrWrongMode and leaves the surface lost.
  if (IsDisplayLost()) return kErrWrongMode;
  lost_ = false;  // the pixels keep the marker until redrawn
  // A primary's back buffer comes back with it.
  if (back_) back_->lost_ = false;
  return kOk;
}

void Surface::MarkLost() {
  // System-memory and managed surfaces come through a display loss untouched.
  if (!(caps_ & kCapsVideoMemory) || (caps2_ & kCaps2TextureManage)) return;
  lost_ = true;
  std::fill(pixels_.begin(), pixels_.end(), kLostMarkerByte);
}

Result Surface::Lock(const Rect* rect, uint32_t flags, uint8_t** pixels, int* pitch) {
  if (Result r = Usable(); Failed(r)) return r;
  // Only one lock at a time: a second Lock fails with kErrSurfaceBusy until Unlock.
  if (locked_) return kErrSurfaceBusy;
  Rect whole{0, 0, width_, height_};
  Rect area = rect ? *rect : whole;
  // The area must be non-empty and lie inside the surface; it is not clipped.
  if (area.left < 0 || area.top < 0 || area.right > width_ || area.bottom > height_ ||
      area.Empty()) {
    return kErrInvalidParams;
  }
  locked_ = true;
  // A writable lock on the primary marks it dirty, so the next blank shows what was drawn; a
  // read-only lock does not.
  if (is_primary() && !(flags & kLockReadOnly)) dirty_ = true;
  // The pointer is at the area's top-left pixel, while the pitch is that of the whole surface.
  if (pixels) *pixels = Row(area.top) + static_cast<size_t>(area.left) * bytes_per_pixel();
  if (pitch) *pitch = pitch_;
  return kOk;
}

Result Surface::Unlock() {
  // Unlocking still works on a surface lost to a display loss; only the object's release refuses
  // it.
  if (owner_->released) return kErrSurfaceLost;
  if (!locked_) return kErrNotLocked;
  locked_ = false;
  return kOk;
}

Result Surface::SetColorKey(uint32_t low, uint32_t high) {
  if (owner_->released) return kErrSurfaceLost;
  has_key_ = true;
  key_low_ = low;
  key_high_ = high;
  return kOk;
}

uint32_t Surface::ReadPixel(int x, int y) const {
  return LoadPixel(Row(y) + static_cast<size_t>(x) * bytes_per_pixel(), bytes_per_pixel());
}

void Surface::WritePixel(int x, int y, uint32_t value) {
  StorePixel(Row(y) + static_cast<size_t>(x) * bytes_per_pixel(), bytes_per_pixel(), value);
}

void Surface::ShowIfPrimary() {
  if (!is_primary()) return;
  dirty_ = false;
  Rect visible{0, 0, width_, height_};
  // In a window, only the part of the primary inside the client rectangle is shown. That is the
  // bound clipper's window, or a null window when there is none. Full screen shows the whole
  // surface.
  if (object_ && !owner_->released && !object_->full_screen()) {
    visible = Intersect(visible,
                        ClientRectOf(clipper_ && clipper_->bound() ? clipper_->window() : nullptr));
  }
  // With overlays placed, the composed copy is presented instead of the primary's own pixels.
  PresentSurface(overlays_.empty() ? *this : Composed(visible), visible);
}

void Surface::DropOverlay(Surface* overlay) {
  // Every occurrence is removed, and the plane forgets its primary.
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
  overlay->over_ = nullptr;
}

const Surface& Surface::Composed(const Rect& visible) {
  // The composition surface is made once, in system memory with the primary's size and format, and
  // reused for later frames.
  if (!composed_) {
    composed_ = Create(owner_, object_, SurfaceDesc{}, format_, width_, height_,
                       kCapsOffscreenPlain | kCapsSystemMemory);
    // Without memory for the composition the frame shows without overlays.
    if (!composed_) return *this;
  }
  // It is refilled from the primary each time, so planes drawn into it never reach the primary
  // itself.
  composed_->pixels_ = pixels_;
  const Rect shown = Intersect(visible, Rect{0, 0, width_, height_});
  // Planes are drawn in the order they were placed, so a later one covers an earlier one where
  // they overlap.
  for (const Surface* o : overlays_) {
    if (Failed(o->Usable())) continue;  // a lost plane shows nothing
    const Rect& s = o->overlay_src_;
    const Rect& d = o->overlay_dst_;
    const Rect target = Intersect(d, shown);
    for (int y = target.top; y < target.bottom; ++y) {
      const int sy =
          s.top + static_cast<int>(static_cast<int64_t>(y - d.top) * s.Height() / d.Height());
      for (int x = target.left; x < target.right; ++x) {
        const int sx =
            s.left + static_cast<int>(static_cast<int64_t>(x - d.left) * s.Width() / d.Width());
        composed_->WritePixel(x, y, ConvertColor(o->ReadPixel(sx, sy), o->format_, format_));
      }
    }
  }
  return *composed_;
}

namespace {
bool Aligned(int value, uint32_t multiple) {
  if (multiple == 0) return true;
  const int64_t m = multiple;
  // Negative values are brought back into range. For -4 against 8, (-4 + 8) % 8 = 4, so it is not
  // aligned, while -8 gives 0 and passes.
  return ((static_cast<int64_t>(value) % m) + m) % m == 0;
}
}  // namespace

Result Surface::PlaceOverlay(const Rect* src, Surface* primary, const Rect* dst, uint32_t flags) {
  if (Result r = Usable(); Failed(r)) return r;
  if (!(caps_ & kCapsOverlay)) return kErrNotOverlaySurface;
  // The primary must belong to the same object as the overlay.
  if (!primary || !primary->is_primary() || primary->owner_ != owner_) return kErrInvalidParams;
  if (Result r = primary->Usable(); Failed(r)) return r;
  const bool show = (flags & kOverlayShow) != 0;
  // Exactly one of show and hide must be given.
  if (show == ((flags & kOverlayHide) != 0)) return kErrInvalidParams;
  if (!show) {
    if (over_) {
      // Hiding marks the primary dirty, so the next presentation drops the plane. Hiding a plane
      // that is not shown simply succeeds.
      over_->dirty_ = true;
      over_->DropOverlay(this);
    }
    return kOk;
  }
  const Rect s = src ? *src : Rect{0, 0, width_, height_};
  const Rect d = dst ? *dst : Rect{0, 0, primary->width_, primary->height_};
  // The source must fit inside the overlay. The destination may reach past the primary, since
  // composition clips it.
  if (s.Empty() || d.Empty() || s.left < 0 || s.top < 0 || s.right > width_ || s.bottom > height_) {
    return kErrInvalidParams;
  }
  const OverlayConfig& o = Config().overlay;
  if (!Aligned(s.left, o.align_source_boundary) || !Aligned(s.Width(), o.align_source_size) ||
      !Aligned(d.left, o.align_dest_boundary) || !Aligned(d.Width(), o.align_dest_size)) {
    return kErrOverlayAlignment;
  }
  // Moving to another primary detaches from the old one first. Placing again over the same primary
  // only updates the rectangles.
  if (over_ != primary) {
    if (over_) over_->DropOverlay(this);
    primary->overlays_.push_back(this);
    over_ = primary;
  }
  overlay_src_ = s;
  overlay_dst_ = d;
  primary->dirty_ = true;
  return kOk;
}

Result Surface::Blt(const Rect* dst_rect, Surface* src, const Rect* src_rect, uint32_t flags,
                    uint32_t fill_value) {
  if (Result r = Usable(); Failed(r)) return r;
  if (locked_) return kErrSurfaceBusy;
  const Rect whole{0, 0, width_, height_};
  Rect dst = dst_rect ? *dst_rect : whole;
  Rect clip = whole;
  // Only a primary with a bound clipper is clipped to the window's client rectangle; other
  // surfaces clip to their own bounds.
  if (is_primary() && clipper_ && clipper_->bound()) {
    clip = Intersect(clip, ClientRectOf(clipper_->window()));
  }
  const Rect target = Intersect(dst, clip);

  // A depth fill writes nothing; it only checks that this is a depth-buffer surface.
  if (flags & kBltDepthFill) return (format_.flags & kPfZBuffer) ? kOk : kErrInvalidParams;
  if (flags & kBltColorFill) {
    // The fill value is cut to the format's bits: at 16 bits, 0x12345 fills with 0x2345.
    const uint32_t bits_mask = format_.bits >= 32 ? 0xFFFFFFFFu : ((1u << format_.bits) - 1u);
    if (!target.Empty()) {
      // One row pixel by pixel, the others copied from it.
      for (int x = target.left; x < target.right; ++x) {
        WritePixel(x, target.top, fill_value & bits_mask);
      }
      const size_t offset = static_cast<size_t>(target.left) * bytes_per_pixel();
      const size_t bytes = static_cast<size_t>(target.Width()) * bytes_per_pixel();
      for (int y = target.top + 1; y < target.bottom; ++y) {
        std::memcpy(Row(y) + offset, Row(target.top) + offset, bytes);
      }
    }
    ShowIfPrimary();
    return kOk;
  }
  if (!src) return kErrInvalidParams;
  if (Result r = src->Usable(); Failed(r)) return r;
  if (src->locked_) return kErrSurfaceBusy;
  // No conversion is done, so the formats must match exactly.
  if (!SameFormat(format_, src->format_)) return kErrInvalidParams;
  const Rect src_whole{0, 0, src->width_, src->height_};
  const Rect s = src_rect ? *src_rect : src_whole;
  // The source must lie fully inside its surface, while the destination is only clipped.
  if (s.Empty() || dst.Empty() || s.left < 0 || s.top < 0 || s.right > src->width_ ||
      s.bottom > src->height_) {
    return kErrInvalidParams;
  }
  // Nearest neighbour over the full destination rectangle; only the clipped
  // part is written. A copy onto itself reads from a snapshot.
  std::vector<uint8_t> snapshot;
  // A copy onto itself reads from a snapshot taken before any row is written, so overlapping
  // rectangles read the original pixels.
  if (src == this && !TakeSnapshot(pixels_, &snapshot)) return kErrOutOfMemory;
  const int bpp = bytes_per_pixel();
  const RowStretch stretch(s, dst, target, bpp);
  if (!stretch.ok()) return kErrOutOfMemory;
  const size_t row_bytes = static_cast<size_t>(target.Width()) * bpp;
  int last_sy = -1;
  for (int y = target.top; y < target.bottom; ++y) {
    // The source row comes from the whole destination rectangle: s 100 rows onto dst 300 rows maps
    // destination rows 0, 1 and 2 all to source row 0.
    const int sy =
        s.top + static_cast<int>(static_cast<int64_t>(y - dst.top) * s.Height() / dst.Height());
    uint8_t* drow = Row(y) + static_cast<size_t>(target.left) * bpp;
    // last_sy starts at -1, which no source row equals, so the first target row is always
    // stretched before any row is copied from above.
    if (sy == last_sy) {
      // An enlarged row repeats the one above it.
      std::memcpy(drow, drow - pitch_, row_bytes);
      continue;
    }
    last_sy = sy;
    const uint8_t* srow =
        src == this ? snapshot.data() + static_cast<size_t>(sy) * pitch_ : src->Row(sy);
    stretch.Run(drow, srow);
  }
  ShowIfPrimary();
  return kOk;
}

Result Surface::BltFast(int x, int y, Surface* src, const Rect* src_rect, uint32_t flags) {
  if (Result r = Usable(); Failed(r)) return r;
  if (!src) return kErrInvalidParams;
  if (Result r = src->Usable(); Failed(r)) return r;
  if (locked_ || src->locked_) return kErrSurfaceBusy;
  if (!SameFormat(format_, src->format_)) return kErrInvalidParams;
  const Rect src_whole{0, 0, src->width_, src->height_};
  // An oversized source rectangle is cut to the source surface rather than refused.
  Rect s = src_rect ? Intersect(*src_rect, src_whole) : src_whole;
  // Clip the destination, moving the source along.
  int dx = x, dy = y;
  // A negative x moves the source start right by the same amount: x of -3 starts at s.left + 3 and
  // drops three columns.
  if (dx < 0) {
    s.left -= dx;
    dx = 0;
  }
  if (dy < 0) {
    s.top -= dy;
    dy = 0;
  }
  // The copy also stops at the destination's right and bottom edges.
  const int w = std::min(s.Width(), width_ - dx);
  const int h = std::min(s.Height(), height_ - dy);
  // When nothing is left to copy the call succeeds and nothing is shown.
  if (w <= 0 || h <= 0) return kOk;
  // Keying applies only when the flag is given and the source also has a key set.
  const bool keyed = (flags & kBltFastSrcColorKey) && src->has_key_;
  const uint32_t mask = RgbMask(format_);
  // The key and each pixel are compared under the RGB mask, so bits outside the channels do not
  // matter.
  const uint32_t key = src->key_low_ & mask;
  const int bpp = bytes_per_pixel();
  std::vector<uint8_t> snapshot;
  if (src == this && !TakeSnapshot(pixels_, &snapshot)) return kErrOutOfMemory;
  for (int row = 0; row < h; ++row) {
    const uint8_t* srow = (src == this ? snapshot.data() + static_cast<size_t>(s.top + row) * pitch_
                                       : src->Row(s.top + row)) +
                          static_cast<size_t>(s.left) * bpp;
    uint8_t* drow = Row(dy + row) + static_cast<size_t>(dx) * bpp;
    if (!keyed) {
      std::memmove(drow, srow, static_cast<size_t>(w) * bpp);
      continue;
    }
    // Keyed pixels keep the destination through a select, not a branch
    // (keys fall in no pattern the processor can predict); the fixed sizes
    // vectorise.
    if (bpp == 2 && src != this) {
      KeyedRow<uint16_t>(drow, srow, w, mask, key);
    } else if (bpp == 4 && src != this) {
      KeyedRow<uint32_t>(drow, srow, w, mask, key);
    } else {
      // Self-copies and 1- or 3-byte pixels take a plain per-pixel loop.
      for (int col = 0; col < w; ++col) {
        const uint32_t v = LoadPixel(srow + static_cast<size_t>(col) * bpp, bpp);
        if ((v & mask) != key) StorePixel(drow + static_cast<size_t>(col) * bpp, bpp, v);
      }
    }
  }
  ShowIfPrimary();
  return kOk;
}

Result Surface::Flip(uint32_t flags) {
  if (Result r = Usable(); Failed(r)) return r;
  if (!back_) return kErrInvalidParams;
  if (Result r = back_->Usable(); Failed(r)) return r;
  if (locked_ || back_->locked_) return kErrSurfaceBusy;
  // The wait is skipped when the no-vsync flag is also given or the surface has no object.
  if ((flags & kFlipWait) && !(flags & kFlipNoVsync) && object_) {
    CurrentClock().SleepNanoseconds(NanosecondsToNextBlank(object_->visible_height()));
  }
  // Flipping swaps the pixel buffers, not the surfaces, so the primary pointer and each surface's
  // settings stay in place.
  pixels_.swap(back_->pixels_);
  ShowIfPrimary();
  return kOk;
}

Result Surface::SetClipper(Clipper* clipper) {
  if (owner_->released) return kErrSurfaceLost;
  // The new reference is taken before the old one is released, so setting the same clipper twice
  // cannot delete it in between. A null clipper clears the binding.
  if (clipper) clipper->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = clipper;
  return kOk;
}

Result Surface::AddAttachedSurface(Surface* z) {
  if (Result r = Usable(); Failed(r)) return r;
  // Only one depth buffer is allowed at a time, and it must be the same size as this surface. This
  // surface then holds a reference to it.
  if (!z || !(z->caps_ & kCapsZBuffer) || depth_) return kErrInvalidParams;
  if (z->width_ != width_ || z->height_ != height_) return kErrInvalidParams;
  z->AddRef();
  depth_ = z;
  return kOk;
}

Result Surface::DeleteAttachedSurface(Surface* z) {
  // A null argument detaches whatever depth buffer is attached.
  if (!depth_ || (z && z != depth_)) return kErrInvalidParams;
  depth_->Release();
  depth_ = nullptr;
  return kOk;
}

}  // namespace platform::video
