/*
 * Copies decoded images into the screen-format surfaces behind a graphic's 2D parts, converting
 * the pixels and filling each surface's separate alpha byte buffer. The graphic-level entry points
 * first store the file name, mirror option and origin on the graphic record. A texture graphic is
 * then handed to the texture-part upload, and any other graphic has its Surface2D parts walked one
 * by one. Each part upload maps a rectangle of the image to the matching area of the shared
 * surface record, found at the part's surface_x/surface_y. It locks only that area, converts into
 * it, unlocks, and then fills alpha and reapplies the color key. Uploads return 0 and do nothing
 * while drawing is suspended, and return -1 when there is no DirectDraw object.
 */
#include "graphics/surface_upload.h"

#include <algorithm>

#include "graphics/draw_state.h"
#include "graphics/graphic_table.h"
#include "graphics/graphics_host.h"
#include "graphics/screen.h"
#include "graphics/surface_2d.h"
#include "graphics/texture_part.h"

using platform::video::Rect;

namespace {

// True only for a non-empty rectangle lying wholly in a width x height area. Right and bottom are
// exclusive, so {0,0,640,480} fits a 640x480 image.
bool Inside(const Rect& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && !r.Empty();
}

// Reads a pixel of 1 to 4 bytes with the lowest byte first: the bytes 0x34, 0x12 with bytes=2 give
// 0x1234.
uint32_t LoadPixel(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// One alpha byte per pixel from a channel of an image.
void CopyChannel(uint8_t* dst, int dst_pitch, const ImageRecord& image, const Rect& r,
                 uint32_t mask, int shift, int width) {
  const int bytes = image.format.header.bytes_per_pixel;
  // max is the largest raw value the channel can hold; a width of 32 is taken apart because 1u <<
  // 32 is undefined. For a 4-bit channel max is 15, so a raw 15 becomes 255 and a raw 8 becomes
  // 8*255/15 = 136.
  const uint32_t max = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* row = image.pixels + static_cast<size_t>(y) * image.pitch;
    uint8_t* out = dst + static_cast<size_t>(y - r.top) * dst_pitch;
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t v = LoadPixel(row + static_cast<size_t>(x) * bytes, bytes);
      out[x - r.left] = static_cast<uint8_t>(((v & mask) >> shift) * 255u / max);
    }
  }
}

void FillAlphaBuffer(SurfaceRecord& record, int x, int y, const UploadSourceSet& source,
                     const Rect& src_rect) {
  // dst starts at the destination's surface coordinates in the alpha buffer, which holds one byte
  // per pixel, so x is added unscaled.
  uint8_t* dst = record.alpha_buffer + static_cast<size_t>(y) * record.alpha_pitch + x;
  const ImageRecord* alpha = source.alpha;
  // The companion alpha image is used only when the source rectangle fits inside it; otherwise the
  // main image's own alpha channel is the fallback.
  if (alpha && Inside(src_rect, alpha->width, alpha->height)) {
    const ColorFormatHeader& h = alpha->format.header;
    if (h.color_bits == 24) {
      // A grey companion: any one of its three bytes is the alpha. The
      // extraction packs its rows, so it goes one row at a time: the bytes
      // of the buffer beside the rectangle belong to other parts.
      const uint8_t* src = alpha->pixels + static_cast<size_t>(src_rect.top) * alpha->pitch +
                           static_cast<size_t>(src_rect.left) * 3;
      for (int row = 0; row < src_rect.Height(); ++row) {
        ExtractEveryThirdByte(dst + static_cast<size_t>(row) * record.alpha_pitch,
                              static_cast<int>(record.alpha_pitch),
                              src + static_cast<size_t>(row) * alpha->pitch, alpha->pitch,
                              src_rect.Width(), 1);
      }
    } else if (h.color_bits == 8 && h.bytes_per_pixel == 1 && h.unused_mask == 0xFF000000u) {
      // An 8-bit paletted companion: the alpha of each pixel is the red component of the palette
      // entry its index names.
      for (int row = 0; row < src_rect.Height(); ++row) {
        const uint8_t* s = alpha->pixels + static_cast<size_t>(src_rect.top + row) * alpha->pitch;
        for (int col = 0; col < src_rect.Width(); ++col) {
          dst[static_cast<size_t>(row) * record.alpha_pitch + col] =
              alpha->format.palette[s[src_rect.left + col]].red;
        }
      }
    } else {
      // Any other companion format gives its red channel, rescaled to 0..255, as the alpha.
      CopyChannel(dst, static_cast<int>(record.alpha_pitch), *alpha, src_rect, h.red_mask,
                  h.red_shift, h.red_width);
    }
    // Returning here keeps the main image's alpha channel from overwriting what the companion
    // wrote.
    return;
  }
  const ColorFormatHeader& h = source.main->format.header;
  // With no usable companion and no alpha channel in the main image, the buffer keeps its old
  // bytes.
  if (h.alpha_width) {
    CopyChannel(dst, static_cast<int>(record.alpha_pitch), *source.main, src_rect, h.alpha_mask,
                h.alpha_shift, h.alpha_width);
  }
}

}  // namespace

