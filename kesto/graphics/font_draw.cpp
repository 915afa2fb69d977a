/*
 * Draws strings in a cached font, either onto a locked software surface or as textured quads, and
 * measures them. FontCacheStringDraw does the core work: it turns the text into glyph codes chunk
 * by chunk, makes sure each glyph is in the font cache, places it with GlyphBox, and passes it to
 * DrawTextureCell or CopyGlyphCell while advancing a pen. The software and Direct3D entry points
 * choose between these by whether the font has a texture cache, and each defers to the other. The
 * software path may first render into the font's work surface and copy that to the screen. The
 * print functions check the draw state, wait for the window, and wrap Direct3D text in the
 * subtract mode when that blend is set.
 */
#include "graphics/font_draw.h"

#include <algorithm>
#include <cstring>

#include "core/entry_bodies.h"
#include "graphics/color_format.h"
#include "graphics/coordinate_sum.h"
#include "graphics/device3d_services.h"
#include "graphics/draw_dispatch.h"
#include "graphics/draw_state.h"
#include "graphics/font_cache.h"
#include "graphics/font_glyph_copy.h"
#include "graphics/font_handles.h"
#include "graphics/graphics_host.h"
#include "graphics/screen.h"
#include "graphics/software_draw_services.h"
#include "graphics/surface_2d.h"

using platform::video::Rect;
using platform::video::Surface;

