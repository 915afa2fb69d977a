/*
 * Sends graphic blits and box fills either to a 2D software path or to a 3D path, after the same
 * checks. Each graphic body first runs Prepare, which skips the draw when the shared draw area is
 * empty, looks the handle up, waits while the window is inactive and then looks it up again. A
 * graphic without a texture goes to the G_DDraw_ drawers, and one with a texture goes to the
 * G_D3D_ drawers. When blend mode 3 is selected, the 3D draw is wrapped between SubtractModeBegin
 * and SubtractModeEnd over a box around it. Source-rectangle blits narrow the draw area in
 * DrawState for one draw and then put it back.
 */
#include "graphics/draw_dispatch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/entry_bodies.h"
#include "graphics/coordinate_sum.h"
#include "graphics/device3d_services.h"
#include "graphics/draw_state.h"
#include "graphics/graphic_table.h"
#include "graphics/graphics_host.h"
#include "graphics/movie_overlay.h"
#include "graphics/movies.h"
#include "graphics/software_draw_services.h"
#include "graphics/surface_2d.h"
#include "graphics/vertex_queue.h"

using platform::video::Rect;

namespace {

// Non-texture graphics draw from their first 2D surface.
int DrawGraphicSoftware(int x, int y, const GraphicRecord& g, int transparent) {
  // Vertices still queued for the 3D path are sent before the 2D surface is drawn on.
  FlushCurrentVertexBatch();
  // A graphic with no 2D parts passes -1 as its surface.
  return G_DDraw_DrawGraph(x, y, g.part_count > 0 ? g.parts[0] : -1, transparent);
}

// True only for a textured graphic while blend mode 3 is selected; a 2D graphic in that mode is
// drawn without the brackets.
bool Subtracting(const GraphicRecord& g) { return g.texture && GetDrawState().blend_mode == 3; }

template <typename Draw>
int Bracketed(const Rect& rect, Draw draw) {
  // The begin and end fills both use the same box, so the whole area the draw touches is covered
  // twice. Only the draw's own result is returned, and the results of the brackets are dropped.
  SubtractModeBegin(rect);
  const int result = draw();
  SubtractModeEnd(rect);
  return result;
}

// Rounds half away from zero, so 2.5f gives 3 and -2.5f gives -3. A NaN fails both range tests and
// is not above zero, so it gives INT_MIN, while 3e9f gives INT_MAX.
int RoundToInt(float v) {
  // Out of the int range (or not a number) the rounding has no defined value.
  if (!(v > static_cast<float>(INT_MIN) && v < static_cast<float>(INT_MAX))) {
    return v > 0 ? INT_MAX : INT_MIN;
  }
  return static_cast<int>(std::lround(v));
}

// A double as a float, held to the float range (a huge scale goes beyond it).
float ToFloat(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // A NaN is passed through unclamped, and RoundToInt later turns it into INT_MIN.
  return static_cast<float>(std::isnan(v) ? v : std::clamp(v, -kMax, kMax));
}

// The box a rotated draw covers. Every side is pushed 5 pixels out so the
// inverting boxes cover the sprite's rounded edges as well.
Rect RotatedBounds(int cx, int cy, double scale, double angle, int w, int h) {
  // Corner offsets are taken from the centre, so an odd size leans right and down: w = 5 gives hw
  // = 2 and x offsets of -2 and 3.
  const float sn = std::sin(static_cast<float>(angle)), cs = std::cos(static_cast<float>(angle));
  const int hw = w / 2, hh = h / 2;
  const int px[4] = {-hw, w - hw, -hw, w - hw}, py[4] = {-hh, -hh, h - hh, h - hh};
  float l = 0, t = 0, r = 0, b = 0;
  for (int i = 0; i < 4; ++i) {
    // Each corner is rotated, scaled and moved onto the centre. With w = h = 10, scale 1, angle 0
    // and centre (100, 100), the corners span 95..105, so the box returned is {90, 90, 110, 110}.
    const float x = ToFloat(cx + scale * (px[i] * cs - py[i] * sn));
    const float y = ToFloat(cy + scale * (px[i] * sn + py[i] * cs));
    // The first corner seeds all four extremes, so no starting value can leak into the box.
    l = i ? std::min(l, x) : x;
    r = i ? std::max(r, x) : x;
    t = i ? std::min(t, y) : y;
    b = i ? std::max(b, y) : y;
  }
  return Rect{RoundToInt(l - 5.0f), RoundToInt(t - 5.0f), RoundToInt(r + 5.0f),
              RoundToInt(b + 5.0f)};
}

// Left and top are capped at 0xFFFFFF, and right and bottom are raised to at least 0. Corners x =
// {-3, 10, 12, 4} give left -3 and right 12, while all-negative x values give right 0.
Rect CornerBounds(const int* xs, const int* ys) {
  return Rect{std::min(*std::min_element(xs, xs + 4), 0xFFFFFF),
              std::min(*std::min_element(ys, ys + 4), 0xFFFFFF),
              std::max(*std::max_element(xs, xs + 4), 0),
              std::max(*std::max_element(ys, ys + 4), 0)};
}

// Steps 1-3 shared by the graphic bodies: 1 to draw, else the result.
int Prepare(int handle, GraphicRecord** out) {
  // Returns 0 (no draw, not an error) when the draw area is empty, -1 for an unknown handle, and 1
  // when the caller should draw with *out.
  if (GetDrawState().area_empty) return 0;
  GraphicRecord* g = GetGraphicRecord(handle);
  if (!g) return -1;
  WaitWhileWindowInactive();
  // Graphics may have been deleted while the window waited.
  *out = GetGraphicRecord(handle);
  if (!*out) return -1;
  // A movie graphic shows its newest frame.
  if ((*out)->movie != -1) UpdateMovieFrame(handle);
  return 1;
}

}  // namespace

