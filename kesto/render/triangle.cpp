// The four-corner draw as two textured triangles, their set-up in 14.18
// fixed point and the row walk that fills them.
#include "render/triangle.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "core/text_helpers.h"
#include "graphics/device3d_services.h"
#include "graphics/draw_state.h"
#include "graphics/graphic_table.h"
#include "graphics/screen.h"
#include "graphics/software_draw_services.h"
#include "render/render_frame.h"
#include "render/texel_rules.h"

using platform::video::Rect;
using platform::video::Surface;
namespace pv = platform::video;

namespace render {

namespace {

// Each coordinate and size is checked against this range before it is scaled by kFixOne in 32
// bits.
bool InFixRange(int32_t v) { return v >= kFixMin && v <= kFixMax; }

// The single or two-segment edges of one side.
void SetSegment(EdgeSegment* s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Keeps the start point and the height in 14.18 units. The end x is given to FinishSegment
  // separately, and step stays 0 until then.
  s->x = x0;
  s->y = y0;
  (void)x1;
  s->dy = int64_t{y1} - y0;
  s->step = 0;
}

// Turns the height into whole rows and the x step per row. From x 10.5 to 20.5 over 5 rows, the
// step is 2 pixels in 14.18. A segment less than one row high gives false, and the whole setup
// fails.
bool FinishSegment(EdgeSegment* s, int32_t end_x) {
  const int64_t rows = s->dy / kFixOne;
  if (rows == 0) return false;
  s->step = (int64_t{end_x} - s->x) / rows;
  return true;
}

// The shared inputs of a row fill. Write and read use the same coordinates, read being either the
// destination or its work copy. texels starts at the part's first texel, and w and h bound the
// texel positions.
struct Walk {
  Rect clip;
  int bpp;
  uint8_t* write;
  int write_pitch;
  const uint8_t* read;
  int read_pitch;
  const uint8_t* texels;
  int texel_pitch;
  const uint8_t* alpha;
  int alpha_pitch;
  uint32_t w, h;
  uint32_t key;
};

// Every row of the triangle; `row(x, n, y, u, v)` draws n pixels from x.
template <class Row>
void WalkRows(const TriangleEdges& e, const Rect& clip, Row&& row) {
  // Each side has two segment slots, and start names the slot it begins in. A side with a middle
  // corner starts in slot 0; a single-edge side starts in slot 1.
  int side_seg[2] = {e.start[0], e.start[1]};
  int64_t x[2], step[2];
  int32_t rows[2];
  for (int s = 0; s < 2; ++s) {
    const EdgeSegment& g = e.seg[s][side_seg[s]];
    x[s] = g.x;
    step[s] = g.step;
    rows[s] = static_cast<int32_t>(g.dy / kFixOne);
  }
  // Rows count from the top of the left side's first segment.
  int32_t y = e.seg[0][side_seg[0]].y / kFixOne;
  for (;;) {
    const int64_t xi = x[0] / kFixOne;
    // Both edges are cut to whole pixels and the span includes both ends, so edges at 3.9 and 7.2
    // cover pixels 3..7, five pixels.
    const int64_t count = x[1] / kFixOne - xi;
    if (y >= clip.top && y < clip.bottom) {
      int64_t first = xi, n = count + 1;
      // The span is trimmed at the left clip, then at the right. A row wholly outside draws
      // nothing but still moves the edges on.
      if (first < clip.left) {
        n -= clip.left - first;
        first = clip.left;
      }
      if (first < clip.right && n >= 1) {
        n = std::min<int64_t>(n, clip.right - first);
        const int32_t fx = static_cast<int32_t>(first);
        // 32-bit arithmetic that wraps, from the reference corner every row.
        const uint32_t u = static_cast<uint32_t>(e.u_ref) +
                           static_cast<uint32_t>(y - e.y_ref) * static_cast<uint32_t>(e.du_dy) +
                           static_cast<uint32_t>(fx - e.x_ref) * static_cast<uint32_t>(e.du_dx);
        const uint32_t v = static_cast<uint32_t>(e.v_ref) +
                           static_cast<uint32_t>(y - e.y_ref) * static_cast<uint32_t>(e.dv_dy) +
                           static_cast<uint32_t>(fx - e.x_ref) * static_cast<uint32_t>(e.dv_dx);
        // u and v are worked out afresh from the reference corner on every row, so gradient
        // rounding does not build up down the triangle.
        row(fx, static_cast<int>(n), y, u, v);
      }
    }
    // Both edges move down one row. A side whose segment runs out switches to slot 1, and the walk
    // ends when either side finishes slot 1. When the left side switches, y is reset to the new
    // segment's top.
    x[0] += step[0];
    x[1] += step[1];
    ++y;
    --rows[0];
    --rows[1];
    for (int s = 0; s < 2; ++s) {
      if (rows[s] > 0) continue;
      if (side_seg[s] == 1) return;
      side_seg[s] = 1;
      const EdgeSegment& g = e.seg[s][1];
      x[s] = g.x;
      step[s] = g.step;
      rows[s] = static_cast<int32_t>(g.dy / kFixOne);
      if (s == 0) y = g.y / kFixOne;
    }
  }
}

// Px is the pixel type, and Keyed and Alpha build the key and alpha tests in or out. op mixes the
// source texel, the old pixel and the alpha into the written value.
template <class Px, bool Keyed, bool Alpha, class Op>
void FillTriangle(const TriangleEdges& e, const Walk& k, Op op) {
  const int32_t du = e.du_dx, dv = e.dv_dx;
  WalkRows(e, k.clip, [&](int32_t x, int n, int32_t y, uint32_t u, uint32_t v) {
    Px* o = reinterpret_cast<Px*>(k.write + static_cast<ptrdiff_t>(y) * k.write_pitch) + x;
    const Px* r =
        reinterpret_cast<const Px*>(k.read + static_cast<ptrdiff_t>(y) * k.read_pitch) + x;
    // u and v advance before any test, so a skipped pixel still moves the texture position on.
    for (int i = 0; i < n; ++i) {
      // Arithmetic shift, then an unsigned bound: negative positions are outside.
      const uint32_t tu = static_cast<uint32_t>(static_cast<int32_t>(u) >> kFixShift);
      const uint32_t tv = static_cast<uint32_t>(static_cast<int32_t>(v) >> kFixShift);
      u += static_cast<uint32_t>(du);
      v += static_cast<uint32_t>(dv);
      // Texels outside w by h, keyed texels and texels with alpha 0 leave the destination pixel as
      // it was. Without alpha, op always gets 255.
      if (tu >= k.w || tv >= k.h) continue;
      const uint32_t s = reinterpret_cast<const Px*>(k.texels + static_cast<size_t>(tv) * k.texel_pitch)[tu];
      if (Keyed && s == k.key) continue;
      uint32_t a = 255;
      if constexpr (Alpha) {
        a = k.alpha[static_cast<size_t>(tv) * k.alpha_pitch + tu];
        if (a == 0) continue;
      }
      o[i] = static_cast<Px>(op(s, static_cast<uint32_t>(r[i]), a));
    }
  });
}

// Fills one triangle inside clip, where write and read are already offset so that (x, y) indexes
// them directly. Returns -1 only for a missing device object, a graphic with no part, or a failed
// setup.
int RasterizeWithin(const TriangleVertex* v, const GraphicRecord* graphic, int transparent,
                    uint8_t* write, int write_pitch, const uint8_t* texels, int texel_pitch,
                    const uint8_t* read, int read_pitch, const Rect& clip) {
  if (!GetDirectDrawObject()) return -1;
  SourcePart sp;
  if (!FindGraphicPart(graphic, &sp)) return -1;
  const ScreenInfo screen = CurrentScreen();
  const DrawState& st = GetDrawState();
  TriangleEdges e;
  if (SetupTriangleEdges(v, &e) != 0) {
    SyncRenderStatesStub();
    return -1;
  }
  Walk k;
  k.clip = clip;
  k.bpp = screen.bits / 8;
  k.write = write;
  k.write_pitch = write_pitch;
  k.read = read;
  k.read_pitch = read_pitch;
  k.texels = texels;
  k.texel_pitch = texel_pitch;
  const bool alpha = sp.has_alpha();
  if (alpha) {
    k.alpha = sp.record->alpha_buffer +
              static_cast<size_t>(sp.part->surface_y) * sp.record->alpha_pitch +
              sp.part->surface_x;
    k.alpha_pitch = static_cast<int>(sp.record->alpha_pitch);
  }
  // Texels beyond the part are never read.
  k.w = std::min<uint32_t>(graphic->width, sp.part->width);
  k.h = std::min<uint32_t>(graphic->height, sp.part->height);
  k.key = ColorKeyOf(*sp.record, screen.bits);
  TexelChoice c;
  c.mode = st.blend_mode;
  c.param = st.blend_param;
  c.brightness = st.brightness;
  c.alpha = alpha;
  c.transparent = transparent;
  c.key = k.key;
  // The chooser passes the key and alpha choices as compile-time constants and a pixel value whose
  // type becomes Px, so each combination gets its own FillTriangle.
  ChooseTexelRule(Mapper::kTriangle, screen.bits, screen.layout, c,
                  [&](auto keyed, auto alpha_read, auto px, auto op) {
                    FillTriangle<decltype(px), decltype(keyed)::value,
                                 decltype(alpha_read)::value>(e, k, op);
                  });
  SyncRenderStatesStub();
  return 0;
}

}  // namespace

// Fills in the gradients, the reference corner and the edges and returns 0. Returns -1 for an
// out-of-range vertex, three corners on one line, or a segment less than one row high.
int SetupTriangleEdges(const TriangleVertex* v, TriangleEdges* out) {
  for (int i = 0; i < 3; ++i) {
    if (!InFixRange(v[i].x) || !InFixRange(v[i].y) || !InFixRange(v[i].u) ||
        !InFixRange(v[i].v)) {
      return -1;
    }
  }
  int32_t X[3], Y[3], U[3], V[3];
  for (int i = 0; i < 3; ++i) {
    // Positions go to pixel centres and texture coordinates to texel corners. The added half
    // cancels in every position difference.
    X[i] = v[i].x * kFixOne + kFixOne / 2;
    Y[i] = v[i].y * kFixOne + kFixOne / 2;
    U[i] = v[i].u * kFixOne;
    V[i] = v[i].v * kFixOne;
  }
  // A0: the smallest X, the lowest index among equals.
  int a0 = 0;
  for (int i = 1; i < 3; ++i)
    if (X[i] < X[a0]) a0 = i;
  // a1 and a2 are the other two indices in order: a0=2 gives a1=0 and a2=1.
  const int a1 = a0 == 0 ? 1 : 0;
  const int a2 = 3 - a0 - a1;
  auto whole = [](int32_t a, int32_t b) {
    return static_cast<int32_t>((int64_t{a} - b) / kFixOne);
  };
  const int32_t dx01 = whole(X[a1], X[a0]), dx02 = whole(X[a2], X[a0]);
  const int32_t dy01 = whole(Y[a1], Y[a0]), dy02 = whole(Y[a2], Y[a0]);
  const int32_t du01 = whole(U[a1], U[a0]), du02 = whole(U[a2], U[a0]);
  const int32_t dv01 = whole(V[a1], V[a0]), dv02 = whole(V[a2], V[a0]);
  // det is twice the signed area in pixels. Zero means the corners lie on one line.
  const int32_t det = dx02 * dy01 - dy02 * dx01;
  if (det == 0) return -1;
  // Numerators in 64 bits, the gradients in double precision.
  auto gradient = [det](int64_t numerator) {
    return RoundDoubleToInt(static_cast<double>(kFixOne) * static_cast<double>(numerator) /
                            static_cast<double>(det));
  };
  out->du_dx = gradient(int64_t{dy01} * du02 - int64_t{dy02} * du01);
  out->du_dy = gradient(int64_t{du01} * dx02 - int64_t{dx01} * du02);
  out->dv_dx = gradient(int64_t{dy01} * dv02 - int64_t{dv01} * dy02);
  out->dv_dy = gradient(int64_t{dv01} * dx02 - int64_t{dv02} * dx01);
  // The reference is a0's pixel with its centre half dropped; u and v stay in 14.18.
  out->x_ref = X[a0] / kFixOne;
  out->y_ref = Y[a0] / kFixOne;
  out->u_ref = U[a0];
  out->v_ref = V[a0];

  int b[3] = {0, 1, 2};
  // The sort is stable, so corners with equal y keep their index order.
  std::stable_sort(b, b + 3, [&](int i, int j) { return Y[i] < Y[j]; });
  EdgeSegment* left = out->seg[0];
  EdgeSegment* right = out->seg[1];
  // With a flat top, both sides run from the two top corners to the bottom one, each a single
  // segment in slot 1.
  if (Y[b[0]] == Y[b[1]]) {
    const bool first_left = X[b[0]] <= X[b[1]];
    const int l = first_left ? b[0] : b[1], r = first_left ? b[1] : b[0];
    out->start[0] = out->start[1] = 1;
    SetSegment(&left[1], X[l], Y[l], X[b[2]], Y[b[2]]);
    SetSegment(&right[1], X[r], Y[r], X[b[2]], Y[b[2]]);
    if (!FinishSegment(&left[1], X[b[2]]) || !FinishSegment(&right[1], X[b[2]])) return -1;
    return 0;
  }
  // With a flat bottom, both sides leave the top corner for the two lower ones. Three corners with
  // equal y never get here, since det refused them.
  if (Y[b[1]] == Y[b[2]]) {
    const bool first_left = X[b[1]] <= X[b[2]];
    const int l = first_left ? b[1] : b[2], r = first_left ? b[2] : b[1];
    out->start[0] = out->start[1] = 1;
    SetSegment(&left[1], X[b[0]], Y[b[0]], X[l], Y[l]);
    SetSegment(&right[1], X[b[0]], Y[b[0]], X[r], Y[r]);
    if (!FinishSegment(&left[1], X[l]) || !FinishSegment(&right[1], X[r])) return -1;
    return 0;
  }
  // These are the x changes per y from the top corner to the middle and bottom corners. Top (0,0),
  // middle (10,5) and bottom (2,10) give 2 and 0.2, so the middle corner is on the right.
  const double s01 = (static_cast<double>(X[b[1]]) - X[b[0]]) /
                     (static_cast<double>(Y[b[1]]) - Y[b[0]]);
  const double s02 = (static_cast<double>(X[b[2]]) - X[b[0]]) /
                     (static_cast<double>(Y[b[2]]) - Y[b[0]]);
  bool ok = true;
  if (s02 <= s01) {
    // The middle corner lies on the right.
    out->start[0] = 1;
    out->start[1] = 0;
    SetSegment(&left[1], X[b[0]], Y[b[0]], X[b[2]], Y[b[2]]);
    ok = FinishSegment(&left[1], X[b[2]]);
    SetSegment(&right[0], X[b[0]], Y[b[0]], X[b[1]], Y[b[1]]);
    ok = ok && FinishSegment(&right[0], X[b[1]]);
    SetSegment(&right[1], X[b[1]] + 1, Y[b[1]], X[b[2]], Y[b[2]]);
    ok = ok && FinishSegment(&right[1], X[b[2]]);
  } else {
    // With the middle corner on the left, the left side has two segments and the right side one
    // long edge.
    out->start[0] = 0;
    out->start[1] = 1;
    SetSegment(&left[0], X[b[0]], Y[b[0]], X[b[1]], Y[b[1]]);
    ok = FinishSegment(&left[0], X[b[1]]);
    SetSegment(&left[1], X[b[1]], Y[b[1]], X[b[2]], Y[b[2]]);
    ok = ok && FinishSegment(&left[1], X[b[2]]);
    SetSegment(&right[1], X[b[0]], Y[b[0]], X[b[2]], Y[b[2]]);
    ok = ok && FinishSegment(&right[1], X[b[2]]);
  }
  return ok ? 0 : -1;
}

// The same fill, clipped to the destination's drawable bounds; returns -1 when there is no
// destination.
int RasterizeTexturedTriangle(const TriangleVertex* v, const GraphicRecord* graphic,
                              int transparent, uint8_t* write, int write_pitch,
                              const uint8_t* texels, int texel_pitch, const uint8_t* read,
                              int read_pitch) {
  Surface* dest = DestinationSurface();
  if (!dest) return -1;
  return RasterizeWithin(v, graphic, transparent, write, write_pitch, texels, texel_pitch, read,
                         read_pitch, DrawBounds(dest));
}

}  // namespace render

