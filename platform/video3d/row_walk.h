// Walking a triangle's rows: each row's first and last pixel from the edge
// steppers, and its texel line at the first; and the row loops that draw a
// triangle, or both triangles of a short quad, a span at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/video3d/raster_kinds.h"
#include "platform/video3d/span_loops.h"
#include "platform/video3d/triangle_setup.h"

namespace platform::video3d::raster {
namespace {  // local to each including file (see raster_kinds.h)

// A triangle's flat edge and texel lines at the clip's left edge, row by
// row from a given row, in locals that the pixel stores cannot make stale.
struct RowLines {
  int64_t flat, flat_dk, flat_bias;
  int64_t s, t, dsdy, dtdy, dsdx, dtdx, clip_left;
  RowLines(const TriangleSetup& ts, int64_t y)
      : flat(ts.flat_k + ts.flat_dk * (y - ts.row_first)),
        flat_dk(ts.flat_dk),
        flat_bias(ts.flat_bias),
        s(ts.s_row + ts.dsdy_fine * (y - ts.row_first)),
        t(ts.t_row + ts.dtdy_fine * (y - ts.row_first)),
        dsdy(ts.dsdy_fine),
        dtdy(ts.dtdy_fine),
        dsdx(ts.dsdx_fine),
        dtdx(ts.dtdx_fine),
        clip_left(ts.clip_left) {}
  KESTO_PIXEL void Next() {
    flat += flat_dk;
    s += dsdy;
    t += dtdy;
  }
  // The row's texel coordinates at pixel `left` (16.16).
  KESTO_PIXEL void At(int64_t left, TexelLine* line) const {
    line->s = (s + dsdx * (left - clip_left)) >> 16;
    line->t = (t + dtdx * (left - clip_left)) >> 16;
  }
};

// A triangle's rows one after the other: its bounds and texel line at
// each row, from the steppers set up for its first row.
struct RowWalker {
  Stepper l0, l1, r0, r1;
  RowLines lines;
  int64_t clip_right;
  explicit KESTO_PIXEL RowWalker(const TriangleSetup& ts)
      : l0(ts.left[0]),
        l1(ts.left[1]),
        r0(ts.right[0]),
        r1(ts.right[1]),
        lines(ts, ts.row_first),
        clip_right(ts.clip_right) {}
  // The current row's pixels [*left, *right] and its texel coordinates at
  // *left (16.16); false when the row has none. Moves to the next row.
  KESTO_PIXEL bool Next(int64_t* left, int64_t* right, TexelLine* line) {
    const int64_t l = std::max({lines.clip_left, l0.q, l1.q});
    const int64_t r = std::min({clip_right, r0.q, r1.q});
    const bool open = lines.flat >= lines.flat_bias;
    const RowLines here = lines;
    l0.Next();
    l1.Next();
    r0.Next();
    r1.Next();
    lines.Next();
    if (!open || l > r) return false;
    *left = l, *right = r;
    here.At(l, line);
    return true;
  }
};

// Walks a triangle's rows, calling `row(y, left, right, line)` for each row
// with pixels (`line` at the row's first pixel).
template <class RowFn>
KESTO_PIXEL void WalkRows(const TriangleSetup& ts, RowFn&& row) {
  RowWalker w(ts);
  TexelLine line{0, 0, ts.ds, ts.dt};
  for (int64_t y = ts.row_first; y <= ts.row_last; ++y) {
    int64_t left, right;
    if (w.Next(&left, &right, &line)) row(y, left, right, line);
  }
}

template <TexKind T, DstKind D, BlendKind B, StageKind S>
uint64_t DrawRows(const TriangleSetup& ts) {
  const SpanContext c = ts.c;
  uint8_t* const rows = ts.rows;
  const size_t pitch = ts.pitch, bpp = ts.bpp;
  uint64_t written = 0;
  WalkRows(
      ts, [&](int64_t y, int64_t left, int64_t right, const TexelLine& l)
              __attribute__((always_inline)) {
                written += DrawSpan<T, D, B, S>(
                    c, rows + static_cast<size_t>(y) * pitch + static_cast<size_t>(left) * bpp,
                    static_cast<int>(right - left + 1), l.s, l.t, l.ds, l.dt);
              });
  return written;
}

// The pixels of one row of a triangle; right < left when it has none.
struct RowSpan {
  int32_t left, right;
  TexelLine line;
};

// Quads this many rows tall or less are drawn row by row for both
// triangles at once.
constexpr int64_t kQuadRows = 256;

// Both triangles of a quad that do not overlap and share their state and
// colour: each row's two spans are found as each triangle alone would find
// them, and drawn as one row where they meet.
template <TexKind T, DstKind D, BlendKind B, StageKind S>
uint64_t DrawQuadRows(const TriangleSetup& ta, const TriangleSetup& tb) {
  RowSpan spans[2][kQuadRows];
  const TriangleSetup* tri[2] = {&ta, &tb};
  const int64_t first = std::min(ta.row_first, tb.row_first);
  const int64_t last = std::max(ta.row_last, tb.row_last);
  for (int k = 0; k < 2; ++k) {
    RowSpan* out = spans[k];
    const int64_t base = first;
    for (int64_t y = first; y <= last; ++y) out[y - base].left = 1, out[y - base].right = 0;
    WalkRows(
        *tri[k], [&](int64_t y, int64_t left, int64_t right,
                     const TexelLine& l) __attribute__((always_inline)) {
          out[y - base] = RowSpan{static_cast<int32_t>(left), static_cast<int32_t>(right), l};
        });
  }
  const SpanContext c = ta.c;
  constexpr size_t kBytes = D == DstKind::k8888 ? 4 : 2;
  const size_t pitch = ta.pitch;
  uint64_t written = 0;
  for (int64_t y = first; y <= last; ++y) {
    const RowSpan& a = spans[0][y - first];
    const RowSpan& b = spans[1][y - first];
    uint8_t* const row = ta.rows + static_cast<size_t>(y) * pitch;
    const bool has_a = a.left <= a.right, has_b = b.left <= b.right;
    if (has_a && has_b && (a.right + 1 == b.left || b.right + 1 == a.left)) {
      const RowSpan& l = a.right + 1 == b.left ? a : b;
      const RowSpan& r = a.right + 1 == b.left ? b : a;
      written +=
          DrawSpanPair<T, D, B, S>(c, row + static_cast<size_t>(l.left) * kBytes,
                                   l.right - l.left + 1, l.line, r.right - r.left + 1, r.line);
      continue;
    }
    for (const RowSpan* p : {&a, &b}) {
      if (p->left > p->right) continue;
      written += DrawSpan<T, D, B, S>(c, row + static_cast<size_t>(p->left) * kBytes,
                                      p->right - p->left + 1, p->line.s, p->line.t, p->line.ds,
                                      p->line.dt);
    }
  }
  return written;
}

}  // namespace

}  // namespace platform::video3d::raster