// Draws a graphic unscaled with its top-left corner at (x, y).
int BlitGraphicAtBody(int x, int y, int graphic, int transparent) {
  GraphicRecord* g = nullptr;
  if (int r = Prepare(graphic, &g); r != 1) return r;
  if (MovieRecord* m = OverlayMovieOfGraphic(*g)) {
    // The display shows it; nothing is drawn into the target.
    ShowMovieOverlay(1, x, y, m, 1);
    return -1;
  }
  if (!g->texture) return DrawGraphicSoftware(x, y, *g, transparent);
  if (!Subtracting(*g)) return G_D3D_DrawGraph(x, y, g, transparent);
  // The bracket box is the graphic's own size from (x, y). ClampedSum keeps the right and bottom
  // edges within int range; for example, x = 10 with width 32 gives right 42.
  return Bracketed(
      Rect{x, y, ClampedSum(int64_t{x} + g->width), ClampedSum(int64_t{y} + g->height)},
      [&] { return G_D3D_DrawGraph(x, y, g, transparent); });
}

int BlitGraphicStretchedBody(int x1, int y1, int x2, int y2, int graphic, int transparent) {
  GraphicRecord* g = nullptr;
  if (int r = Prepare(graphic, &g); r != 1) return r;
  // An overlay movie is shown by the display at a scale taken from the stretched width, and -1 is
  // returned because nothing reached the target.
  if (MovieRecord* m = OverlayMovieOfGraphic(*g)) {
    ShowMovieOverlay(OverlayScale(x1, x2, g->width), x1, y1, m, 1);
    return -1;
  }
  if (!g->texture) return G_DDraw_DrawExtendGraph(x1, y1, x2, y2, g, transparent);
  if (!Subtracting(*g)) return G_D3D_DrawExtendGraph(x1, y1, x2, y2, g, transparent);
  // Corners may be given reversed to mirror the image, so the box is normalised: x1 = 50 and x2 =
  // 10 give left 10 and right 50.
  const Rect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return Bracketed(rect, [&] { return G_D3D_DrawExtendGraph(x1, y1, x2, y2, g, transparent); });
}

