// The AVX2 kernels of the sprite loops: upright rows sixteen pixels at a
// time, turned and scaled rows eight texels at a time in 32-bit lanes, and
// whole quads walked with both triangles' edges in vector lanes.
#include "platform/video3d/span_sprite.h"

#if KESTO_RASTER_X86

#include <algorithm>
#include <cstddef>

#include "platform/video3d/row_walk_avx2.h"
#include "platform/video3d/span_sprite_plain.h"
#include "platform/video3d/span_sprite_sse2.h"
#include "platform/video3d/triangle_setup.h"

namespace platform::video3d::raster {

namespace {

// SpriteStore8 on sixteen pixels.
__attribute__((target("avx2"), always_inline)) inline __m256i SpriteStore16(const SpriteRule& r,
                                                                            uint8_t* dst,
                                                                            __m256i raw,
                                                                            __m256i lanes) {
  __m256i keep = lanes;
  if (r.alpha_test) keep = _mm256_and_si256(keep, _mm256_srai_epi16(raw, 15));
  if (r.key_on) {
    const __m256i keyed = _mm256_cmpeq_epi16(
        _mm256_and_si256(raw, _mm256_set1_epi16(static_cast<int16_t>(r.key_mask))),
        _mm256_set1_epi16(static_cast<int16_t>(r.key)));
    keep = _mm256_andnot_si256(keyed, keep);
  }
  const __m256i v = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(raw, _mm256_set1_epi16(0x7FE0)), 1),
                      _mm256_and_si256(_mm256_srli_epi16(raw, 4), _mm256_set1_epi16(0x20))),
      _mm256_and_si256(raw, _mm256_set1_epi16(0x1F)));
  const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_blendv_epi8(old, v, keep));
  return keep;
}

// Eight clamped texels at 16.16 coordinates S, T.
__attribute__((target("avx2"), always_inline)) inline __m128i GatherSprite8(
    const SpriteTexture& tex, __m256i S, __m256i T) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i tx = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(S, 16), zero),
                                      _mm256_set1_epi32(tex.w - 1));
  const __m256i ty = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(T, 16), zero),
                                      _mm256_set1_epi32(tex.h - 1));
  const __m256i index = _mm256_add_epi32(
      _mm256_mullo_epi32(ty, _mm256_set1_epi32(static_cast<int32_t>(tex.pitch / 2))), tx);
  // Eight loads of their own, which the processors here do faster than a
  // gather; the indices come out two at a time.
  const uint16_t* const texels = reinterpret_cast<const uint16_t*>(tex.base);
  const __m128i lo = _mm256_castsi256_si128(index), hi = _mm256_extracti128_si256(index, 1);
  const uint64_t pairs[4] = {static_cast<uint64_t>(_mm_cvtsi128_si64(lo)),
                             static_cast<uint64_t>(_mm_extract_epi64(lo, 1)),
                             static_cast<uint64_t>(_mm_cvtsi128_si64(hi)),
                             static_cast<uint64_t>(_mm_extract_epi64(hi, 1))};
  __m128i v = _mm_cvtsi32_si128(texels[static_cast<uint32_t>(pairs[0])]);
  v = _mm_insert_epi16(v, texels[pairs[0] >> 32], 1);
  v = _mm_insert_epi16(v, texels[static_cast<uint32_t>(pairs[1])], 2);
  v = _mm_insert_epi16(v, texels[pairs[1] >> 32], 3);
  v = _mm_insert_epi16(v, texels[static_cast<uint32_t>(pairs[2])], 4);
  v = _mm_insert_epi16(v, texels[pairs[2] >> 32], 5);
  v = _mm_insert_epi16(v, texels[static_cast<uint32_t>(pairs[3])], 6);
  v = _mm_insert_epi16(v, texels[pairs[3] >> 32], 7);
  return v;
}

// Whether a line's coordinates at pixels first..last (relative to its
// origin) fit 32-bit lanes with room to spare. Steps are linear, so the
// ends bound every pixel between.
inline bool FitsLanes(const TexelLine& l, int64_t first, int64_t last) {
  constexpr int64_t kLimit = int64_t{1} << 30;
  const int64_t v[4] = {l.s + l.ds * first, l.s + l.ds * last, l.t + l.dt * first,
                        l.t + l.dt * last};
  for (int64_t x : v)
    if (x >= kLimit || x <= -kLimit) return false;
  return true;
}