namespace {

// Each colour is held in two forms: packed for the screen, used by pixel copies, and as 0xRRGGBB,
// used as a brightness tint on texture draws.
struct TextColors {
  uint32_t color, edge;          // screen format
  uint32_t color_rgb, edge_rgb;  // 0x00RRGGBB, as brightness
};

// Packs the channels without masking, so each must already be in 0 to 255.
uint32_t Rgb(int r, int g, int b) {
  return static_cast<uint32_t>((r << 16) | (g << 8) | b);
}

// The colours of a draw, scaled by the brightness when one is set.
TextColors ColorsOf(int color, int edge_color) {
  int c[3], e[3];
  GetColorComponents(color, &c[0], &c[1], &c[2]);
  GetColorComponents(edge_color, &e[0], &e[1], &e[2]);
  const int brightness = GetDrawState().brightness;
  TextColors out{static_cast<uint32_t>(color), static_cast<uint32_t>(edge_color), 0, 0};
  // A brightness of -1, or any white one, leaves the colours as given. Otherwise each channel is
  // scaled: brightness 0x808080 turns red 255 into 128*255/255 = 128, and the screen-format
  // colours are repacked.
  if (brightness != -1 && (brightness & 0xFFFFFF) != 0xFFFFFF) {
    const int b[3] = {(brightness >> 16) & 255, (brightness >> 8) & 255, brightness & 255};
    for (int i = 0; i < 3; ++i) {
      c[i] = b[i] * c[i] / 255;
      e[i] = b[i] * e[i] / 255;
    }
    out.color = static_cast<uint32_t>(PackRgbColorBody(c[0], c[1], c[2]));
    out.edge = static_cast<uint32_t>(PackRgbColorBody(e[0], e[1], e[2]));
  }
  // The tints are filled in either way, from the scaled or the unscaled channels.
  out.color_rgb = Rgb(c[0], c[1], c[2]);
  out.edge_rgb = Rgb(e[0], e[1], e[2]);
  return out;
}

// Where a 16-bit screen keeps its channels, for blending edged
// antialiased text: 0 5-6-5, 1 5-5-5, -1 neither.
int Layout16() {
  const ColorFormatHeader& h = ScreenFormat().block.header;
  if ((h.red_mask & 0xF800) && (h.green_mask & 0x07E0) && (h.blue_mask & 0x001F)) return 0;
  if ((h.red_mask & 0x7C00) && (h.green_mask & 0x03E0) && (h.blue_mask & 0x001F)) return 1;
  return -1;
}

// FontCacheStringDraw unlocks its target before calling this.
[[noreturn]] void CacheFailed() { GfxFatal("テキストキャッシュの作成に失敗しました"); }

// One cell of a texture font through the graphic draws.
void DrawTextureCell(const FontRecord& f, const FontCacheSlot& slot, int cell_x, int cell_y,
                     const Rect& box, bool vertical, const TextColors& colors) {
  DrawState& st = GetDrawState();
  const int kept_brightness = st.brightness;
  // An edged font keeps each glyph's edge image one cache_width to the right of its body in the
  // texture. The edge is drawn first so the body lies over it.
  const bool edged = (f.type & kFontTypeEdge) != 0;
  if (!vertical) {
    if (edged) {
      // The brightness tints the texture, so the edge and body colours are set through it, and the
      // caller's value is put back afterwards.
      st.brightness = static_cast<int>(colors.edge_rgb);
      BlitGraphicSourceRect(box.left, box.top, cell_x + f.cache_width, cell_y, slot.width,
                            slot.height, f.cache_texture, 1, 0);
    }
    st.brightness = static_cast<int>(colors.color_rgb);
    BlitGraphicSourceRect(box.left, box.top, cell_x, cell_y, slot.width, slot.height,
                          f.cache_texture, 1, 0);
    st.brightness = kept_brightness;
    return;
  }
  // The whole texture, turned a quarter turn clockwise so that the cell
  // lands in the box; the narrowed draw area hides the rest.
  const Rect kept = st.area;
  Rect narrowed{box.left - 1, box.top, box.right + 1, box.bottom};
  ClipRect(&narrowed, kept);
  if (!narrowed.Empty()) {
    ApplyDrawArea(narrowed.left, narrowed.top, narrowed.right, narrowed.bottom);
    // An edged texture holds the body and edge halves side by side, so it is twice the cache
    // width.
    const int tex_w = edged ? f.cache_width * 2 : f.cache_width;
    const float tw = static_cast<float>(tex_w), th = static_cast<float>(f.cache_height);
    // Texture x runs down the screen and texture y runs leftward from right. The cell at (cell_x,
    // cell_y) therefore lands with its top at box.top and its right side at box.right. For
    // example, cell_y 16 and box.right 100 put the texture's right edge at 115.5.
    const float right = static_cast<float>(box.right + cell_y) - 0.5f;
    const float left = right - th;
    auto quad = [&](float top) {
      // Top-left, top-right, bottom-right and bottom-left of the texture.
      BlitGraphicFourCornersFloat(right, top, right, top + tw, left, top + tw, left, top,
                                  f.cache_texture, 1);
    };
    const float top = static_cast<float>(box.top - cell_x) - 0.5f;
    if (edged) {
      st.brightness = static_cast<int>(colors.edge_rgb);
      // Shifted up by cache_width so that the edge half lands on the same box as the body.
      quad(top - static_cast<float>(f.cache_width));
    }
    st.brightness = static_cast<int>(colors.color_rgb);
    quad(top);
    ApplyDrawArea(kept.left, kept.top, kept.right, kept.bottom);
  }
  // Restored whether or not anything was drawn.
  st.brightness = kept_brightness;
}

// Where a glyph lands, from the pen position along the line; false when
// that is so far out that it lies on no surface (its box, and the sums the
// cell draws make with it, need not fit an int).
bool GlyphBox(const FontRecord& f, const FontCacheSlot& slot, int x, int y, int pen, bool vertical,
              Rect* box) {
  int64_t left, top, right, bottom;
  if (!vertical) {
    // Along a row the pen moves x. Down a column it moves y, and the glyph's vertical offset
    // counts in from the right of a column line_height wide.
    left = int64_t{x} + pen + slot.x_offset;
    top = int64_t{y} + slot.y_offset;
    right = left + slot.width;
    bottom = top + slot.height;
  } else {
    right = int64_t{x} + f.line_height - slot.y_offset;
    left = right - slot.height;
    top = int64_t{y} + pen + slot.x_offset;
    bottom = top + slot.width;
  }
  constexpr int64_t kFar = int64_t{1} << 30;
  // With kFar = 2^30, x = 2^31 - 10 and pen 100 put left past the limit. That glyph is skipped,
  // but its advance still counts.
  if (left < -kFar || top < -kFar || right > kFar || bottom > kFar) return false;
  *box = Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
              static_cast<int>(bottom)};
  return true;
}

}  // namespace

