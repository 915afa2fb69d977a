// The span loops: one run of a row's pixels, built once per texture,
// target, blend and stage kind. The plain loop reads and writes every
// format through span_pixels.h; the game's own formats go to their vector
// kernels, 1-5-5-5 sprites into 5-6-5 targets to span_sprite*, 8-bit-per-
// channel texels into 32-bit targets to span_argb*.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/video3d/raster_kinds.h"
#include "platform/video3d/raster_simd.h"
#include "platform/video3d/span_argb.h"
#include "platform/video3d/span_pixels.h"
#include "platform/video3d/span_sprite_plain.h"

namespace platform::video3d::raster {
namespace {  // local to each including file (see raster_kinds.h)

// One span of pixels. Everything the loop reads is copied to locals first so
// that the pixel stores cannot make the compiler reload it.
template <TexKind T, DstKind D, BlendKind B, StageKind S>
KESTO_PIXEL uint64_t DrawSpan(const SpanContext& c, uint8_t* dst, int count, int64_t s, int64_t t,
                              int64_t ds, int64_t dt) {
  constexpr int kBytes = D == DstKind::k8888 ? 4 : 2;
  const uint8_t* const base = c.tex_base;
  const size_t pitch = static_cast<size_t>(c.tex_pitch);
  const int w = c.tex_w, h = c.tex_h;
  const int64_t w_last = w - 1, h_last = h - 1;
  const bool wrap = c.wrap, key_on = c.key_on;
  const uint32_t key = c.key, key_mask = c.key_mask;
  const int dr = c.diffuse.r, dg = c.diffuse.g, db = c.diffuse.b, da = c.diffuse.a;
  const bool white = dr == 255 && dg == 255 && db == 255;
  const bool alpha_modulate = c.alpha == Combine::kModulate;
  const Combine color_combine = c.color, alpha_combine = c.alpha;
  const uint32_t src_blend = c.src_blend, dest_blend = c.dest_blend;
  uint64_t written = 0;
  // Colours one pixel from its texel; false when nothing is written.
  auto shade = [&](uint8_t * out, const Argb& tex) __attribute__((always_inline)) {
    int a, r, g, b;
    if constexpr (S == StageKind::kModulate) {
      a = alpha_modulate ? Mul8(tex.a, da) : da;
      if (white) {
        r = tex.r, g = tex.g, b = tex.b;
      } else {
        r = Mul8(tex.r, dr), g = Mul8(tex.g, dg), b = Mul8(tex.b, db);
      }
    } else {
      a = Apply(alpha_combine, tex.a, da);
      r = Apply(color_combine, tex.r, dr);
      g = Apply(color_combine, tex.g, dg);
      b = Apply(color_combine, tex.b, db);
    }
    if constexpr (B == BlendKind::kAlpha) {
      if (a == 0) return false;
      if (a != 255) {
        const Argb d = UnpackDst<D>(LoadDst<D>(out));
        const int ia = 255 - a;
        r = Mul8(r, a) + Mul8(d.r, ia);
        g = Mul8(g, a) + Mul8(d.g, ia);
        b = Mul8(b, a) + Mul8(d.b, ia);
      }
    } else if constexpr (B == BlendKind::kGeneric) {
      const Argb d = UnpackDst<D>(LoadDst<D>(out));
      r = std::min(
          255, Mul8(r, Factor(src_blend, r, a, d.r)) + Mul8(d.r, Factor(dest_blend, r, a, d.r)));
      g = std::min(
          255, Mul8(g, Factor(src_blend, g, a, d.g)) + Mul8(d.g, Factor(dest_blend, g, a, d.g)));
      b = std::min(
          255, Mul8(b, Factor(src_blend, b, a, d.b)) + Mul8(d.b, Factor(dest_blend, b, a, d.b)));
    }
    StoreDst<D>(out, r, g, b);
    return true;
  };
  if constexpr (T == TexKind::k1555 && D == DstKind::k565 && S == StageKind::kModulate &&
                B != BlendKind::kGeneric) {
    // The game's sprites: 1-bit alpha texels copied or skipped, white and
    // opaque diffuse.
    if (white && da == 255) {
      const SpriteRule rule{key_on, static_cast<uint16_t>(key), static_cast<uint16_t>(key_mask),
                            B == BlendKind::kAlpha && alpha_modulate};
      const int64_t first = s >> 16, row = t >> 16;
      if (ds == 65536 && dt == 0 && first >= 0 && first + count - 1 <= w_last && row >= 0 &&
          row <= h_last) {
        return SpriteRowUpright(rule, base + static_cast<size_t>(row) * pitch + first * 2, dst,
                                count);
      }
      const SpriteTexture tex{base, pitch, w, h, wrap};
#if KESTO_RASTER_X86
      if (!wrap && UseSimd()) return SpriteRunAvx2(rule, tex, dst, count, TexelLine{s, t, ds, dt});
#endif
      return SpriteRowTurned(rule, tex, dst, count, s, t, ds, dt);
    }
  }
#if KESTO_RASTER_X86
  if constexpr (T == TexKind::kNone && D == DstKind::k8888 && S == StageKind::kModulate &&
                B != BlendKind::kGeneric) {
    if (UseSimd()) {
      const ArgbSpanRule rule{false, 0,  0, B == BlendKind::kAlpha, alpha_modulate, false, dr,
                              dg,    db, da};
      return ArgbRowSolid(rule, dst, count);
    }
  }
  if constexpr ((T == TexKind::k8888 || T == TexKind::kX888) && D == DstKind::k8888 &&
                S == StageKind::kModulate && B != BlendKind::kGeneric) {
    // The game's sprites in a window: eight pixels at a time.
    if (UseSimd()) {
      const ArgbSpanRule rule{
          key_on, key, key_mask, B == BlendKind::kAlpha, alpha_modulate, T == TexKind::kX888, dr,
          dg,     db,  da};
      const int64_t first = s >> 16, row = t >> 16;
      if (ds == 65536 && dt == 0 && first >= 0 && first + count - 1 <= w_last && row >= 0 &&
          row <= h_last) {
        return ArgbRowUpright(rule, base + static_cast<size_t>(row) * pitch + first * 4, dst,
                              count);
      }
      if (!wrap && ArgbRowStepped(rule, ArgbTexture{base, pitch, w, h}, dst, count, s, t, ds, dt,
                                  &written)) {
        return written;
      }
    }
  }
#endif
  if constexpr (T == TexKind::kNone) {
    for (int i = 0; i < count; ++i, dst += kBytes) written += shade(dst, Argb{255, 255, 255, 255});
    return written;
  } else {
    // Upright copies at scale 1 walk one texel row with no addressing.
    const int64_t first = s >> 16, row = t >> 16;
    if (ds == 65536 && dt == 0 && first >= 0 && first + count - 1 <= w_last && row >= 0 &&
        row <= h_last) {
      const uint8_t* texels = base + static_cast<size_t>(row) * pitch;
      for (int i = 0; i < count; ++i, dst += kBytes) {
        const uint32_t raw = FetchTexel<T>(c.tex_kind, texels, static_cast<int>(first) + i);
        if (key_on && (raw & key_mask) == key) continue;
        written += shade(dst, DecodeTexel<T>(c.tex_kind, raw));
      }
      return written;
    }
    for (int i = 0; i < count; ++i, dst += kBytes, s += ds, t += dt) {
      const int tx = wrap ? Wrap(s, w) : Clamp(s, w_last);
      const int ty = wrap ? Wrap(t, h) : Clamp(t, h_last);
      const uint32_t raw = FetchTexel<T>(c.tex_kind, base + static_cast<size_t>(ty) * pitch, tx);
      if (key_on && (raw & key_mask) == key) continue;
      written += shade(dst, DecodeTexel<T>(c.tex_kind, raw));
    }
    return written;
  }
}

// Two adjacent spans of one row, from the two triangles of a quad: `count_a`
// pixels at dst following line `a`, then `count_b` following line `b`. The
// sprite loops run them as one row; the others one after the other.
template <TexKind T, DstKind D, BlendKind B, StageKind S>
KESTO_PIXEL uint64_t DrawSpanPair(const SpanContext& c, uint8_t* dst, int count_a,
                                  const TexelLine& a, int count_b, const TexelLine& b) {
  constexpr int kBytes = D == DstKind::k8888 ? 4 : 2;
  if constexpr (T == TexKind::k1555 && D == DstKind::k565 && S == StageKind::kModulate &&
                B != BlendKind::kGeneric) {
    if (c.diffuse.r == 255 && c.diffuse.g == 255 && c.diffuse.b == 255 && c.diffuse.a == 255) {
      const SpriteRule rule{c.key_on, static_cast<uint16_t>(c.key),
                            static_cast<uint16_t>(c.key_mask),
                            B == BlendKind::kAlpha && c.alpha == Combine::kModulate};
      const int64_t first = a.s >> 16, row = a.t >> 16;
      const int count = count_a + count_b;
      // One upright row when the second span's texels continue the first's.
      if (a.ds == 65536 && a.dt == 0 && b.ds == 65536 && b.dt == 0 && (b.t >> 16) == row &&
          (b.s >> 16) == first + count_a && first >= 0 && first + count - 1 <= c.tex_w - 1 &&
          row >= 0 && row <= c.tex_h - 1) {
        return SpriteRowUpright(
            rule,
            c.tex_base + static_cast<size_t>(row) * static_cast<size_t>(c.tex_pitch) + first * 2,
            dst, count);
      }
#if KESTO_RASTER_X86
      const bool upright_a = a.ds == 65536 && a.dt == 0, upright_b = b.ds == 65536 && b.dt == 0;
      if (!c.wrap && !upright_a && !upright_b && UseSimd()) {
        const SpriteTexture tex{c.tex_base, static_cast<size_t>(c.tex_pitch), c.tex_w, c.tex_h,
                                false};
        return SpriteRunPairAvx2(rule, tex, dst, count, a, count_a, b);
      }
#endif
    }
  }
  return DrawSpan<T, D, B, S>(c, dst, count_a, a.s, a.t, a.ds, a.dt) +
         DrawSpan<T, D, B, S>(c, dst + count_a * kBytes, count_b, b.s, b.t, b.ds, b.dt);
}

}  // namespace

}  // namespace platform::video3d::raster
