// The plain sprite loops, and the choice of kernel for an upright row.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/video3d/raster_simd.h"
#include "platform/video3d/span_pixels.h"
#include "platform/video3d/span_sprite.h"
#include "platform/video3d/span_sprite_sse2.h"

// Never inlined, as many loops call them, but built in each file that
// calls them, so that the compiler sees what they read and write: the quad
// and row loops then keep their own state in registers across the calls.
#define KESTO_SPRITE_LOOP inline __attribute__((noinline))

namespace platform::video3d::raster {
namespace {  // local to each including file (see raster_kinds.h)

// An upright sprite row at scale 1: `texels` is the row's first texel.
// Returns the pixels written.
KESTO_SPRITE_LOOP uint64_t SpriteRowUpright(const SpriteRule& r, const uint8_t* texels,
                                            uint8_t* dst, int count) {
#if KESTO_RASTER_X86
  if (count >= 16 && UseSimd()) return SpriteRowUprightAvx2(r, texels, dst, count);
  if (count >= 8 && g_simd_allowed) return SpriteRowUprightSse2(r, texels, dst, count);
#endif
  uint64_t written = 0;
  for (int i = 0; i < count; ++i) {
    uint16_t raw;
    std::memcpy(&raw, texels + 2 * i, 2);
    written += SpritePut(r, dst + 2 * i, raw);
  }
  return written;
}

// A sprite row from texels at 16.16 coordinates s, t stepped by ds, dt per
// pixel, wrapped or clamped as the texture says.
KESTO_SPRITE_LOOP uint64_t SpriteRowTurned(const SpriteRule& r, const SpriteTexture& tex,
                                           uint8_t* dst, int count, int64_t s, int64_t t,
                                           int64_t ds, int64_t dt) {
  uint64_t written = 0;
  const int64_t w_last = tex.w - 1, h_last = tex.h - 1;
  for (int i = 0; i < count; ++i, dst += 2, s += ds, t += dt) {
    const int tx = tex.wrap ? Wrap(s, tex.w) : Clamp(s, w_last);
    const int ty = tex.wrap ? Wrap(t, tex.h) : Clamp(t, h_last);
    uint16_t raw;
    std::memcpy(&raw, tex.base + static_cast<size_t>(ty) * tex.pitch + static_cast<size_t>(tx) * 2,
                2);
    written += SpritePut(r, dst, raw);
  }
  return written;
}

}  // namespace

}  // namespace platform::video3d::raster
