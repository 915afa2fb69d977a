#include "platform/video3d/triangle_setup.h"

#include <algorithm>
#include <cmath>

#include "platform/video3d/raster_simd.h"

namespace platform::video3d::raster {

namespace {

inline int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  int64_t q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return q;
}
inline int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// Positions beyond this many pixels are refused rather than overflow.
constexpr float kMaxCoordinate = 1 << 20;

// The nearest integer, ties to even (the default rounding mode), as lrint.
inline int64_t RoundToEven(double v) {
#if KESTO_RASTER_X86
  return _mm_cvtsd_si64(_mm_set_sd(v));
#else
  return static_cast<int64_t>(std::lrint(v));
#endif
}

// The nearest integer, ties away from zero, as llround, for |v| < 2^62.
inline int64_t RoundHalfAway(double v) {
  const int64_t i = static_cast<int64_t>(v);       // towards zero
  const double frac = v - static_cast<double>(i);  // exact
  return frac >= 0.5 ? i + 1 : (frac <= -0.5 ? i - 1 : i);
}

bool Snap(float v, int64_t* out) {
  if (!(v > -kMaxCoordinate && v < kMaxCoordinate)) return false;  // also NaN
  *out = RoundToEven(static_cast<double>(v) * 16.0);
  return true;
}

// 16.16 fixed point of a texel coordinate, bounded so that steps cannot overflow.
int64_t ToFixed(double v) {
  constexpr double kLimit = 1099511627776.0;  // 2^40
  if (!(v > -kLimit)) v = -kLimit;
  if (!(v < kLimit)) v = kLimit;
  const double f = v * 65536.0;
  const int64_t i = static_cast<int64_t>(f);
  return static_cast<double>(i) > f ? i - 1 : i;
}

// Texel coordinates with 32 fractional bits, bounded so that a row's
// stepping cannot overflow: positions are below 2^20 texels, gradients below
// 2^14 texels per pixel and targets below 2^15 pixels wide.
int64_t ToFine(double v) {
  constexpr double kLimit = 1048576.0;  // 2^20
  if (!(v > -kLimit)) v = -kLimit;
  if (!(v < kLimit)) v = kLimit;
  const double f = v * 4294967296.0;
  const int64_t i = static_cast<int64_t>(f);
  return static_cast<double>(i) > f ? i - 1 : i;
}

int64_t ToFineStep(double v) {
  constexpr double kLimit = 16384.0;  // 2^14
  if (!(v > -kLimit)) v = -kLimit;
  if (!(v < kLimit)) v = kLimit;
  return RoundHalfAway(v * 4294967296.0);
}

struct Edge {
  int64_t a, b, c;  // E(x, y) = a*x + b*y + c, in 1/256 pixel^2
  int64_t bias;     // 0 on a top or left edge, else 1
};

Edge MakeEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  Edge e;
  e.a = -16 * dy;
  e.b = 16 * dx;
  e.c = dy * x0 - dx * y0;
  const bool top_left = dy < 0 || (dy == 0 && dx > 0);
  e.bias = top_left ? 0 : 1;
  return e;
}

constexpr int64_t kFarAway = int64_t{1} << 60;

// Snaps a triangle's corners. Returns the doubled signed area in 1/256
// pixel^2 (positive: clockwise), 0 when it draws nothing at any culling.
int64_t SnapTriangle(const TLVertex& va, const TLVertex& vb, const TLVertex& vc, int64_t* X,
                     int64_t* Y) {
  const TLVertex* v[3] = {&va, &vb, &vc};
  for (int i = 0; i < 3; ++i) {
    if (!Snap(v[i]->x, &X[i]) || !Snap(v[i]->y, &Y[i])) return 0;
  }
  return (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
}

}  // namespace

void Stepper::Init(int64_t m, int64_t step, int64_t divisor) {
  den = divisor;
  q = FloorDiv(m, den);
  r = m - q * den;
  dq = FloorDiv(step, den);
  dr = step - dq * den;
}

