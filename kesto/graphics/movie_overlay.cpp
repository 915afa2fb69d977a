#include "graphics/movie_overlay.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "graphics/graphics_host.h"
#include "graphics/screen.h"

using namespace platform::video;

namespace {

// Left edges to a multiple of the display's boundary alignment (the width
// losing what the edge moved), widths to a multiple of its size alignment.
void Align(Rect* r, uint32_t boundary, uint32_t size) {
  if (boundary > 0) {
    const int64_t b = boundary;
    const int off = static_cast<int>((r->left % b + b) % b);
    r->left -= off;
    r->right -= 2 * off;
  }
  if (size > 0 && r->Width() > 0) r->right -= static_cast<int>(r->Width() % size);
}

uint32_t Alignment(const DisplayCaps& caps, uint32_t flag, uint32_t value) {
  return (caps.flags & flag) ? value : 0;
}

}  // namespace

int OverlayScale(int x1, int x2, int width) {
  if (width <= 0) return 0;
  const int64_t scale = (static_cast<int64_t>(x2) - x1) / width;
  return static_cast<int>(std::clamp<int64_t>(scale, INT_MIN, INT_MAX));
}

MovieRecord* OverlayMovieOfGraphic(const GraphicRecord& graphic) {
  if (graphic.movie == -1) return nullptr;
  MovieRecord* m = GetMovieRecord(graphic.movie);
  return m && m->surface_mode == 1 ? m : nullptr;
}

int HideMovieOverlay(MovieRecord* m) {
  Surface* primary = GetPrimarySurface();
  if (m && m->surface_mode == 1 && m->sample_surface && primary) {
    m->sample_surface->PlaceOverlay(nullptr, primary, nullptr, kOverlayHide);
  }
  return 0;
}

int ShowMovieOverlay(int scale, int x, int y, MovieRecord* m, int show) {
  if (!m || m->surface_mode != 1 || !m->sample_surface || !GetPrimarySurface()) return 0;
  if (!show) return HideMovieOverlay(m);
  // In 64 bits: a far position or a large scale must not overflow.
  const Rect client = ClientRectInDesktop();
  const int64_t left = static_cast<int64_t>(x) + client.left;
  const int64_t top = static_cast<int64_t>(y) + client.top;
  const int64_t right = left + static_cast<int64_t>(m->frame_width) * scale;
  const int64_t bottom = top + static_cast<int64_t>(m->frame_height) * scale;
  const int64_t cl = std::max<int64_t>(left, client.left);
  const int64_t ct = std::max<int64_t>(top, client.top);
  const int64_t cr = std::min<int64_t>(right, client.right);
  const int64_t cb = std::min<int64_t>(bottom, client.bottom);
  // An overlay drawn where nothing of it shows must not stay where it was
  // last drawn.
  if (cl >= cr || ct >= cb) return HideMovieOverlay(m);
  // The frame loses what the clip cut, at the frame's own scale (which is
  // at least 1 here).
  Rect src{0, 0, m->frame_width, m->frame_height};
  src.left += static_cast<int>((cl - left) / scale);
  src.top += static_cast<int>((ct - top) / scale);
  src.right -= static_cast<int>((right - cr) / scale);
  src.bottom -= static_cast<int>((bottom - cb) / scale);
  Rect dst{static_cast<int>(cl), static_cast<int>(ct), static_cast<int>(cr), static_cast<int>(cb)};
  const DisplayCaps& caps = DDState().device_caps;
  Align(&src, Alignment(caps, kDisplayAlignSourceBoundary, caps.align_source_boundary),
        Alignment(caps, kDisplayAlignSourceSize, caps.align_source_size));
  Align(&dst, Alignment(caps, kDisplayAlignDestBoundary, caps.align_dest_boundary),
        Alignment(caps, kDisplayAlignDestSize, caps.align_dest_size));
  // Alignment may leave nothing to show; the display refuses empty rectangles.
  if (dst.Width() < 1 || src.Width() < 1) return HideMovieOverlay(m);
  m->sample_surface->PlaceOverlay(&src, GetPrimarySurface(), &dst, kOverlayShow);
  return 0;
}