int FontCacheStringDraw(int draw, int x, int y, const char* text, int color, Surface* target,
                        uint8_t* alpha, int alpha_pitch, const Rect& clip, int color_bits,
                        int transparent, int font, int edge_color, int length, int vertical,
                        int* size) {
  // Returns -1 when drawing is suspended, there is no DirectDraw object, or the font handle is
  // unknown. A null or empty string measures 0 by 0 and returns 0.
  if (GetDrawState().suspended || !GetDirectDrawObject()) return -1;
  FontRecord* f = GetFontRecord(font);
  if (!f) return -1;
  const TextColors colors = ColorsOf(color, edge_color);
  if (!text || !*text) {
    if (size) size[0] = size[1] = 0;
    return 0;
  }
  // A non-negative length caps the bytes read, stopping early at a terminator. The count is then
  // held to INT_MAX.
  const size_t full = length >= 0 ? strnlen(text, static_cast<size_t>(length)) : std::strlen(text);
  const int n = static_cast<int>(std::min<size_t>(full, 0x7FFFFFFF));

  // Only a font without a texture cache writes into target's pixels, so only then is target
  // locked. Draw 0 is a measuring pass that still caches every glyph.
  const bool dib_draw = draw && !f->texture_cache;
  uint8_t* pixels = nullptr;
  int pitch = 0;
  Rect bounds = clip;
  if (dib_draw) {
    if (!target || platform::video::Failed(
                       target->Lock(nullptr, platform::video::kLockWait, &pixels, &pitch))) {
      GfxFatal("描画先サーフェスのロックに失敗しました in FontCacheStringDraw");
    }
    // bounds is the given clip cut to the locked surface, so no copy leaves it.
    ClipRect(&bounds, Rect{0, 0, target->width(), target->height()});
  }
  const GlyphCopyTarget copy_target{pixels, pitch, color_bits, alpha, alpha_pitch, Layout16()};
  const GlyphCopySource copy_source{f->dib_bits, f->dib_pitch, f->type};
  const GlyphCopyColors copy_colors{colors.color, colors.edge, transparent};

  CodeListEntry list[kCodeListCapacity];
  int pen = 0;
  // CacheStringGlyphs turns up to a list's worth of the remaining text into glyph codes and
  // reports the bytes it used. A chunk that consumes nothing ends the loop, so the loop cannot
  // spin.
  for (int offset = 0; offset < n;) {
    int count = 0, consumed = 0;
    CacheStringGlyphs(font, text + offset, n - offset, list, &count, &consumed);
    if (consumed <= 0) break;
    offset += consumed;
    for (int k = 0; k < count; ++k) {
      // Rendering may reuse cells; the record itself stays where it is.
      const FontCacheSlot* slot = FindOrRenderGlyph(font, list[k]);
      // The surface is unlocked before the fatal error so it is not left held.
      if (!slot) {
        if (dib_draw) target->Unlock();
        CacheFailed();
      }
      // Blank characters move the pen but are never copied.
      const bool space = (list[k][0] == 0x20 && list[k][1] == 0) ||
                         (static_cast<uint8_t>(list[k][0]) == 0x81 &&
                          static_cast<uint8_t>(list[k][1]) == 0x40);
      if (draw && !space && (slot->width || slot->height)) {
        Rect box;
        // A glyph out of reach, or one with no pixels, is skipped but still advances the pen.
        if (GlyphBox(*f, *slot, x, y, pen, vertical != 0, &box)) {
          int cell_x = 0, cell_y = 0;
          CellPosition(*f, slot->number, &cell_x, &cell_y);
          if (f->texture_cache) {
            DrawTextureCell(*f, *slot, cell_x, cell_y, box, vertical != 0, colors);
          } else {
            // The copy gets both the full box and the part of it inside bounds.
            CopyGlyphCell(copy_target, copy_source, copy_colors, cell_x, cell_y, box,
                          platform::video::Intersect(box, bounds), vertical != 0);
          }
        }
      }
      // Spacing is added after every glyph, including the last, so a 3-glyph string with advances
      // of 10 and spacing 2 returns 36.
      pen += slot->advance + f->spacing;
    }
  }
  if (dib_draw) target->Unlock();
  if (size) {
    // The line height gives the extent across the line, and the pen sum gives the extent along it.
    size[0] = vertical ? f->line_height : pen;
    size[1] = vertical ? pen : f->line_height;
  }
  return pen;
}