using namespace render;

// The corners are the source's top-left, top-right, bottom-left and bottom-right. The graphic is
// drawn as two triangles that share the top-right to bottom-left diagonal.
int G_DDraw_DrawModiGraph(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                          GraphicRecord* graphic, int transparent) {
  static constexpr const char* kName = "G_DDraw_DrawModiGraph";
  if (!GetDirectDrawObject()) return -1;
  FlushCurrentVertexBatch();
  EndSceneIfBegun();
  Surface* dest = DestinationSurface();
  if (!dest) return -1;
  SourcePart sp;
  if (!FindGraphicPart(graphic, &sp)) return -1;
  const int xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
  // Corners or sizes beyond the 14-bit range cannot be set up: nothing is drawn.
  bool in_range = graphic->width <= kFixMax && graphic->height <= kFixMax;
  for (int i = 0; i < 4; ++i) in_range = in_range && InFixRange(xs[i]) && InFixRange(ys[i]);
  Rect box;
  if (in_range) {
    // The corners' bounding box is widened by 2 before and 4 after, then clipped. An empty box
    // returns 0 after syncing.
    box = Rect{*std::min_element(xs, xs + 4) - 2, *std::min_element(ys, ys + 4) - 2,
               *std::max_element(xs, xs + 4) + 4, *std::max_element(ys, ys + 4) + 4};
    ClipRect(&box, DrawBounds(dest));
  }
  if (!in_range || box.right <= box.left || box.bottom <= box.top) {
    SyncRenderStatesStub();
    return 0;
  }
  const DrawState& st = GetDrawState();
  const ScreenInfo screen = CurrentScreen();
  const int ox = OffsetX(), oy = OffsetY();
  Surface* work = DestinationWorkSurface();
  // Unlike the stretched draw, the box is copied to the same place in the work surface, so read
  // and write share coordinates. This is why the box must lie wholly inside the work surface.
  const bool copy = st.blend_mode != 0 && screen.bits != 8 &&
                    (DestinationInVideoMemory() || sp.has_alpha()) && work && box.left >= 0 &&
                    box.top >= 0 && box.right <= work->width() && box.bottom <= work->height();
  if (copy) {
    BlitSurfaceToSurface(work, dest, box.left, box.top,
                         Rect{box.left + ox, box.top + oy, box.right + ox, box.bottom + oy}, -1);
  }
  LockSet locks;
  uint8_t *dp = nullptr, *sptr = nullptr, *wp = nullptr;
  int dpitch = 0, spitch = 0, wpitch = 0;
  if (!LockDrawSurfaces(locks, kName, pv::kLockWait, dest, &dp, &dpitch, sp.record->surface, &sptr,
                        &spitch, copy ? work : nullptr, &wp, &wpitch)) {
    return -1;
  }
  const int bpp = screen.bits / 8;
  // write is shifted by the draw offset, so corner and box coordinates index it directly.
  uint8_t* write = dp + static_cast<ptrdiff_t>(oy) * dpitch + static_cast<ptrdiff_t>(ox) * bpp;
  const uint8_t* read = copy ? wp : write;
  const int read_pitch = copy ? wpitch : dpitch;
  // A graphic drawn onto its own surface reads the part as it was.
  std::vector<uint8_t> source_copy;
  const uint8_t* texels = SourceRectRows(sptr, &spitch, PartRect(*sp.part), bpp,
                                         sp.record->surface == dest, &source_copy);
  const int w = graphic->width, h = graphic->height;
  // Texture corners follow the corner order; quad[0..2] and quad[1..3] are the two triangles.
  const TriangleVertex quad[4] = {{x1, y1, 0, 0}, {x2, y2, w, 0}, {x3, y3, 0, h}, {x4, y4, w, h}};
  RasterizeWithin(&quad[0], graphic, transparent, write, dpitch, texels, spitch, read,
                  read_pitch, box);
  RasterizeWithin(&quad[1], graphic, transparent, write, dpitch, texels, spitch, read,
                  read_pitch, box);
  locks.Release();
  SyncRenderStatesStub();
  return 0;
}

int G_DDraw_DrawModiGraphFloat(float x1, float y1, float x2, float y2, float x3, float y3,
                               float x4, float y4, GraphicRecord* graphic, int transparent) {
  // Each coordinate is rounded on its own, then the integer draw does the rest.
  return G_DDraw_DrawModiGraph(RoundFloatToInt(x1), RoundFloatToInt(y1), RoundFloatToInt(x2),
                               RoundFloatToInt(y2), RoundFloatToInt(x3), RoundFloatToInt(y3),
                               RoundFloatToInt(x4), RoundFloatToInt(y4), graphic, transparent);
}