// Per-lane offsets k*ds, k*dt of two lines.
struct TexelRamps {
  __m256i as, at, bs, bt;
};

__attribute__((target("avx2"), always_inline)) inline TexelRamps MakeRamps(const TexelLine& a,
                                                                           const TexelLine& b) {
  const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  return TexelRamps{_mm256_mullo_epi32(k, _mm256_set1_epi32(static_cast<int32_t>(a.ds))),
                    _mm256_mullo_epi32(k, _mm256_set1_epi32(static_cast<int32_t>(a.dt))),
                    _mm256_mullo_epi32(k, _mm256_set1_epi32(static_cast<int32_t>(b.ds))),
                    _mm256_mullo_epi32(k, _mm256_set1_epi32(static_cast<int32_t>(b.dt)))};
}

// The texels of pixels i..i+7 of a run (see SpriteRowTurnedAvx2).
template <bool kPair>
__attribute__((target("avx2"), always_inline)) inline __m128i TexelsAt(const SpriteTexture& tex,
                                                                       const TexelRamps& ramps,
                                                                       const TexelLine& a,
                                                                       int split,
                                                                       const TexelLine& b, int i) {
  __m256i S = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(a.s + a.ds * i)), ramps.as);
  __m256i T = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(a.t + a.dt * i)), ramps.at);
  if (kPair) {
    const int64_t j = i - split;
    const __m256i Sb =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(b.s + b.ds * j)), ramps.bs);
    const __m256i Tb =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(b.t + b.dt * j)), ramps.bt);
    const __m256i on_a =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(split - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    S = _mm256_blendv_epi8(Sb, S, on_a);
    T = _mm256_blendv_epi8(Tb, T, on_a);
  }
  return GatherSprite8(tex, S, T);
}

// The vector loop of SpriteRowTurnedAvx2, for pixels whose coordinates fit
// 32-bit lanes. Lanes past the row may wrap around: clamping keeps their
// reads in the texture, and they are never stored.
template <bool kPair>
__attribute__((target("avx2"), always_inline)) inline uint64_t SpriteLanesAvx2(
    const SpriteRule& r, const SpriteTexture& tex, const TexelRamps& ramps, uint8_t* dst, int count,
    const TexelLine& a, int split, const TexelLine& b) {
  if (count < 8) {
    alignas(16) uint16_t texels[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(texels),
                    TexelsAt<kPair>(tex, ramps, a, split, b, 0));
    uint64_t written = 0;
    for (int i = 0; i < count; ++i) written += SpritePut(r, dst + 2 * i, texels[i]);
    return written;
  }
  const __m128i all = _mm_set1_epi16(-1);
  __m128i tally = _mm_setzero_si128();
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    tally = _mm_sub_epi16(
        tally, SpriteStore8(r, dst + 2 * i, TexelsAt<kPair>(tex, ramps, a, split, b, i), all));
  }
  if (i < count) {
    const int j = count - 8;
    tally = _mm_sub_epi16(tally,
                          SpriteStore8(r, dst + 2 * j, TexelsAt<kPair>(tex, ramps, a, split, b, j),
                                       LanesFrom(i - j)));
  }
  return SumLanes(tally);
}

// A turned or scaled sprite row with clamped addressing, eight pixels at a
// time in 32-bit lanes. Pixels before `split` follow line `a` (from pixel
// 0), the others line `b` (from pixel `split`): the two triangles of a quad.
template <bool kPair>
__attribute__((target("avx2"), always_inline)) inline uint64_t SpriteRowTurnedAvx2(
    const SpriteRule& r, const SpriteTexture& tex, uint8_t* dst, int count, const TexelLine& a,
    int split, const TexelLine& b) {
  if (!FitsLanes(a, 0, (kPair ? split : count) - 1) ||
      (kPair && !FitsLanes(b, 0, count - split - 1)) ||
      tex.pitch / 2 * static_cast<size_t>(tex.h) >= (size_t{1} << 30)) {
    if (!kPair) return SpriteRowTurned(r, tex, dst, count, a.s, a.t, a.ds, a.dt);
    return SpriteRowTurned(r, tex, dst, split, a.s, a.t, a.ds, a.dt) +
           SpriteRowTurned(r, tex, dst + 2 * split, count - split, b.s, b.t, b.ds, b.dt);
  }
  return SpriteLanesAvx2<kPair>(r, tex, MakeRamps(a, b), dst, count, a, split, b);
}