int DrawFontStringDirect3D(int x, int y, const char* text, int color, int font, int edge_color,
                           int vertical) {
  const FontRecord* f = GetFontRecord(font);
  if (!f) return -1;
  // Each of the two string draws hands off to the other by the font's kind, and each checks the
  // opposite condition, so the hand-off happens at most once.
  if (!f->texture_cache) {
    return DrawFontStringSoftware(x, y, text, color, font, edge_color, vertical);
  }
  if (GetCurrentDevice3D() < 0) return -1;
  RefreshFontCacheSurfaces(font);
  // Clips to the current draw area and draws the whole string. Once the device check passes, the
  // result is 0 whatever the draw returns.
  FontCacheStringDraw(1, x, y, text, color, nullptr, nullptr, 0, GetDrawState().area,
                      GetScreenColorBits(), 1, font, edge_color, -1, vertical, nullptr);
  return 0;
}

int DrawFontStringSoftware(int x, int y, const char* text, int color, int font, int edge_color,
                           int vertical) {
  const FontRecord* f = GetFontRecord(font);
  if (!f) return -1;
  if (f->texture_cache) return DrawFontStringDirect3D(x, y, text, color, font, edge_color, vertical);
  DrawState& st = GetDrawState();
  if (st.target_invalid) return -1;
  // Batched 3D draws are flushed and the scene is ended before the surface is taken for pixel
  // writes.
  FlushCurrentVertexBatch();
  EndSceneIfBegun();
  Surface* target = GetDrawTargetSurface();
  // Suspended drawing is not an error here, unlike a missing target.
  if (st.suspended) return 0;
  if (!target) return -1;
  const int bits = GetScreenColorBits();
  const bool aa = (f->type & kFontTypeAntialias) != 0;
  // Opaque, unantialiased text goes straight onto the target, with the position and draw area
  // shifted by the front screen's offset. ClampedSum keeps the shifted position within int.
  if ((st.blend_mode == 0 || bits == 8) && !aa) {
    const Rect& o = st.front_screen_rect;
    const Rect area{st.area.left + o.left, st.area.top + o.top, st.area.right + o.left,
                    st.area.bottom + o.top};
    return FontCacheStringDraw(1, ClampedSum(int64_t{x} + o.left), ClampedSum(int64_t{y} + o.top),
                               text, color, target, nullptr, 0, area, bits, 1, font, edge_color, -1,
                               vertical, nullptr) == -1
               ? -1
               : 0;
  }

  // Through the work surface, keyed on a colour the text does not take.
  RefreshFontCacheSurfaces(font);
  // The record is fetched again after the refresh, and a font or work surface that is gone gives
  // -1.
  f = GetFontRecord(font);
  const Surface2D* work = f ? GetSurface2D(f->work_surface) : nullptr;
  SurfaceRecord* record = work ? GetSurfaceRecord(work->surface_record) : nullptr;
  if (!record || !record->surface) return -1;
  const bool keyed = st.blend_mode == 1 || aa;
  uint32_t key_rgb = 0;
  if (keyed && bits != 8) {
    // The key is derived from both colours. For example, color 0xFFFFFF and edge 0 sum with 100 to
    // 0x1000063, whose complement keeps 0xFFFF9C. An 8-bit screen keys on 0.
    const uint32_t k = ~(static_cast<uint32_t>(color) + static_cast<uint32_t>(edge_color) + 100u);
    key_rgb = k & 0xFFFFFFu;
  }
  record->transparent_color = key_rgb;
  SetSurfaceColorKey(work->surface_record);
  const uint32_t key = bits == 8 ? 0u
                                 : static_cast<uint32_t>(PackRgbColorBody(
                                       (key_rgb >> 16) & 255, (key_rgb >> 8) & 255, key_rgb & 255));
  // A measuring pass gives the string's size before anything is drawn.
  int size[2] = {0, 0};
  FontCacheStringDraw(0, 0, 0, text, color, nullptr, nullptr, 0, Rect{}, bits, 1, font,
                      edge_color, -1, vertical, size);
  // The work surface is the screen's size: a longer string is cut there.
  const Rect box{0, 0, std::min(size[0], static_cast<int>(record->width)),
                 std::min(size[1], static_cast<int>(record->height))};
  if (box.Empty()) return 0;
  // The used part of the work surface is filled with the key, so everything the glyphs do not
  // cover stays transparent.
  record->surface->Blt(&box, nullptr, nullptr,
                       platform::video::kBltColorFill | platform::video::kBltWait, key);
  // Coverage left from an earlier string must not show through.
  if (record->alpha_buffer) {
    for (int row = 0; row < box.bottom; ++row) {
      std::memset(record->alpha_buffer + static_cast<size_t>(row) * record->alpha_pitch, 0,
                  static_cast<size_t>(box.right));
    }
  }
  // Drawn at the work surface's origin and clipped to box, with the cleared alpha buffer taking
  // the coverage.
  FontCacheStringDraw(1, 0, 0, text, color, record->surface, record->alpha_buffer,
                      static_cast<int>(record->alpha_pitch), box, bits, 1, font, edge_color, -1,
                      vertical, nullptr);
  const int kept_brightness = st.brightness;
  const Rect kept_area = st.area;
  Rect narrowed{x, y, ClampedSum(int64_t{x} + box.right), ClampedSum(int64_t{y} + box.bottom)};
  ClipRect(&narrowed, kept_area);
  // The text colours already carry the brightness from ColorsOf, so none is applied to this copy.
  // The area is cut to the text's extent at (x, y) inside the current area, and both values are
  // put back afterwards.
  st.brightness = -1;
  st.area = narrowed;
  // A keyed copy leaves out the key colour; otherwise the whole box is copied.
  G_DDraw_DrawGraph(x, y, f->work_surface, keyed ? 1 : 0);
  st.area = kept_area;
  st.brightness = kept_brightness;
  return 0;
}

