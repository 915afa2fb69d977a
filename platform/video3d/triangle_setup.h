// A triangle's set-up: its corners snapped to 1/16 pixel, its edges as
// bounds stepped row by row under the top-left fill rule, and its texel
// coordinates as planes, all within the draw's clip.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/video/video_types.h"
#include "platform/video3d/d3d_types.h"
#include "platform/video3d/raster_kinds.h"

namespace platform::video3d::raster {

// floor(m / den) for m stepping by a constant per row, without dividing
// in the row loop. A stepper that never moves stands in for a missing edge.
struct Stepper {
  int64_t q = 0, r = 0, dq = 0, dr = 0, den = 1;
  void Init(int64_t m, int64_t step, int64_t divisor);
  void Fixed(int64_t value) { *this = Stepper{value, 0, 0, 0, 1}; }
  KESTO_PIXEL void Next() {
    q += dq;
    r += dr;
    const bool carry = r >= den;
    r -= carry ? den : 0;
    q += carry;
  }
};

// Everything one triangle's rows need. A triangle has one or two left edges
// (x >= bound), one or two right edges (x <= bound) and at most one
// horizontal edge, which allows a row wholly or not at all.
struct TriangleSetup {
  SpanContext c;
  uint8_t* rows;  // the target's first row
  size_t pitch, bpp;
  int64_t row_first, row_last;
  int64_t clip_left, clip_right;  // inclusive
  Stepper left[2], right[2];
  int64_t flat_k, flat_dk, flat_bias;
  int64_t s_row, t_row, dsdx_fine, dsdy_fine, dtdx_fine, dtdy_fine;
  int64_t ds, dt;
  int64_t col_first, col_last;  // no pixel lies outside these columns
  int64_t X[3], Y[3];           // the snapped corners, in the order given
};

// What every triangle of one draw shares: the clip, the span context but
// for the diffuse colour, the target's rows and the culling.
struct DrawFrame {
  video::Rect clip;
  SpanContext c;  // all but the diffuse colour
  uint8_t* rows;
  size_t pitch, bpp;
  uint32_t cull;
};

// A triangle's rows and texel planes; false when it covers no row.
bool SetUp(const DrawFrame& frame, const TLVertex& va, const TLVertex& vb, const TLVertex& vc,
           uint32_t flat_color, TriangleSetup* out);

}  // namespace platform::video3d::raster