// Whether a triangle's texel coordinates fit 32-bit lanes on every row:
// a row's coordinates at its first pixel are linear in the row and the
// column, so the corners of the triangle's box bound them, and the box's
// width bounds a row's length.
inline bool BoxFitsLanes(const TriangleSetup& ts) {
  constexpr int64_t kLimit = int64_t{1} << 30;
  const int64_t rows = ts.row_last - ts.row_first,
                cols[2] = {ts.col_first - ts.clip_left, ts.col_last - ts.clip_left};
  if (cols[1] < cols[0]) return true;  // no pixels
  int64_t extent = 0;
  for (const int64_t col : cols) {
    for (const int64_t row : {int64_t{0}, rows}) {
      const int64_t s = (ts.s_row + ts.dsdy_fine * row + ts.dsdx_fine * col) >> 16;
      const int64_t t = (ts.t_row + ts.dtdy_fine * row + ts.dtdx_fine * col) >> 16;
      extent = std::max({extent, s, -s, t, -t});
    }
  }
  const int64_t step = std::max({ts.ds, -ts.ds, ts.dt, -ts.dt}), widest = cols[1] - cols[0];
  return extent < kLimit && step < kLimit && widest < kLimit && extent + step * widest < kLimit;
}

// SpriteLanesAvx2 for a run whose coordinates fit, adding the lanes written
// to `tally`, or returning them where the run has no room around it. A run
// shorter than eight pixels is stored as one vector over the pixels after
// it, or before it, where the row [row_begin, row_end) holds them: those
// pixels are written back as they were.
template <bool kPair>
__attribute__((target("avx2"), always_inline)) inline uint64_t SpriteLanesTally(
    const SpriteRule& r, const SpriteTexture& tex, const TexelRamps& ramps, uint8_t* dst, int count,
    const TexelLine& a, int split, const TexelLine& b, const uint8_t* row_begin,
    const uint8_t* row_end, __m128i* tally) {
  const __m128i k = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  if (row_end - dst >= 2 * static_cast<ptrdiff_t>(count) + 14) {
    // Whole vectors from the run's start, the last one's lanes past the run
    // left as they were: the coordinates step by eight pixels per vector.
    __m256i S = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(a.s)), ramps.as);
    __m256i T = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(a.t)), ramps.at);
    const __m256i dS = _mm256_set1_epi32(static_cast<int32_t>(a.ds * 8));
    const __m256i dT = _mm256_set1_epi32(static_cast<int32_t>(a.dt * 8));
    __m256i Sb = S, Tb = T, dSb = dS, dTb = dT;
    if (kPair) {
      Sb = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(b.s - b.ds * split)), ramps.bs);
      Tb = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(b.t - b.dt * split)), ramps.bt);
      dSb = _mm256_set1_epi32(static_cast<int32_t>(b.ds * 8));
      dTb = _mm256_set1_epi32(static_cast<int32_t>(b.dt * 8));
    }
    const __m256i k32 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i k16 = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // The texels of the next eight pixels, i..i+7.
    auto texels = [&](int i) __attribute__((target("avx2"), always_inline)) {
      __m256i s = S, t = T;
      if (kPair) {
        const __m256i on_a = _mm256_cmpgt_epi32(_mm256_set1_epi32(split - i), k32);
        s = _mm256_blendv_epi8(Sb, S, on_a);
        t = _mm256_blendv_epi8(Tb, T, on_a);
        Sb = _mm256_add_epi32(Sb, dSb);
        Tb = _mm256_add_epi32(Tb, dTb);
      }
      S = _mm256_add_epi32(S, dS);
      T = _mm256_add_epi32(T, dT);
      return GatherSprite8(tex, s, t);
    };
    __m256i sum = _mm256_castsi128_si256(*tally);
    sum = _mm256_inserti128_si256(sum, _mm_setzero_si128(), 1);
    int i = 0;
    for (; i + 8 < count; i += 16) {
      const __m128i lo = texels(i);
      const __m128i hi = texels(i + 8);
      const __m256i lanes =
          _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<int16_t>(std::min(count - i, 16))), k16);
      sum = _mm256_sub_epi16(
          sum, SpriteStore16(r, dst + 2 * i,
                             _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), lanes));
    }
    __m128i half = _mm_add_epi16(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    if (i < count) {
      const __m128i lanes = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<int16_t>(count - i)), k);
      half = _mm_sub_epi16(half, SpriteStore8(r, dst + 2 * i, texels(i), lanes));
    }
    *tally = half;
    return 0;
  }
  if (count < 8) {
    if (row_end - dst >= 16) {
      const __m128i lanes = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<int16_t>(count)), k);
      *tally = _mm_sub_epi16(
          *tally, SpriteStore8(r, dst, TexelsAt<kPair>(tex, ramps, a, split, b, 0), lanes));
      return 0;
    }
    const int j = count - 8;
    if (dst - row_begin >= -2 * j) {
      *tally = _mm_sub_epi16(
          *tally,
          SpriteStore8(r, dst + 2 * j, TexelsAt<kPair>(tex, ramps, a, split, b, j), LanesFrom(-j)));
      return 0;
    }
  }
  // No room: overlapping vectors within the run, counted on their own.
  return SpriteLanesAvx2<kPair>(r, tex, ramps, dst, count, a, split, b);
}

}  // namespace