bool SetUp(const DrawFrame& frame, const TLVertex& va, const TLVertex& vb, const TLVertex& vc,
           uint32_t flat_color, TriangleSetup* out) {
  TriangleSetup& ts = *out;
  int64_t X[3], Y[3];
  const TLVertex* v[3] = {&va, &vb, &vc};
  int64_t area = SnapTriangle(va, vb, vc, X, Y);
  if (area == 0) return false;
  std::copy(X, X + 3, ts.X);
  std::copy(Y, Y + 3, ts.Y);
  if ((frame.cull == kCullCcw && area < 0) || (frame.cull == kCullCw && area > 0)) return false;
  if (area < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    std::swap(v[1], v[2]);
    area = -area;
  }
  const video::Rect& clip = frame.clip;
  const int64_t min_y = std::min({Y[0], Y[1], Y[2]});
  const int64_t max_y = std::max({Y[0], Y[1], Y[2]});
  ts.row_first = std::max<int64_t>(CeilDiv(min_y, 16), clip.top);
  ts.row_last = std::min<int64_t>(FloorDiv(max_y, 16), clip.bottom - 1);
  if (ts.row_first > ts.row_last) return false;
  ts.col_first = std::max<int64_t>(CeilDiv(std::min({X[0], X[1], X[2]}), 16), clip.left);
  ts.col_last = std::min<int64_t>(FloorDiv(std::max({X[0], X[1], X[2]}), 16), clip.right - 1);

  // The edges as bounds on each row, stepped from the first row.
  const Edge edges[3] = {MakeEdge(X[0], Y[0], X[1], Y[1]), MakeEdge(X[1], Y[1], X[2], Y[2]),
                         MakeEdge(X[2], Y[2], X[0], Y[0])};
  int lefts = 0, rights = 0;
  ts.flat_k = kFarAway, ts.flat_dk = 0, ts.flat_bias = 0;
  for (const Edge& e : edges) {
    const int64_t k0 = e.b * ts.row_first + e.c;
    if (e.a > 0 && lefts < 2) {
      ts.left[lefts++].Init(e.bias - k0 + e.a - 1, -e.b, e.a);  // x >= ceil((bias - K) / a)
    } else if (e.a < 0 && rights < 2) {
      ts.right[rights++].Init(k0 - e.bias, e.b, -e.a);  // x <= floor((K - bias) / -a)
    } else {
      ts.flat_k = k0, ts.flat_dk = e.b, ts.flat_bias = e.bias;
    }
  }
  for (; lefts < 2; ++lefts) ts.left[lefts].Fixed(-kFarAway);
  for (; rights < 2; ++rights) ts.right[rights].Fixed(kFarAway);

  ts.c = frame.c;
  SpanContext& c = ts.c;
  c.diffuse = {static_cast<int>(flat_color >> 24), static_cast<int>((flat_color >> 16) & 255),
               static_cast<int>((flat_color >> 8) & 255), static_cast<int>(flat_color & 255)};

  // Texel coordinates as planes over the snapped positions.
  const double x0 = X[0] / 16.0, y0 = Y[0] / 16.0;
  const double e1x = (X[1] - X[0]) / 16.0, e1y = (Y[1] - Y[0]) / 16.0;
  const double e2x = (X[2] - X[0]) / 16.0, e2y = (Y[2] - Y[0]) / 16.0;
  const double det = static_cast<double>(area) / 256.0;
  auto plane = [&](double q0, double q1, double q2, double scale, double* dx, double* dy) {
    const double d1 = (q1 - q0) * scale, d2 = (q2 - q0) * scale;
    *dx = (d1 * e2y - d2 * e1y) / det;
    *dy = (d2 * e1x - d1 * e2x) / det;
  };
  auto finite = [](float f) { return std::isfinite(f) ? static_cast<double>(f) : 0.0; };
  const double u[3] = {finite(v[0]->u), finite(v[1]->u), finite(v[2]->u)};
  const double w[3] = {finite(v[0]->v), finite(v[1]->v), finite(v[2]->v)};
  double dsdx, dsdy, dtdx, dtdy;
  plane(u[0], u[1], u[2], c.tex_w, &dsdx, &dsdy);
  plane(w[0], w[1], w[2], c.tex_h, &dtdx, &dtdy);
  const double s0 = u[0] * c.tex_w, t0 = w[0] * c.tex_h;
  ts.ds = ToFixed(dsdx + 0.5 / 65536.0);
  ts.dt = ToFixed(dtdx + 0.5 / 65536.0);

  // Texel coordinates in 32.32 fixed point, stepped per row from the first
  // row's value at the clip's left edge.
  ts.clip_left = clip.left;
  ts.clip_right = clip.right - 1;
  const double px0 = static_cast<double>(clip.left) - x0;
  const double py0 = static_cast<double>(ts.row_first) - y0;
  ts.s_row = ToFine(s0 + dsdx * px0 + dsdy * py0);
  ts.t_row = ToFine(t0 + dtdx * px0 + dtdy * py0);
  ts.dsdx_fine = ToFineStep(dsdx), ts.dsdy_fine = ToFineStep(dsdy);
  ts.dtdx_fine = ToFineStep(dtdx), ts.dtdy_fine = ToFineStep(dtdy);
  ts.rows = frame.rows;
  ts.pitch = frame.pitch;
  ts.bpp = frame.bpp;
  return true;
}

}  // namespace platform::video3d::raster