// Mirrors left to right by stretching from x + width back to x: x = 10 and width 32 give x1 = 42
// and x2 = 10. The record is read here only for its size, and Prepare runs inside the stretched
// body.
int BlitGraphicTurnedBody(int x, int y, int graphic, int transparent) {
  const GraphicRecord* g = GetGraphicRecord(graphic);
  if (!g) return -1;
  return BlitGraphicStretchedBody(ClampedSum(int64_t{x} + g->width), y, x,
                                  ClampedSum(int64_t{y} + g->height), graphic, transparent);
}

// Shared by the scaled-rotated entry point. The bracket box comes from RotatedBounds, pushed out
// beyond the sprite's corners.
int BlitGraphicRotated(int cx, int cy, double scale, double angle, int graphic, int transparent,
                       int turn) {
  GraphicRecord* g = nullptr;
  if (int r = Prepare(graphic, &g); r != 1) return r;
  if (!g->texture) return G_DDraw_DrawRotaGraph(cx, cy, scale, angle, g, transparent, turn);
  if (!Subtracting(*g)) return G_D3D_DrawRotaGraph(cx, cy, scale, angle, g, transparent, turn);
  return Bracketed(RotatedBounds(cx, cy, scale, angle, g->width, g->height), [&] {
    return G_D3D_DrawRotaGraph(cx, cy, scale, angle, g, transparent, turn);
  });
}

int BlitGraphicFourCorners(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                           int graphic, int transparent) {
  GraphicRecord* g = nullptr;
  if (int r = Prepare(graphic, &g); r != 1) return r;
  // The drawers take the bottom corners left first.
  if (!g->texture) return G_DDraw_DrawModiGraph(x1, y1, x2, y2, x4, y4, x3, y3, g, transparent);
  // The lambda captures by reference, so the same call runs either bare or inside the brackets.
  auto draw = [&] { return G_D3D_DrawModiGraph(x1, y1, x2, y2, x4, y4, x3, y3, g, transparent); };
  if (!Subtracting(*g)) return draw();
  // The box uses the corners in caller order, since min and max do not depend on the order the
  // drawers need.
  const int xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
  return Bracketed(CornerBounds(xs, ys), draw);
}

int BlitGraphicFourCornersFloat(float x1, float y1, float x2, float y2, float x3, float y3,
                                float x4, float y4, int graphic, int transparent) {
  GraphicRecord* g = nullptr;
  if (int r = Prepare(graphic, &g); r != 1) return r;
  if (!g->texture) {
    return G_DDraw_DrawModiGraphFloat(x1, y1, x2, y2, x4, y4, x3, y3, g, transparent);
  }
  auto draw = [&] {
    // The 3D path of the float form uses the parts drawer.
    return G_D3D_DrawModiGraphParts(x1, y1, x2, y2, x4, y4, x3, y3, g, transparent);
  };
  if (!Subtracting(*g)) return draw();
  // Corners are rounded only for the bracket box; the draw itself gets the float values.
  const int xs[4] = {RoundToInt(x1), RoundToInt(x2), RoundToInt(x3), RoundToInt(x4)};
  const int ys[4] = {RoundToInt(y1), RoundToInt(y2), RoundToInt(y3), RoundToInt(y4)};
  return Bracketed(CornerBounds(xs, ys), draw);
}

int BlitGraphicSourceRect(int x, int y, int src_x, int src_y, int width, int height, int graphic,
                          int transparent, int turn) {
  DrawState& s = GetDrawState();
  // The caller's area is kept so it can be restored after the draw, whatever the draw returns.
  const Rect kept = s.area;
  // A negative width or height shows nothing, on either path (the rectangle
  // is not turned round).
  Rect narrowed{x, y, ClampedSum(int64_t{x} + std::max(width, 0)),
                ClampedSum(int64_t{y} + std::max(height, 0))};
  // Clipping to the kept area means the narrowed area never reaches past what the caller allowed.
  ClipRect(&narrowed, kept);
  s.area = narrowed;
  int result;
  // The whole graphic is placed so that source row src_y falls on y. With y = 100 and src_y = 20,
  // the graphic is drawn from 80, and the narrowed area shows only rows from 20 down.
  const int drawn_y = ClampedSum(int64_t{y} - src_y);
  if (!turn) {
    result = BlitGraphicAtBody(ClampedSum(int64_t{x} - src_x), drawn_y, graphic, transparent);
  } else {
    const GraphicRecord* g = GetGraphicRecord(graphic);
    // The mirrored graphic is shifted so that source columns src_x..src_x + width land in the
    // narrowed area. For a graphic 64 wide with x = 100, src_x = 16 and width 32, the drawn left
    // edge is 84; screen column 100 then shows source column 48, and column 132 shows 16.
    result = g ? BlitGraphicTurnedBody(ClampedSum(int64_t{x} - g->width + src_x + width), drawn_y,
                                       graphic, transparent)
               : -1;
  }
  s.area = kept;
  return result;
}

