/*
 * Builds the pixel-format descriptions the display and surfaces use, compares two formats,
 * converts a pixel value between RGB formats, and intersects rectangles. ConvertColor returns the
 * value untouched when SameFormat holds; otherwise it widens each channel to 0..255 and repacks
 * it, so alpha is dropped.
 */
#include "platform/video/video_types.h"

#include <algorithm>

namespace platform::video {
namespace {
PixelFormat Rgb(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  PixelFormat f;
  // The alpha flag is set only when an alpha mask is given.
  f.flags = kPfRgb | (a ? kPfAlphaPixels : 0);
  f.bits = bits;
  f.red_mask = r;
  f.green_mask = g;
  f.blue_mask = b;
  f.alpha_mask = a;
  return f;
}
}  // namespace

bool SameFormat(const PixelFormat& a, const PixelFormat& b) {
  // A FourCC format matches on its code alone, whatever its masks.
  if ((a.flags & kPfFourCC) || (b.flags & kPfFourCC)) return a.fourcc == b.fourcc;
  return a.bits == b.bits && a.red_mask == b.red_mask && a.green_mask == b.green_mask &&
         a.blue_mask == b.blue_mask && a.alpha_mask == b.alpha_mask &&
         (a.flags & kPfZBuffer) == (b.flags & kPfZBuffer);
}

uint32_t ConvertColor(uint32_t value, const PixelFormat& from, const PixelFormat& to) {
  if (SameFormat(from, to)) return value;
  auto channel = [value](uint32_t mask) -> uint32_t {
    if (!mask) return 0;
    // The zero-mask check above keeps __builtin_ctz from seeing 0, which it does not define.
    const int shift = __builtin_ctz(mask);
    return ((value & mask) >> shift) * 255u / (mask >> shift);
  };
  auto pack = [](uint32_t c, uint32_t mask) -> uint32_t {
    if (!mask) return 0;
    const int shift = __builtin_ctz(mask);
    // Rounds to nearest: 565 green 32 widens to 32*255/63 = 129, then packs to 5 bits as
    // (129*31+127)/255 = 16.
    return ((c * (mask >> shift) + 127u) / 255u) << shift;
  };
  return pack(channel(from.red_mask), to.red_mask) | pack(channel(from.green_mask), to.green_mask) |
         pack(channel(from.blue_mask), to.blue_mask);
}

PixelFormat Format565() { return Rgb(16, 0xF800, 0x07E0, 0x001F, 0); }
PixelFormat Format555() { return Rgb(16, 0x7C00, 0x03E0, 0x001F, 0); }
PixelFormat FormatX8R8G8B8() { return Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0); }
PixelFormat FormatA8R8G8B8() { return Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u); }
PixelFormat FormatA4R4G4B4() { return Rgb(16, 0x0F00, 0x00F0, 0x000F, 0xF000); }
PixelFormat FormatA1R5G5B5() { return Rgb(16, 0x7C00, 0x03E0, 0x001F, 0x8000); }
PixelFormat FormatZ16() {
  PixelFormat f;
  f.flags = kPfZBuffer;
  f.bits = 16;
  return f;
}

PixelFormat DisplayFormatForBits(int bits) {
  switch (bits) {
    case 16: return Format565();
    case 24: return Rgb(24, 0xFF0000, 0xFF00, 0xFF, 0);
    case 32: return FormatX8R8G8B8();
    // Other depths carry the RGB flag and bit count but no channel masks.
    default: {
      PixelFormat f;
      f.flags = kPfRgb;
      f.bits = static_cast<uint32_t>(bits);
      return f;
    }
  }
}

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Disjoint rectangles clamp to zero width or height, never negative: left 20 and right 10 become
  // 20 and 20.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

}  // namespace platform::video