// src_rect is in image pixels, while dest_x/dest_y are relative to the part. Returns 0 on success
// and also while drawing is suspended, and -1 on any failure.
int UploadImageToSurface2D(const UploadSourceSet& source, const Rect& src_rect, int dest_x,
                           int dest_y, int surface2d) {
  if (!GetDirectDrawObject()) return -1;
  if (GetDrawState().suspended) return 0;
  Surface2D* part = GetSurface2D(surface2d);
  SurfaceRecord* record = part ? GetSurfaceRecord(part->surface_record) : nullptr;
  if (!record || !record->surface) return -1;
  if (GetScreenColorBits() == 8 || source.source_kind == 1) {
    // Bitmap sources belong to 8-bit screens, which this display never sets.
    GfxLog("GraphImage を BMP に変換する処理が失敗しました");
    return -1;
  }
  const ImageRecord* image = source.main;
  // Example: a part at surface (128,0) with dest (0,0) and a 64x32 source gives dst
  // {128,0,192,32}.
  const Rect dst{part->surface_x + dest_x, part->surface_y + dest_y,
                 part->surface_x + dest_x + src_rect.Width(),
                 part->surface_y + dest_y + src_rect.Height()};
  if (!image || !image->pixels || !Inside(src_rect, image->width, image->height) ||
      !Inside(dst, record->width, record->height)) {
    return -1;
  }
  int pitch = 0;
  uint8_t* pixels = nullptr;
  // Only the destination rectangle is locked. The -2 result is handled below by advancing the
  // returned pointer to the rectangle's corner.
  const int locked = LockSurfaceRecord(part->surface_record, &pitch, &pixels, &dst, 1);
  if (locked == -1) {
    GfxLog("２Ｄサーフェスのロックに失敗しました");
    return -1;
  }
  if (locked == -2) {
    // Already locked for the whole surface: address the rectangle in it.
    pixels += static_cast<size_t>(dst.top) * pitch +
              static_cast<size_t>(dst.left) * record->surface->bytes_per_pixel();
  }
  // Converts from the image's own format to the screen's color format. Only bit 0 of
  // conversion_option is passed on.
  ConvertPixelRect(pixels, pitch, GetScreenColorFormat(), image->pixels, image->pitch,
                   &image->format, nullptr, 0, nullptr, 0, 0, &src_rect,
                   source.conversion_option & 1, 0, 0, 0, 0);
  UnlockSurfaceRecord(part->surface_record, &dst);
  // The alpha buffer is filled after the unlock, at the same surface coordinates as the pixels.
  if (record->alpha_buffer) FillAlphaBuffer(*record, dst.left, dst.top, source, src_rect);
  // The color key is reapplied after every upload.
  SetSurfaceColorKey(part->surface_record);
  return 0;
}

int UploadImageToSurface2DPart(const UploadSourceSet& source, int src_x, int src_y,
                               int surface2d) {
  const Surface2D* part = GetSurface2D(surface2d);
  if (!part) return -1;
  // The rectangle takes the part's full size, so the whole part is filled from the image starting
  // at (src_x, src_y).
  const Rect r{src_x, src_y, src_x + part->width, src_y + part->height};
  return UploadImageToSurface2D(source, r, 0, 0, surface2d);
}