int PrintStringWithFont(int x, int y, const char* text, int color, int font, int edge_color,
                        int vertical) {
  const DrawState& st = GetDrawState();
  // Empty text, suspended drawing or an empty area counts as success and returns 0.
  if (!text || !*text || st.suspended || st.area_empty) return 0;
  // A bad handle is logged here, while the re-check after the wait returns -1 quietly.
  if (!GetFontRecord(font)) {
    GfxLog("フォントハンドル値が異常です\n");
    return -1;
  }
  WaitWhileWindowInactive();
  // The wait may have let the font go.
  const FontRecord* f = GetFontRecord(font);
  if (!f) return -1;
  const bool direct3d = IsDirect3DInUse() != 0;
  // Only subtract blending under Direct3D takes the bracketed path below; every other case draws
  // through the engine in use.
  if (st.blend_mode != 3 || !direct3d) {
    return direct3d ? DrawFontStringDirect3D(x, y, text, color, font, edge_color, vertical)
                    : DrawFontStringSoftware(x, y, text, color, font, edge_color, vertical);
  }
  // Text downward covers a column, not a row.
  const Rect rect = vertical ? Rect{x, y, ClampedSum(int64_t{x} + f->line_height), st.area.bottom}
                             : Rect{x, y, st.area.right, ClampedSum(int64_t{y} + f->size + 3)};
  // The region runs to the draw area's right edge for a row, the font size plus 3 high, or to its
  // bottom for a column, line_height wide. The same rect ends the mode after the draw.
  SubtractModeBegin(rect);
  const int result = DrawFontStringDirect3D(x, y, text, color, font, edge_color, vertical);
  SubtractModeEnd(rect);
  return result;
}

int PrintStringDefaultFont(int x, int y, const char* text, int color, int edge_color) {
  RefreshDefaultFont();
  // Always drawn horizontally. The default font is refreshed before its handle is taken.
  return PrintStringWithFont(x, y, text, color, GetDefaultFontHandle(), edge_color, 0);
}

int PrintTextBody(int x, int y, const char* text, int color) {
  // Uses the default font with edge colour 0.
  return PrintStringDefaultFont(x, y, text, color, 0);
}
