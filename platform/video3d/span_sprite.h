// Span loops for the game's sprites: 1-5-5-5 texels into a 5-6-5 target
// under a white, opaque diffuse colour. The plain loops are in
// span_sprite_plain.h, the vector kernels in span_sprite_sse2.h and
// span_sprite_avx2.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/video3d/raster_kinds.h"
#include "platform/video3d/raster_simd.h"

namespace platform::video3d::raster {

struct TriangleSetup;

// The game's sprites (1-5-5-5 texels into a 5-6-5 target, white opaque
// diffuse) are copies: a texel is written or skipped, its bits moved straight
// from 1-5-5-5 to 5-6-5 as widening to 8 bits and narrowing again would give.
struct SpriteRule {
  bool key_on;
  uint16_t key, key_mask;
  bool alpha_test;  // texels without their alpha bit are skipped
};

struct SpriteTexture {
  const uint8_t* base;
  size_t pitch;
  int w, h;
  bool wrap;
};

namespace {  // local to each including file (see raster_kinds.h)

KESTO_PIXEL bool SpriteKeeps(const SpriteRule& r, uint32_t raw) {
  if (r.key_on && (raw & r.key_mask) == r.key) return false;
  return !(r.alpha_test && !(raw & 0x8000u));
}

KESTO_PIXEL uint16_t Sprite565(uint32_t raw) {
  return static_cast<uint16_t>(((raw & 0x7FE0u) << 1) | ((raw >> 4) & 0x20u) | (raw & 0x1Fu));
}

KESTO_PIXEL uint64_t SpritePut(const SpriteRule& r, uint8_t* out, uint32_t raw) {
  if (!SpriteKeeps(r, raw)) return 0;
  const uint16_t v = Sprite565(raw);
  std::memcpy(out, &v, 2);
  return 1;
}

}  // namespace

#if KESTO_RASTER_X86
// The AVX2 kernels: callers check the processor first.

// An upright sprite row of sixteen pixels or more.
__attribute__((target("avx2"))) uint64_t SpriteRowUprightAvx2(const SpriteRule& r,
                                                              const uint8_t* texels, uint8_t* dst,
                                                              int count);

// A turned or scaled sprite row with clamped addressing along line `a`
// (by the plain loop where its coordinates do not fit 32-bit lanes).
__attribute__((target("avx2"))) uint64_t SpriteRunAvx2(const SpriteRule& r,
                                                       const SpriteTexture& tex, uint8_t* dst,
                                                       int count, const TexelLine& a);

// The same for a row the two triangles of a quad share: pixels before
// `split` follow line `a` (from pixel 0), the others line `b` (from pixel
// `split`).
__attribute__((target("avx2"))) uint64_t SpriteRunPairAvx2(const SpriteRule& r,
                                                           const SpriteTexture& tex, uint8_t* dst,
                                                           int count, const TexelLine& a, int split,
                                                           const TexelLine& b);

// Both triangles of a sprite quad, white, with clamped addressing, of any
// height; `blend` skips texels without their alpha bit where the stage
// modulates alpha.
__attribute__((target("avx2"))) uint64_t DrawSpriteQuadAvx2(const TriangleSetup& ta,
                                                            const TriangleSetup& tb, bool blend);
#endif

}  // namespace platform::video3d::raster