// Fills the box white with brightness set to -1 for the fill, then selects blend mode 5 with the
// current parameter. The caller's brightness is put back afterwards, and the call always returns
// 0.
int SubtractModeBegin(const Rect& rect) {
  DrawState& s = GetDrawState();
  const int white = PackRgbColorBody(255, 255, 255);
  const int brightness = s.brightness;
  s.brightness = -1;
  G_D3D_DrawFillBox(rect.left, rect.top, rect.right, rect.bottom, white);
  SelectBlendMode(5, s.blend_param);
  s.brightness = brightness;
  return 0;
}

int SubtractModeEnd(const Rect& rect) {
  DrawState& s = GetDrawState();
  const int white = PackRgbColorBody(255, 255, 255);
  const int brightness = s.brightness;
  s.brightness = -1;
  // Blend mode 3 is selected again before the closing fill, so that fill and every draw after the
  // bracket run in the caller's mode.
  SelectBlendMode(3, s.blend_param);
  G_D3D_DrawFillBox(rect.left, rect.top, rect.right, rect.bottom, white);
  s.brightness = brightness;
  return 0;
}

int FillBoxBody(int x1, int y1, int x2, int y2, int color) {
  if (GetDrawState().area_empty) return 0;
  // Chooses the path by whether the 3D device is in use rather than by a graphic's texture. This
  // check runs before the wait for the window.
  const bool direct3d = IsDirect3DInUse() != 0;
  WaitWhileWindowInactive();
  if (!direct3d) return G_DDraw_DrawFillBox(x1, y1, x2, y2, color);
  if (GetDrawState().blend_mode != 3) return G_D3D_DrawFillBox(x1, y1, x2, y2, color);
  // The bracket box is the corners as given, not reordered.
  return Bracketed(Rect{x1, y1, x2, y2}, [&] { return G_D3D_DrawFillBox(x1, y1, x2, y2, color); });
}

int OutlineBoxBody(int x1, int y1, int x2, int y2, int color) {
  if (GetDrawState().area_empty) return 0;
  WaitWhileWindowInactive();
  // Outlines always take the 2D drawer, whatever the blend mode.
  return G_DDraw_DrawBoxOutline(x1, y1, x2, y2, color);
}

int BlitGraphicScaledRotatedBody(int center_x, int center_y, double scale, double angle,
                                 int graphic, int transparent, int turn) {
  return BlitGraphicRotated(center_x, center_y, scale, angle, graphic, transparent, turn);
}

int BlitGraphicToQuadBody(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                          int graphic, int transparent) {
  return BlitGraphicFourCorners(x1, y1, x2, y2, x3, y3, x4, y4, graphic, transparent);
}

int BlitGraphicPartBody(int dest_x, int dest_y, int src_x, int src_y, int width, int height,
                        int graphic, int transparent, int turn) {
  return BlitGraphicSourceRect(dest_x, dest_y, src_x, src_y, width, height, graphic, transparent,
                               turn);
}

int PaintRectangleBody(int x1, int y1, int x2, int y2, int color, int fill) {
  // Any nonzero fill draws a filled box.
  return fill ? FillBoxBody(x1, y1, x2, y2, color) : OutlineBoxBody(x1, y1, x2, y2, color);
}
