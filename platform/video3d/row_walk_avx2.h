// Both triangles of a quad walked row by row together, with their edge
// steppers in AVX2 lanes, for quads of any height.
#pragma once

#include "platform/video3d/raster_simd.h"

#if KESTO_RASTER_X86

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/video3d/raster_kinds.h"
#include "platform/video3d/row_walk.h"
#include "platform/video3d/span_loops.h"
#include "platform/video3d/triangle_setup.h"

namespace platform::video3d::raster {
namespace {  // local to each including file (see raster_kinds.h)

// The edge steppers of both triangles of a quad in vector lanes, so that
// a row's bounds take a few vector steps. Lanes 0 and 1 are the first
// triangle's two steppers, lanes 2 and 3 the second's; each triangle's
// steppers stand still until its first row.
struct QuadSteppers {
  __m256i q, r, dq, dr, den, den_less;  // den_less: den - 1

  __attribute__((target("avx2"), always_inline)) inline QuadSteppers(const Stepper* a,
                                                                     const Stepper* b) {
    q = _mm256_setr_epi64x(a[0].q, a[1].q, b[0].q, b[1].q);
    r = _mm256_setr_epi64x(a[0].r, a[1].r, b[0].r, b[1].r);
    dq = _mm256_setr_epi64x(a[0].dq, a[1].dq, b[0].dq, b[1].dq);
    dr = _mm256_setr_epi64x(a[0].dr, a[1].dr, b[0].dr, b[1].dr);
    den = _mm256_setr_epi64x(a[0].den, a[1].den, b[0].den, b[1].den);
    den_less = _mm256_sub_epi64(den, _mm256_set1_epi64x(1));
  }
  // Stepper::Next in the lanes of `moving` (all ones or zero per lane).
  __attribute__((target("avx2"), always_inline)) inline void Next(__m256i moving) {
    r = _mm256_add_epi64(r, _mm256_and_si256(dr, moving));
    const __m256i carry = _mm256_cmpgt_epi64(r, den_less);
    r = _mm256_sub_epi64(r, _mm256_and_si256(den, carry));
    q = _mm256_sub_epi64(_mm256_add_epi64(q, _mm256_and_si256(dq, moving)), carry);
  }
};

__attribute__((target("avx2"), always_inline)) inline __m256i Max64(__m256i a, __m256i b) {
  return _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi64(b, a));
}
__attribute__((target("avx2"), always_inline)) inline __m256i Min64(__m256i a, __m256i b) {
  return _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi64(a, b));
}

// One row of a quad: each triangle's run [left, right] on it, where it has
// one, and the run's texel line from its first pixel.
struct QuadRow {
  int64_t y;
  bool has_a, has_b;
  int64_t al, ar, bl, br;
  TexelLine la, lb;
};