// An upright sprite row of sixteen pixels or more, sixteen at a time.
__attribute__((target("avx2"))) uint64_t SpriteRowUprightAvx2(const SpriteRule& r,
                                                              const uint8_t* texels, uint8_t* dst,
                                                              int count) {
  const __m256i all = _mm256_set1_epi16(-1);
  __m256i tally = _mm256_setzero_si256();
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + 2 * i));
    tally = _mm256_sub_epi16(tally, SpriteStore16(r, dst + 2 * i, raw, all));
  }
  if (i < count) {
    const int j = count - 16;
    const __m256i from = _mm256_set1_epi16(static_cast<int16_t>(i - j - 1));
    const __m256i lanes = _mm256_cmpgt_epi16(
        _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), from);
    const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + 2 * j));
    tally = _mm256_sub_epi16(tally, SpriteStore16(r, dst + 2 * j, raw, lanes));
  }
  return SumLanes(_mm_add_epi16(_mm256_castsi256_si128(tally), _mm256_extracti128_si256(tally, 1)));
}

__attribute__((target("avx2"))) uint64_t SpriteRunAvx2(const SpriteRule& r,
                                                       const SpriteTexture& tex, uint8_t* dst,
                                                       int count, const TexelLine& a) {
  return SpriteRowTurnedAvx2<false>(r, tex, dst, count, a, count, a);
}

__attribute__((target("avx2"))) uint64_t SpriteRunPairAvx2(const SpriteRule& r,
                                                           const SpriteTexture& tex, uint8_t* dst,
                                                           int count, const TexelLine& a, int split,
                                                           const TexelLine& b) {
  return SpriteRowTurnedAvx2<true>(r, tex, dst, count, a, split, b);
}

