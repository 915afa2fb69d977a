/*
 * Turns a draw's RasterState into a Prepared frame on every call and picks, through nested
 * switches over texture, target, blend and stage kind, one instantiation of the row-loop
 * templates. DrawTriangle and DrawTrianglePair then set up each triangle from that frame and
 * return the sum of what the chosen loops report. A pair with the same colour, on opposite sides
 * of a shared edge, is drawn in one pass: by the AVX2 sprite kernel for white quads, by the AVX2
 * walked loop, or by the plain quad loop when short enough. g_simd_allowed, read through UseSimd
 * in Prepare, switches the vector paths off for the next draw.
 */
#include "platform/video3d/rasterizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/video3d/raster_kinds.h"
#include "platform/video3d/raster_simd.h"
#include "platform/video3d/row_walk.h"
#include "platform/video3d/row_walk_avx2.h"
#include "platform/video3d/span_sprite.h"
#include "platform/video3d/triangle_setup.h"

namespace platform::video3d {

using video::PixelFormat;

namespace raster {

// Starts true; only AllowRasterSimdForTesting changes it, and each Prepare reads it again.
bool g_simd_allowed = true;

namespace {

// The row loops of one texture, target, blend and stage kind.
struct SpanLoops {
  // Draws one triangle's rows.
  uint64_t (*rows)(const TriangleSetup&);
  // Draws both triangles of a quad; only used when the quad spans fewer than kQuadRows rows.
  uint64_t (*quad_rows)(const TriangleSetup&, const TriangleSetup&);
  // DrawQuadRowsAvx2, for the kinds the game draws in a window.
  uint64_t (*walked_quad_rows)(const TriangleSetup&, const TriangleSetup&) = nullptr;
};

// The AVX2 walked loop is filled in only for the kinds in the condition below; for all others it
// stays null and the pair path falls back.
template <TexKind T, DstKind D, BlendKind B, StageKind S>
SpanLoops LoopsOf() {
  SpanLoops loops{&DrawRows<T, D, B, S>, &DrawQuadRows<T, D, B, S>};
#if KESTO_RASTER_X86
  if constexpr ((T == TexKind::k8888 || T == TexKind::kX888) && D == DstKind::k8888 &&
                S == StageKind::kModulate && B != BlendKind::kGeneric) {
    loops.walked_quad_rows = &DrawQuadRowsAvx2<T, D, B, S>;
  }
#endif
  return loops;
}

// Any stage other than kModulate takes the generic loops.
template <TexKind T, DstKind D, BlendKind B>
SpanLoops PickStage(StageKind s) {
  return s == StageKind::kModulate ? LoopsOf<T, D, B, StageKind::kModulate>()
                                   : LoopsOf<T, D, B, StageKind::kGeneric>();
}

// Blend kinds other than kOff and kAlpha take the generic loops.
template <TexKind T, DstKind D>
SpanLoops PickBlend(BlendKind b, StageKind s) {
  switch (b) {
    case BlendKind::kOff:
      return PickStage<T, D, BlendKind::kOff>(s);
    case BlendKind::kAlpha:
      return PickStage<T, D, BlendKind::kAlpha>(s);
    default:
      return PickStage<T, D, BlendKind::kGeneric>(s);
  }
}

// Target kinds other than 565 and 555 take the k8888 loops.
template <TexKind T>
SpanLoops PickTarget(DstKind d, BlendKind b, StageKind s) {
  switch (d) {
    case DstKind::k565:
      return PickBlend<T, DstKind::k565>(b, s);
    case DstKind::k555:
      return PickBlend<T, DstKind::k555>(b, s);
    default:
      return PickBlend<T, DstKind::k8888>(b, s);
  }
}

// Texture kinds not listed take the kAny loops.
SpanLoops PickLoops(TexKind t, DstKind d, BlendKind b, StageKind s) {
  switch (t) {
    case TexKind::k1555:
      return PickTarget<TexKind::k1555>(d, b, s);
    case TexKind::k4444:
      return PickTarget<TexKind::k4444>(d, b, s);
    case TexKind::k8888:
      return PickTarget<TexKind::k8888>(d, b, s);
    case TexKind::kNone:
      return PickTarget<TexKind::kNone>(d, b, s);
    default:
      return PickTarget<TexKind::kAny>(d, b, s);
  }
}

// What a draw's state means for every triangle it draws.
struct Prepared : DrawFrame {
  bool drawable = false;
  SpanLoops loops;
  bool sprite_quads = false;  // DrawSpriteQuadAvx2 may draw white quads
  bool blend = false;         // alpha blending: texels without alpha are skipped
};

// Returns with drawable false when there is no target, its format cannot be drawn to, or the clip,
// once cut to the target's bounds, is empty.
Prepared Prepare(const RasterState& st) {
  Prepared p;
  if (!st.target) return p;
  const DstKind dk = KindOfTarget(st.target->format());
  if (dk == DstKind::kUnsupported) return p;
  p.clip = video::Intersect(st.clip, video::Rect{0, 0, st.target->width(), st.target->height()});
  if (p.clip.Empty()) return p;
  SpanContext& c = p.c;
  TexKind tk = TexKind::kNone;
  // An unsampleable or absent texture leaves tk as kNone and the texture fields of the context
  // untouched.
  if (st.texture && IsSampleableFormat(st.texture->format())) {
    tk = KindOfTexture(st.texture->format());
    c.tex_kind = tk;
    c.tex_base = st.texture->Row(0);
    c.tex_pitch = st.texture->pitch();
    c.tex_w = st.texture->width();
    c.tex_h = st.texture->height();
    c.wrap = st.address == kAddressWrap;
    // The key and texels are compared on colour bits only, so a texel's alpha never stops it
    // matching.
    if (st.color_key && st.texture->has_color_key()) {
      const PixelFormat& f = st.texture->format();
      c.key_on = true;
      c.key_mask = f.red_mask | f.green_mask | f.blue_mask;
      c.key = st.texture->color_key() & c.key_mask;
    }
  }
  c.color = CombineOf(st.color_op, st.color_arg1, st.color_arg2);
  c.alpha = CombineOf(st.alpha_op, st.alpha_arg1, st.alpha_arg2);
  c.src_blend = st.src_blend;
  c.dest_blend = st.dest_blend;
  // SrcAlpha over InvSrcAlpha is the fast alpha case; One and Zero is a plain copy, so it draws as
  // kOff even with blending on.
  BlendKind bk = BlendKind::kOff;
  if (st.blend) {
    bk = (st.src_blend == kBlendSrcAlpha && st.dest_blend == kBlendInvSrcAlpha)
             ? BlendKind::kAlpha
             : BlendKind::kGeneric;
    if (st.src_blend == kBlendOne && st.dest_blend == kBlendZero) bk = BlendKind::kOff;
  }
  // The modulate stage needs colour modulated and alpha either modulated or taken from the diffuse
  // colour.
  const bool stage_modulate = c.color == Combine::kModulate &&
                              (c.alpha == Combine::kModulate || c.alpha == Combine::kDiffuse);
  p.loops = PickLoops(tk, dk, bk, stage_modulate ? StageKind::kModulate : StageKind::kGeneric);
  // Without AVX2, or with SIMD turned off, the pair path cannot reach the walked loop.
  if (!UseSimd()) p.loops.walked_quad_rows = nullptr;
  p.rows = st.target->Row(0);
  p.pitch = static_cast<size_t>(st.target->pitch());
  p.bpp = static_cast<size_t>(st.target->bytes_per_pixel());
  p.cull = st.cull;
  // Requires 1555 texels into a 565 target, a non-generic blend, the modulate stage and no
  // wrapping, and also requires AVX2.
  p.sprite_quads = tk == TexKind::k1555 && dk == DstKind::k565 && bk != BlendKind::kGeneric &&
                   stage_modulate && !c.wrap && UseSimd();
  p.blend = bk == BlendKind::kAlpha;
  p.drawable = true;
  return p;
}

}  // namespace

}  // namespace raster

bool IsRenderableFormat(const PixelFormat& f) {
  return raster::KindOfTarget(f) != raster::DstKind::kUnsupported;
}
bool IsSampleableFormat(const PixelFormat& f) {
  return raster::KindOfTexture(f) != raster::TexKind::kNone;
}

void AllowRasterSimdForTesting(bool allowed) { raster::g_simd_allowed = allowed; }

uint64_t DrawTriangle(const RasterState& st, const TLVertex& a, const TLVertex& b,
                      const TLVertex& c, uint32_t flat_color) {
  const raster::Prepared p = raster::Prepare(st);
  raster::TriangleSetup ts;
  if (!p.drawable || !raster::SetUp(p, a, b, c, flat_color, &ts)) return 0;
  return p.loops.rows(ts);
}

uint64_t DrawTrianglePair(const RasterState& st, const TLVertex* const first[3],
                          const TLVertex* const second[3], uint32_t first_color,
                          uint32_t second_color) {
  const raster::Prepared p = raster::Prepare(st);
  if (!p.drawable) return 0;
  raster::TriangleSetup ta, tb;
  const bool has_a = raster::SetUp(p, *first[0], *first[1], *first[2], first_color, &ta);
  const bool has_b = raster::SetUp(p, *second[0], *second[1], *second[2], second_color, &tb);
  if (has_a && has_b && first_color == second_color) {
    // Triangles on either side of a shared edge share no pixel: the fill
    // rule gives each pixel on the edge to one of them. Their rows may then
    // be drawn together.
    const int64_t *X = ta.X, *Y = ta.Y, *U = tb.X, *V = tb.Y;
    // Counts the second triangle's vertices that equal the first triangle's vertex 1 or 2. For
    // example, second = {v2, v1, P} gives shared 2 and other 2.
    int shared = 0, other = -1;
    for (int i = 0; i < 3; ++i) {
      if ((U[i] == X[1] && V[i] == Y[1]) || (U[i] == X[2] && V[i] == Y[2])) {
        ++shared;
      } else {
        other = i;
      }
    }
    // Cross product of the edge from vertex 1 to vertex 2 with the point: positive on one side,
    // negative on the other, zero on the edge's line.
    auto side = [&](int64_t x, int64_t y) {
      return (X[2] - X[1]) * (y - Y[1]) - (Y[2] - Y[1]) * (x - X[1]);
    };
    // A zero-length shared edge has no sides, so it is left to the separate draws.
    if (shared == 2 && other >= 0 && (X[1] != X[2] || Y[1] != Y[2])) {
      const int64_t side_a = side(X[0], Y[0]), side_b = side(U[other], V[other]);
      // Strictly opposite signs only; if either far vertex lies on the edge's line, the triangles
      // are drawn one by one.
      if ((side_a > 0 && side_b < 0) || (side_a < 0 && side_b > 0)) {
#if KESTO_RASTER_X86
        // Only a fully white colour lets the sprite kernel draw without modulating.
        if (p.sprite_quads && first_color == 0xFFFFFFFFu) {
          return raster::DrawSpriteQuadAvx2(ta, tb, p.blend);
        }
        if (p.loops.walked_quad_rows) return p.loops.walked_quad_rows(ta, tb);
#endif
        // The plain quad loop buffers kQuadRows rows per triangle. For example, rows 10 to 265
        // give 255 < 256 and fit, while rows 10 to 266 do not.
        if (std::max(ta.row_last, tb.row_last) - std::min(ta.row_first, tb.row_first) <
            raster::kQuadRows) {
          return p.loops.quad_rows(ta, tb);
        }
      }
    }
  }
  // Any triangle that failed setup adds nothing.
  return (has_a ? p.loops.rows(ta) : 0) + (has_b ? p.loops.rows(tb) : 0);
}

}  // namespace platform::video3d