int UploadImageToGraphicAt(const UploadSourceSet& source, int src_x, int src_y, int graphic) {
  if (!GetDirectDrawObject()) return -1;
  const GraphicRecord* g = GetGraphicRecord(graphic);
  if (!g) return -1;
  // Each part reads from its own offset in the image: a part at part_x 256 with src_x 10 reads
  // from image column 266. The walk stops at the first failure, and parts uploaded before it keep
  // their new pixels.
  for (int i = 0; i < g->part_count; ++i) {
    const Surface2D* part = GetSurface2D(g->parts[i]);
    if (!part) return -1;
    if (UploadImageToSurface2DPart(source, part->part_x + src_x, part->part_y + src_y,
                                   g->parts[i]) != 0) {
      return -1;
    }
  }
  return 0;
}

int UploadImageToGraphicParts(const UploadSourceSet& source, const Rect& src_rect, int dest_x,
                              int dest_y, int graphic) {
  const GraphicRecord* g = GetGraphicRecord(graphic);
  if (!g) return -1;
  // placed is the image rectangle's destination in graphic coordinates; each part receives only
  // its overlap with it.
  const Rect placed{dest_x, dest_y, dest_x + src_rect.Width(), dest_y + src_rect.Height()};
  for (int i = 0; i < g->part_count; ++i) {
    const Surface2D* part = GetSurface2D(g->parts[i]);
    if (!part) return -1;
    const Rect area{part->part_x, part->part_y, part->part_x + part->width,
                    part->part_y + part->height};
    const Rect o = platform::video::Intersect(placed, area);
    if (o.Empty()) continue;
    // Maps the overlap back into the image. Example: src_rect {0,0,100,50} placed at (200,0) and a
    // part at part_x 256 of width 256 give o {256,0,300,50}, from {56,0,100,50}, and part-relative
    // destination (0,0).
    const Rect from{src_rect.left + o.left - dest_x, src_rect.top + o.top - dest_y,
                    src_rect.left + o.right - dest_x, src_rect.top + o.bottom - dest_y};
    if (UploadImageToSurface2D(source, from, o.left - part->part_x, o.top - part->part_y,
                               g->parts[i]) != 0) {
      return -1;
    }
  }
  return 0;
}

// The three leading int parameters are ignored. The origin is stored in 16 bits.
int UploadImagesToGraphic(int, int, int, const char* file_name, int upload_option,
                          const ImageRecord* image, const ImageRecord* alpha_image, int origin_x,
                          int origin_y, int graphic, int mirror_option) {
  GraphicRecord* g = GetGraphicRecord(graphic);
  if (!g || !image) return -1;
  SetGraphicFileName(graphic, file_name);
  g->mirror_option = mirror_option;
  g->origin_x = static_cast<uint16_t>(origin_x);
  g->origin_y = static_cast<uint16_t>(origin_y);
  const UploadSourceSet source{upload_option, nullptr, nullptr, 0, image, alpha_image};
  // Texture graphics go to the texture-part upload; all others are uploaded through their
  // Surface2D parts.
  if (g->texture) return UploadImageToTextureParts(source, origin_x, origin_y, graphic);
  return UploadImageToGraphicAt(source, origin_x, origin_y, graphic);
}

int UploadImageRectToGraphic(int, int, int, const char* file_name, int upload_option,
                             const ImageRecord* image, const ImageRecord* alpha_image,
                             const Rect& rect, int dest_x, int dest_y, int graphic,
                             int mirror_option) {
  GraphicRecord* g = GetGraphicRecord(graphic);
  if (!g || !image) return -1;
  SetGraphicFileName(graphic, file_name);
  g->mirror_option = mirror_option;
  // The origin comes from the rectangle's first and third fields, as the
  // font cache (its only caller) fills them.
  g->origin_x = static_cast<uint16_t>(rect.left);
  g->origin_y = static_cast<uint16_t>(rect.right);
  const UploadSourceSet source{upload_option, nullptr, nullptr, 0, image, alpha_image};
  // The same split as in UploadImagesToGraphic, here for a sub-rectangle placed at (dest_x,
  // dest_y).
  if (g->texture) return UploadImageRectToTextureParts(source, rect, dest_x, dest_y, graphic);
  return UploadImageToGraphicParts(source, rect, dest_x, dest_y, graphic);
}