// Walks both triangles of a quad row by row together, calling `row(q)` for
// each row where either has pixels. The edge steppers are held in vector
// lanes, so that a row's bounds take a few vector steps.
template <class RowFn>
__attribute__((target("avx2"), always_inline)) inline void WalkQuadRowsAvx2(const TriangleSetup& ta,
                                                                            const TriangleSetup& tb,
                                                                            RowFn&& row) {
  const int64_t first = std::min(ta.row_first, tb.row_first);
  const int64_t last = std::max(ta.row_last, tb.row_last);
  QuadSteppers lefts(ta.left, tb.left), rights(ta.right, tb.right);
  const __m256i clip_left = _mm256_set1_epi64x(ta.clip_left);
  const __m256i clip_right = _mm256_set1_epi64x(ta.clip_right);
  const __m256i before_first =
      _mm256_setr_epi64x(ta.row_first - 1, ta.row_first - 1, tb.row_first - 1, tb.row_first - 1);
  const int64_t a_first = ta.row_first, a_last = ta.row_last;
  const int64_t b_first = tb.row_first, b_last = tb.row_last;
  RowLines row_a(ta, first), row_b(tb, first);
  QuadRow q{
      0, false, false, 0, 0, 0, 0, TexelLine{0, 0, ta.ds, ta.dt}, TexelLine{0, 0, tb.ds, tb.dt}};
  for (int64_t y = first; y <= last; ++y) {
    // Each triangle's bounds on this row: the larger left and the smaller
    // right of its pair of lanes, within the clip.
    const __m256i l = Max64(Max64(lefts.q, _mm256_permute4x64_epi64(lefts.q, 0xB1)), clip_left);
    const __m256i r = Min64(Min64(rights.q, _mm256_permute4x64_epi64(rights.q, 0xB1)), clip_right);
    const __m256i moving = _mm256_cmpgt_epi64(_mm256_set1_epi64x(y), before_first);
    lefts.Next(moving);
    rights.Next(moving);
    const __m256i bounds = _mm256_unpacklo_epi64(l, r);  // a.left, a.right, b.left, b.right
    const __m128i bounds_b = _mm256_extracti128_si256(bounds, 1);
    q.y = y;
    q.al = _mm_cvtsi128_si64(_mm256_castsi256_si128(bounds));
    q.ar = _mm_extract_epi64(_mm256_castsi256_si128(bounds), 1);
    q.bl = _mm_cvtsi128_si64(bounds_b), q.br = _mm_extract_epi64(bounds_b, 1);
    q.has_a = y >= a_first && y <= a_last && q.al <= q.ar && row_a.flat >= row_a.flat_bias;
    q.has_b = y >= b_first && y <= b_last && q.bl <= q.br && row_b.flat >= row_b.flat_bias;
    const RowLines lines_a = row_a, lines_b = row_b;
    row_a.Next();
    row_b.Next();
    if (!q.has_a && !q.has_b) continue;
    if (q.has_a) lines_a.At(q.al, &q.la);
    if (q.has_b) lines_b.At(q.bl, &q.lb);
    row(q);
  }
}

// DrawQuadRows with both triangles walked together, and no limit on the
// quad's height.
template <TexKind T, DstKind D, BlendKind B, StageKind S>
__attribute__((target("avx2"))) uint64_t DrawQuadRowsAvx2(const TriangleSetup& ta,
                                                          const TriangleSetup& tb) {
  const SpanContext c = ta.c;
  constexpr size_t kBytes = D == DstKind::k8888 ? 4 : 2;
  uint8_t* const rows = ta.rows;
  const size_t pitch = ta.pitch;
  uint64_t written = 0;
  WalkQuadRowsAvx2(
      ta, tb, [&](const QuadRow& q) __attribute__((target("avx2"), always_inline)) {
        uint8_t* const row = rows + static_cast<size_t>(q.y) * pitch;
        const int count_a = static_cast<int>(q.ar - q.al + 1),
                  count_b = static_cast<int>(q.br - q.bl + 1);
        const bool a_left = q.has_a && q.has_b && q.ar + 1 == q.bl;
        const bool b_left = q.has_a && q.has_b && q.br + 1 == q.al;
        if (a_left) {
          written += DrawSpanPair<T, D, B, S>(c, row + static_cast<size_t>(q.al) * kBytes, count_a,
                                              q.la, count_b, q.lb);
        } else if (b_left) {
          written += DrawSpanPair<T, D, B, S>(c, row + static_cast<size_t>(q.bl) * kBytes, count_b,
                                              q.lb, count_a, q.la);
        } else {
          if (q.has_a) {
            written += DrawSpan<T, D, B, S>(c, row + static_cast<size_t>(q.al) * kBytes, count_a,
                                            q.la.s, q.la.t, q.la.ds, q.la.dt);
          }
          if (q.has_b) {
            written += DrawSpan<T, D, B, S>(c, row + static_cast<size_t>(q.bl) * kBytes, count_b,
                                            q.lb.s, q.lb.t, q.lb.ds, q.lb.dt);
          }
        }
      });
  return written;
}

}  // namespace

}  // namespace platform::video3d::raster

#endif