// Sprite quads of any height (see DrawQuadRows and SpriteRowTurnedAvx2). A
// turned row is one run of lanes, the pixels left of the shared edge
// following one triangle's texel line and those right of it the other's;
// an upright row is copied from its texture row.
__attribute__((target("avx2"))) uint64_t DrawSpriteQuadAvx2(const TriangleSetup& ta,
                                                            const TriangleSetup& tb, bool blend) {
  const SpanContext& c = ta.c;
  const SpriteRule rule{c.key_on, static_cast<uint16_t>(c.key), static_cast<uint16_t>(c.key_mask),
                        blend && c.alpha == Combine::kModulate};
  const SpriteTexture tex{c.tex_base, static_cast<size_t>(c.tex_pitch), c.tex_w, c.tex_h, false};
  const TexelLine steps_a{0, 0, ta.ds, ta.dt}, steps_b{0, 0, tb.ds, tb.dt};
  const TexelRamps ramps = MakeRamps(steps_a, steps_b);
  const TexelRamps swapped{ramps.bs, ramps.bt, ramps.as, ramps.at};
  const bool index_fits = tex.pitch / 2 * static_cast<size_t>(tex.h) < (size_t{1} << 30);
  // When every row fits 32-bit lanes, no row needs checking on its own.
  const bool all_fit = index_fits && BoxFitsLanes(ta) && BoxFitsLanes(tb);
  const bool upright = ta.ds == 65536 && ta.dt == 0 && tb.ds == 65536 && tb.dt == 0;
  const size_t pitch = ta.pitch;
  uint8_t* const rows = ta.rows;
  uint64_t written = 0;
  // Written lanes, counted in 16-bit lanes and added up before any could
  // pass 65535 (one vector adds at most one to each lane).
  __m128i tally = _mm_setzero_si128();
  int64_t pending = 0;
  WalkQuadRowsAvx2(
      ta, tb, [&](const QuadRow& q) __attribute__((target("avx2"), always_inline)) {
        const bool has_a = q.has_a, has_b = q.has_b;
        const int64_t al = q.al, ar = q.ar, bl = q.bl, br = q.br;
        const TexelLine &la = q.la, &lb = q.lb;
        uint8_t* const row = rows + static_cast<size_t>(q.y) * pitch;
        const uint8_t* const row_end = row + pitch;
        const int count_a = has_a ? static_cast<int>(ar - al + 1) : 0;
        const int count_b = has_b ? static_cast<int>(br - bl + 1) : 0;
        if (upright) {
          // Texels straight from a texture row, where the row's runs take them
          // from inside the texture: as one copy where the second run's texels
          // continue the first's.
          const auto inside = [&](const TexelLine& l, int count) {
            const int64_t u = l.s >> 16, v = l.t >> 16;
            return u >= 0 && u + count - 1 <= tex.w - 1 && v >= 0 && v <= tex.h - 1;
          };
          const auto copy = [&](const TexelLine& l, int64_t left, int count) {
            return SpriteRowUpright(rule,
                                    tex.base + static_cast<size_t>(l.t >> 16) * tex.pitch +
                                        static_cast<size_t>(l.s >> 16) * 2,
                                    row + 2 * left, count);
          };
          const bool a_left = has_a && has_b && ar + 1 == bl,
                     b_left = has_a && has_b && br + 1 == al;
          if (a_left || b_left) {
            const TexelLine& l = a_left ? la : lb;
            const TexelLine& r = a_left ? lb : la;
            const int count_l = a_left ? count_a : count_b;
            if ((r.t >> 16) == (l.t >> 16) && (r.s >> 16) == (l.s >> 16) + count_l &&
                inside(l, count_a + count_b)) {
              written += copy(l, a_left ? al : bl, count_a + count_b);
              return;
            }
          }
          if ((!has_a || inside(la, count_a)) && (!has_b || inside(lb, count_b))) {
            if (has_a) written += copy(la, al, count_a);
            if (has_b) written += copy(lb, bl, count_b);
            return;
          }
        }
        pending += count_a + count_b;
        const bool fits = all_fit || (index_fits && (!has_a || FitsLanes(la, 0, count_a - 1)) &&
                                      (!has_b || FitsLanes(lb, 0, count_b - 1)));
        if (!fits) {
          if (has_a)
            written += SpriteRowTurned(rule, tex, row + 2 * al, count_a, la.s, la.t, la.ds, la.dt);
          if (has_b)
            written += SpriteRowTurned(rule, tex, row + 2 * bl, count_b, lb.s, lb.t, lb.ds, lb.dt);
        } else if (has_a && has_b && br + 1 == al) {
          // The second triangle's span on the left: swap the planes' lanes.
          written += SpriteLanesTally<true>(rule, tex, swapped, row + 2 * bl, count_a + count_b, lb,
                                            count_b, la, row, row_end, &tally);
        } else if (has_a && has_b && ar + 1 == bl) {
          written += SpriteLanesTally<true>(rule, tex, ramps, row + 2 * al, count_a + count_b, la,
                                            count_a, lb, row, row_end, &tally);
        } else {
          if (has_a) {
            written += SpriteLanesTally<false>(rule, tex, ramps, row + 2 * al, count_a, la, count_a,
                                               la, row, row_end, &tally);
          }
          if (has_b) {
            written += SpriteLanesTally<false>(rule, tex, swapped, row + 2 * bl, count_b, lb,
                                               count_b, lb, row, row_end, &tally);
          }
        }
        if (pending >= 16384) {
          written += SumLanes(tally);
          tally = _mm_setzero_si128();
          pending = 0;
        }
      });
  return written + SumLanes(tally);
}

}  // namespace platform::video3d::raster

#endif
