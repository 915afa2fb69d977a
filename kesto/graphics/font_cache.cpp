/*
 * Caches rendered glyphs of fonts in cells of a bitmap (DIB) or a texture. Each FontRecord holds a
 * codes table indexed by a character's one or two bytes that points at slots, and each slot owns
 * one cell found by CellPosition. CacheStringGlyphs splits text into codes by charset, collects
 * those not yet cached and hands them to RenderGlyphsToCache. That function fills slots in turn
 * from fill_index, takes each slot from its old character, and draws with GDI text output or glyph
 * outlines. RefreshFontCacheSurfaces rebuilds the work surface and cache texture once their delete
 * flags are set, and then empties the cache.
 */
#include "graphics/font_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/draw_state.h"
#include "graphics/graphic_table.h"
#include "graphics/graphics_host.h"
#include "graphics/screen.h"
#include "graphics/surface_2d.h"
#include "graphics/surface_upload.h"
#include "platform/gdi/font.h"
#include "platform/gdi/text_dc.h"
#include "platform/memory.h"

namespace gdi = platform::gdi;
using platform::video::Rect;

namespace {

// Shared by both failure paths for glyph buffers.
constexpr char kGlyphBufferFailure[] = "アンチエイリアス文字取得用バッファの確保に失敗しました";

// Edge masks of sizes 2 to 4, centred on a body pixel; size 1 is a plus
// sign and larger sizes the full square.
const char* const kEdgeDisc2[5] = {".###.", "#####", "#####", "#####", ".###."};
const char* const kEdgeDisc3[7] = {"...#...", ".#####.", ".#####.", "#######",
                                   ".#####.", ".#####.", "...#..."};
const char* const kEdgeDisc4[9] = {"..#####..", ".#######.", "#########",
                                   "#########", "#########", "#########",
                                   "#########", ".#######.", "..#####.."};

// Masks are indexed [dy + edge][dx + edge], so each table is 2 * edge + 1 square. Edge 1 gives the
// four neighbours, and edges above 4 give the whole square.
bool InEdgeMask(int edge, int dx, int dy) {
  if (edge <= 0) return false;
  if (edge == 1) return std::abs(dx) + std::abs(dy) == 1;
  if (edge > 4) return true;
  const char* const* rows = edge == 2 ? kEdgeDisc2 : edge == 3 ? kEdgeDisc3 : kEdgeDisc4;
  return rows[dy + edge][dx + edge] == '#';
}

// Every offset of the mask, listed once per glyph.
std::vector<std::pair<int, int>> EdgeOffsets(int edge) {
  // Edge 1 gives 4 offsets and edge 2 gives 21 with the centre included; edge 0 gives none.
  std::vector<std::pair<int, int>> out;
  for (int dy = -edge; dy <= edge; ++dy)
    for (int dx = -edge; dx <= edge; ++dx)
      if (InEdgeMask(edge, dx, dy)) out.emplace_back(dx, dy);
  return out;
}

int CodeIndex(const CodeListEntry& e) {
  // The first byte is the low byte: bytes 0x82, 0xA0 give index 0xA082, and a single 'A' gives
  // 0x41, so every index fits a 65536-entry table.
  return static_cast<uint8_t>(e[0]) | (static_cast<uint8_t>(e[1]) << 8);
}

uint32_t GlyphCode(const CodeListEntry& e) {
  // GDI takes the first byte high: the same 0x82, 0xA0 give 0x82A0, and a single byte stays as it
  // is.
  const uint32_t first = static_cast<uint8_t>(e[0]);
  return e[1] ? (first << 8) | static_cast<uint8_t>(e[1]) : first;
}

bool IsSpace(const CodeListEntry& e) {
  // Spaces are the ASCII space and the two-byte pair 0x81 0x40.
  return (e[0] == 0x20 && e[1] == 0) ||
         (static_cast<uint8_t>(e[0]) == 0x81 && static_cast<uint8_t>(e[1]) == 0x40);
}

struct TextureFormat {
  uint32_t alpha_mask, rgb;
  int alpha_top;  // alpha shift + alpha width
};

TextureFormat FormatOf(const ImageRecord& staging) {
  const ColorFormatHeader& h = staging.format.header;
  return {h.alpha_mask, h.red_mask | h.green_mask | h.blue_mask, h.alpha_shift + h.alpha_width};
}

// Level 0 gives colour with zero alpha, and levels above 16 are held to 16. With a 4-bit alpha at
// shift 12 (alpha_top 16), level 16 gives 0xFFFF, level 8 gives 0x7FFF (alpha 7), and level 1
// gives 0x0FFF (alpha 0).
uint16_t LevelPixel(const TextureFormat& f, int level) {
  if (level <= 0) return static_cast<uint16_t>(f.rgb);
  if (level > 16) level = 16;
  return static_cast<uint16_t>(((static_cast<uint32_t>(level) << (f.alpha_top - 4)) - 1) | f.rgb);
}

// Zeroed room for the levels of a glyph; without it the glyph buffer's own
// failure: the fatal exit.
bool GlyphRoom(size_t bytes, std::vector<uint8_t>* levels) {
  // Returns false only if GfxFatal returns.
  if (platform::TryAllocate(bytes, [&] { levels->assign(bytes, 0); })) return true;
  platform::ReportOutOfMemory("the levels of a glyph (%zu bytes)", bytes);
  GfxFatal(kGlyphBufferFailure);
  return false;
}

// A glyph bitmap as levels 0..16 placed at (e, e) of a grid of the given
// size (mono bits read as 16); what lies outside the grid is cut.
bool PlaceLevels(const uint8_t* bitmap, int pitch, int width, int height, bool mono, int e,
                 int grid_w, int grid_h, std::vector<uint8_t>* levels) {
  // The grid is zeroed first, so cells beyond the glyph and its e-wide margin stay at level 0.
  if (!GlyphRoom(static_cast<size_t>(grid_w) * grid_h, levels)) return false;
  for (int y = 0; y < height && y + e < grid_h; ++y) {
    const uint8_t* row = bitmap + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < width && x + e < grid_w; ++x) {
      // Mono rows are read most significant bit first, and gray values above 16 are held to 16.
      const int v = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 16 : std::min<int>(row[x], 16);
      (*levels)[static_cast<size_t>(y + e) * grid_w + x + e] = static_cast<uint8_t>(v);
    }
  }
  return true;
}

// The edge levels of a body: with `sum`, coverages join as the union of
// two sixteenths; without, the larger wins where the body is not full.
bool SpreadEdge(const std::vector<uint8_t>& body, int w, int h, int edge, bool sum,
                std::vector<uint8_t>* out) {
  // The output starts zeroed and is the same size as the body; only nonzero body pixels spread.
  if (!GlyphRoom(body.size(), out)) return false;
  const auto offsets = EdgeOffsets(edge);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int l = body[static_cast<size_t>(y) * w + x];
      if (!l) continue;
      for (const auto& [dx, dy] : offsets) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        uint8_t& e = (*out)[static_cast<size_t>(py) * w + px];
        if (sum) {
          // Union of coverages: e = 8 and l = 8 give (256 - 64) >> 4 = 12, and l = 16 always gives
          // 16.
          e = static_cast<uint8_t>((256 - (16 - e) * (16 - l)) >> 4);
        } else if (l > e && body[static_cast<size_t>(py) * w + px] < 16) {
          e = static_cast<uint8_t>(l);
        }
      }
    }
  }
  return true;
}

struct RenderContext {
  FontRecord* f;
  gdi::DeviceContext* dc;
  gdi::TextMetrics tm;
  // Edge width in pixels, or 0 for fonts without kFontTypeEdge.
  int e;
};

// Plain and edged fonts on the bitmap cache: text output and the edge.
void RenderTextOut(const RenderContext& c, FontCacheSlot* slot, const CodeListEntry& code,
                   int x, int y) {
  FontRecord* f = c.f;
  const int cell = f->cell_size;
  const int length = code[1] ? 2 : 1;
  gdi::TextSize ext;
  c.dc->GetTextExtentPoint32(code, length, &ext);
  slot->x_offset = 0;
  slot->y_offset = 0;
  // Advance and width are both the text extent. The offsets stay 0 because the text is drawn at
  // the cell corner plus the edge.
  slot->advance = static_cast<int16_t>(ext.cx);
  slot->width = static_cast<int16_t>(ext.cx);
  slot->height = static_cast<int16_t>(ext.cy);
  // A reused cell is cleared first, so no pixel of its last glyph's edge is
  // left around the new one; the text stays inside its cell.
  const bool whole_rows = f->dib->bit_count() == 1 && x == 0 && cell >= f->dib->width();
  for (int row = y; row < y + cell; ++row) {
    if (f->dib->bit_count() == 8) {
      std::memset(f->dib_bits + static_cast<size_t>(row) * f->dib_pitch + x, 0,
                  static_cast<size_t>(cell));
    } else if (whole_rows) {
      std::memset(f->dib_bits + static_cast<size_t>(row) * f->dib_pitch, 0,
                  static_cast<size_t>(f->dib_pitch));
    } else {
      for (int col = x; col < x + cell; ++col) f->dib->SetIndex(col, row, 0);
    }
  }
  // Clipping to the cell keeps wide characters out of neighbouring cells.
  const int clip[4] = {x, y, x + cell, y + cell};
  c.dc->SetClipRect(clip);
  c.dc->TextOut(x + c.e, y + c.e, code, length);
  c.dc->SetClipRect(nullptr);
  // Body pixels are those whose palette index has the 2 bit set. The 1 bit is ORed into every mask
  // neighbour inside the cell, so the body bits are kept.
  if (!(f->type & kFontTypeEdge) || c.e == 0) return;
  const auto offsets = EdgeOffsets(c.e);
  const int bx1 = x + c.e, by1 = y + c.e;
  // Only the part of the text box inside the cell is scanned.
  const int bx2 = std::min(bx1 + ext.cx, x + cell), by2 = std::min(by1 + ext.cy, y + cell);
  for (int py = by1; py < by2; ++py) {
    for (int px = bx1; px < bx2; ++px) {
      if (!(f->dib->GetIndex(px, py) & 2)) continue;
      for (const auto& [dx, dy] : offsets) {
        const int ex = px + dx, ey = py + dy;
        if (ex < x || ey < y || ex >= x + cell || ey >= y + cell) continue;
        f->dib->SetIndex(ex, ey, f->dib->GetIndex(ex, ey) | 1);
      }
    }
  }
}

// Antialiased fonts on the bitmap cache, and every font on the texture.
void RenderOutline(const RenderContext& c, FontCacheSlot* slot, const CodeListEntry& code,
                   int x, int y) {
  FontRecord* f = c.f;
  const int cell = f->cell_size, e = c.e;
  const bool texture = f->texture_cache != 0;
  const bool aa = (f->type & kFontTypeAntialias) != 0;
  ImageRecord& staging = f->staging;
  if (texture) {
    // The texture path clears the whole staging image. The bitmap path clears just this cell, at
    // two bytes per pixel for type 3.
    std::memset(staging.pixels, 0, static_cast<size_t>(staging.pitch) * staging.height);
  } else {
    const int bytes = f->type == 3 ? 2 : 1;
    for (int row = 0; row < cell; ++row) {
      std::memset(f->dib_bits + static_cast<size_t>(y + row) * f->dib_pitch +
                      static_cast<size_t>(x) * bytes,
                  0, static_cast<size_t>(cell) * bytes);
    }
  }
  // Gray levels are requested except for a texture font without antialiasing, which takes one-bit
  // bitmaps.
  const uint32_t format = (!texture || aa) ? gdi::kGgoGray4Bitmap : gdi::kGgoBitmap;
  gdi::GlyphMetrics gm;
  const uint32_t code_value = GlyphCode(code);
  if (IsSpace(code)) {
    // A space has no bitmap to place, so only its advance is kept.
    c.dc->GetGlyphOutline(code_value, format, &gm, 0, nullptr);
    slot->advance = gm.cell_inc_x;
    slot->width = slot->height = 0;
    return;
  }
  // With no buffer, GetGlyphOutline returns the size the bitmap needs.
  const uint32_t size = c.dc->GetGlyphOutline(code_value, format, &gm, 0, nullptr);
  if (size == gdi::kGdiError) GfxFatal("GetGlyphOutline 関数が失敗しました");
  slot->x_offset = static_cast<int16_t>(gm.origin_x);
  // origin_y is measured up from the baseline, so ascent minus it gives the box's top below the
  // cell top.
  slot->y_offset = static_cast<int16_t>(c.tm.ascent - gm.origin_y);
  slot->advance = gm.cell_inc_x;
  // A black box of no height has no rows to measure a pitch by.
  if (gm.black_box_y == 0 || gm.black_box_x == 0 || size == 0) {
    slot->width = slot->height = 0;
    return;
  }
  slot->width = static_cast<int16_t>(gm.black_box_x);
  slot->height = static_cast<int16_t>(gm.black_box_y);
  // GDI rows are DWORD-aligned, so the size divided by the rows gives the row pitch; the mask
  // keeps it a multiple of 4.
  const uint32_t pitch = (size / gm.black_box_y) & ~3u;
  // One zeroed row of padding lies before and after the bitmap, which is read from buffer + pitch.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size + 2 * pitch]());
  if (!buffer) {
    platform::ReportOutOfMemory("a glyph of %u bytes", size);
    GfxFatal(kGlyphBufferFailure);
    return;
  }
  if (c.dc->GetGlyphOutline(code_value, format, &gm, size, buffer.get() + pitch) ==
      gdi::kGdiError) {
    GfxFatal("GetGlyphOutline 関数が失敗しました");
  }
  const uint8_t* bitmap = buffer.get() + pitch;
  const int bw = static_cast<int>(gm.black_box_x), bh = static_cast<int>(gm.black_box_y);
  const bool mono = format == gdi::kGgoBitmap;

  std::vector<uint8_t> body, edge;
  if (!texture) {
    if (!PlaceLevels(bitmap, static_cast<int>(pitch), bw, bh, mono, e, cell, cell, &body) ||
        (f->type == 3 && !SpreadEdge(body, cell, cell, e, false, &edge))) {
      return;
    }
    for (int row = 0; row < cell; ++row) {
      uint8_t* out = f->dib_bits + static_cast<size_t>(y + row) * f->dib_pitch;
      for (int col = 0; col < cell; ++col) {
        const int l = body[static_cast<size_t>(row) * cell + col];
        // Levels 1..16 map to 15..255, and 0 stays 0. Type 3 interleaves body and edge bytes per
        // pixel.
        const uint8_t b = l ? static_cast<uint8_t>(l * 16 - 1) : 0;
        if (f->type == 3) {
          const int v = edge[static_cast<size_t>(row) * cell + col];
          out[2 * (x + col)] = b;
          out[2 * (x + col) + 1] = v ? static_cast<uint8_t>(v * 16 - 1) : 0;
        } else {
          out[x + col] = b;
        }
      }
    }
    return;
  }

  // The texture: body cells in the left half of the staging image, the edge
  // layer of edged fonts in the right half.
  const TextureFormat tf = FormatOf(staging);
  // Each staging row holds a cell-wide body half followed by the edge half, as 16-bit pixels.
  const int half = cell;
  const int grid_w = half, grid_h = staging.height;
  const bool edged = (f->type & kFontTypeEdge) != 0;
  if (!PlaceLevels(bitmap, static_cast<int>(pitch), bw, bh, mono, e, grid_w, grid_h, &body) ||
      (edged && !SpreadEdge(body, grid_w, grid_h, e, true, &edge))) {
    return;
  }
  for (int row = 0; row < grid_h; ++row) {
    auto* out = reinterpret_cast<uint16_t*>(staging.pixels + static_cast<size_t>(row) * staging.pitch);
    for (int col = 0; col < grid_w; ++col) {
      const size_t i = static_cast<size_t>(row) * grid_w + col;
      if (mono) {
        // Mono levels give either full alpha or none.
        out[col] = static_cast<uint16_t>(body[i] ? tf.alpha_mask | tf.rgb : tf.rgb);
        if (edged) {
          out[half + col] = static_cast<uint16_t>(edge[i] ? tf.alpha_mask | tf.rgb : tf.rgb);
        }
      } else {
        out[col] = LevelPixel(tf, body[i]);
        if (edged) out[half + col] = LevelPixel(tf, edge[i]);
      }
    }
  }
  // The upload size is the glyph plus both margins, held to the cell: bw 20, e 2 and cell 22 give
  // w 22.
  const int w = std::min(bw + 2 * e, cell), h = std::min(bh + 2 * e, cell);
  const Rect body_rect{0, 0, w, h};
  UploadImageRectToGraphic(0, 0, 0, nullptr, 0, &staging, nullptr, body_rect, x, y,
                           f->cache_texture, 0);
  if (edged) {
    const Rect edge_rect{half, 0, half + w, h};
    // The edge layer goes to the right half of the cache texture, which RefreshFontCacheSurfaces
    // makes twice cache_width wide for edged fonts.
    UploadImageRectToGraphic(0, 0, 0, nullptr, 0, &staging, nullptr, edge_rect,
                             f->cache_width + x, y, f->cache_texture, 0);
  }
}

}  // namespace

int IsMultiByteLead(const char* byte, int charset_index) {
  const uint8_t b = static_cast<uint8_t>(*byte);
  // Charset index 2 treats any byte from 0x80 up as a lead. Other charsets lead only on 0x81..0x9F
  // and 0xE0..0xFC, so 0x82 leads there and 0xA0 does not.
  if (charset_index == 2) return b >= 0x80 ? 1 : 0;
  return ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 1 : 0;
}

void TextureCacheLayout(int cell, int* capacity, int* width, int* height) {
  // Starts at 512 by 512 and doubles the shorter side, width first on a tie, until at least 10
  // cells fit. A 200-pixel cell gives 4 cells at first, then 10 at 1024 by 512. Capacity is
  // further capped at kMaxFontCacheCells.
  int w = 512, h = 512;
  int cap = (w / cell) * (h / cell);
  while (cap < 10) {
    if (w <= h) {
      w *= 2;
    } else {
      h *= 2;
    }
    cap = (w / cell) * (h / cell);
  }
  *capacity = std::min(cap, kMaxFontCacheCells);
  *width = w;
  *height = h;
}

void DibCacheLayout(int cell, int type, int* capacity, int* width, int* height) {
  constexpr int kMaxHeight = 16384;
  // About 327680 pixels' worth of cells, held to 20..kMaxFontCacheCells, stacked in one column of
  // width cell.
  int cap = std::clamp(327680 / (cell * cell), 20, kMaxFontCacheCells);
  int w = cell;
  int cells_high = cap;
  // Type 0 drops cells that would pass 16384 pixels of height, while other types add columns
  // instead. A 1000-pixel cell gets 20 cells: type 0 keeps 16, and the others take width 2000 with
  // 10 rows.
  if (type == 0) {
    if (cells_high * cell > kMaxHeight) cells_high = kMaxHeight / cell;
    cap = cells_high;
  } else {
    // Halved by cells, an odd count rounding up, so every cell keeps a place.
    while (cells_high * cell > kMaxHeight) {
      w *= 2;
      cells_high = (cells_high >> 1) + (cells_high & 1);
    }
  }
  *capacity = cap;
  *width = w;
  *height = cells_high * cell;
}

void CellPosition(const FontRecord& f, int number, int* x, int* y) {
  // Cells run down a column before moving right: with 10 rows and cell 1000, number 13 lies at x
  // 1000, y 3000. A rows value of 0 or less counts as 1.
  const int rows = f.rows > 0 ? f.rows : 1;
  *x = (number / rows) * f.cell_size;
  *y = (number % rows) * f.cell_size;
}

int ResetFontCache(int font) {
  FontRecord* f = GetFontRecord(font);
  if (!f) return -1;
  // Every code loses its cell. Slots below capacity are numbered by position and the rest get -1,
  // while code -1 marks a slot with no character.
  std::memset(f->codes, 0, sizeof f->codes);
  std::memset(f->slots, 0, sizeof f->slots);
  for (int n = 0; n < kFontCacheSlots; ++n) {
    f->slots[n].number = n < f->capacity ? n : -1;
    f->slots[n].code = -1;
  }
  // Filling starts again at slot 0.
  f->fill_index = 0;
  return 0;
}

int CacheStringGlyphs(int font, const char* text, int length, CodeListEntry* list, int* count,
                      int* consumed) {
  FontRecord* f = GetFontRecord(font);
  if (!f) return -1;
  if (!text) text = "";
  // Without a caller list, entries go to one static list shared by every call.
  static CodeListEntry internal[kCodeListCapacity];
  if (!list) list = internal;
  // A negative length reads to the terminator; otherwise at most length bytes are read, stopping
  // early at a terminator.
  const size_t n = length >= 0 ? strnlen(text, static_cast<size_t>(length)) : std::strlen(text);
  CodeListEntry fresh[kCodeListCapacity];
  // Capped at capacity so that one batch never wraps round fill_index onto a slot it has just
  // filled.
  const int fresh_limit = std::min(kCodeListCapacity, f->capacity);
  int listed = 0, fresh_count = 0;
  size_t i = 0;
  while (i < n && listed < kCodeListCapacity) {
    CodeListEntry& e = list[listed++];
    e[0] = text[i];
    // A lead byte at the end pairs with the terminator, never with a byte
    // beyond the length.
    const bool two = IsMultiByteLead(text + i, f->charset) != 0;
    e[1] = two && i + 1 < n ? text[i + 1] : 0;
    e[2] = 0;
    i += two ? 2 : 1;
    const FontCodeEntry& ce = f->codes[CodeIndex(e)];
    // Cached characters and those beyond the cap are still listed, just not rendered.
    if (ce.cached || fresh_count >= fresh_limit) continue;
    // A character twice in the text is rendered once.
    bool listed_already = false;
    for (int k = 0; k < fresh_count && !listed_already; ++k)
      listed_already = fresh[k][0] == e[0] && fresh[k][1] == e[1];
    if (!listed_already) std::memcpy(fresh[fresh_count++], e, sizeof(CodeListEntry));
  }
  // Rendering happens once, after the whole text is split.
  if (fresh_count > 0) RenderGlyphsToCache(font, fresh_count, fresh);
  if (count) *count = listed;
  // A lead byte at the end moves i past n, so consumed is held to n: 'A' plus a final lead byte
  // reads 2 bytes.
  if (consumed) *consumed = static_cast<int>(std::min(i, n));
  return 0;
}

FontCacheSlot* RenderGlyphsToCache(int font, int count, const CodeListEntry* list) {
  // Returns null while drawing is suspended, without a DirectDraw object, for an unknown font or
  // for no codes; otherwise it returns the slot of the last code.
  if (GetDrawState().suspended || !GetDirectDrawObject()) return nullptr;
  FontRecord* f = GetFontRecord(font);
  if (!f || count <= 0) return nullptr;
  auto dc = gdi::DeviceContext::CreateCompatible();
  if (!dc) GfxFatal("テキストキャッシュサーフェスのＤＣの取得に失敗しました");
  if (f->dib) dc->SelectBitmap(f->dib);
  dc->SelectFont(f->gdi_font);
  if (f->palette) dc->SelectPalette(f->palette, false);
  RenderContext c{f, dc.get(), {}, (f->type & kFontTypeEdge) ? f->edge_size : 0};
  if (!dc->GetTextMetrics(&c.tm)) GfxFatal("テキストキャッシュサーフェスのＤＣの取得に失敗しました");
  if (!f->texture_cache) {
    // Bitmap caches draw the text in palette index 3 for type 1 fonts and index 1 for others, on
    // an opaque background of index 0.
    dc->SetTextColor(gdi::PaletteIndex(f->type == 1 ? 3 : 1));
    dc->SetBkColor(gdi::PaletteIndex(0));
    dc->SetBkMode(gdi::kOpaque);
  }
  FontCacheSlot* slot = nullptr;
  for (int k = 0; k < count; ++k) {
    const int index = f->fill_index;
    slot = &f->slots[index];
    // The old character loses its cell, unless its entry already points at
    // another cell.
    if (slot->in_use && slot->code >= 0) {
      FontCodeEntry& old = f->codes[slot->code];
      if (old.cached && old.slot == index) old = FontCodeEntry{0, 0};
    }
    const int code = CodeIndex(list[k]);
    f->codes[code] = FontCodeEntry{1, static_cast<int16_t>(index)};
    slot->code = code;
    slot->in_use = 1;
    slot->x_offset = slot->y_offset = 0;
    int x = 0, y = 0;
    // The cell comes from the slot's fixed number, not from its index in the slot array.
    CellPosition(*f, slot->number, &x, &y);
    if (!f->texture_cache && !(f->type & kFontTypeAntialias)) {
      RenderTextOut(c, slot, list[k], x, y);
    } else {
      RenderOutline(c, slot, list[k], x, y);
    }
    // Cells hold their glyph whole; a box wider or taller than the cell is cut.
    // A code with no advance (no character of the set) takes no room.
    if (slot->advance > 0) slot->advance = static_cast<int16_t>(slot->advance + 2 * c.e);
    if (slot->width || slot->height) {
      // For example, e = 2 with a 20-pixel width and a 22-pixel cell gives min(24, 22) = 22.
      slot->width = static_cast<int16_t>(std::min<int>(slot->width + 2 * c.e, f->cell_size));
      slot->height = static_cast<int16_t>(std::min<int>(slot->height + 2 * c.e, f->cell_size));
    }
    // Slots are filled in a ring: after the last one below capacity, the next fill starts at slot
    // 0 and takes the oldest glyph's cell.
    f->fill_index = index + 1 >= f->capacity ? 0 : index + 1;
  }
  // Palette, font and bitmap are deselected before the DC is released.
  dc->SelectPalette(nullptr, false);
  dc->SelectFont(nullptr);
  dc->SelectBitmap(nullptr);
  return slot;
}

FontCacheSlot* FindOrRenderGlyph(int font, const CodeListEntry& code) {
  FontRecord* f = GetFontRecord(font);
  if (!f) return nullptr;
  const FontCodeEntry& e = f->codes[CodeIndex(code)];
  // A miss renders just this code and can take another character's cell.
  if (e.cached) return &f->slots[e.slot];
  return RenderGlyphsToCache(font, 1, &code);
}

int RefreshFontCacheSurfaces(int font) {
  FontRecord* f = GetFontRecord(font);
  if (!f) return -1;
  const bool aa = (f->type & kFontTypeAntialias) != 0;
  // The flag is set through the surface's delete hook, registered below, so a lost surface is
  // rebuilt on the next call.
  if (f->work_surface_gone) {
    f->work_surface_gone = 0;
    int w = 0, h = 0;
    GetScreenResolution(&w, &h);
    SurfaceSettings s{};
    s.alpha_channel = aa ? 1 : 0;
    s.draw_valid = 1;
    s.system_memory = 1;
    s.color_depth = static_cast<uint8_t>(GetScreenColorBits());
    // The work surface is screen-sized and in system memory, with an alpha channel only for
    // antialiased fonts.
    f->work_surface = AddSurface2D(w, h, 0, 0, -1, nullptr, 0, 0, s);
    if (f->work_surface < 0) return -1;
    SetSurface2DDeleteFlag(f->work_surface, &f->work_surface_gone);
  }
  if (f->cache_texture_gone) {
    f->cache_texture_gone = 0;
    DrawState& st = GetDrawState();
    // The texture's creation settings are set in the shared draw state for MakeGraphic only, then
    // put back field by field.
    const DrawState kept = st;
    st.color_depth = 16;
    st.use_3d = 1;
    st.draw_valid = 0;
    st.system_memory = 0;
    st.alpha_test = aa ? 0 : 1;
    const int width = (f->type & kFontTypeEdge) ? f->cache_width * 2 : f->cache_width;
    int g = MakeGraphic(width, f->cache_height, 1, aa ? 1 : 0);
    st.color_depth = kept.color_depth;
    st.use_3d = kept.use_3d;
    st.draw_valid = kept.draw_valid;
    st.system_memory = kept.system_memory;
    st.alpha_test = kept.alpha_test;
    const GraphicRecord* record = GetGraphicRecord(g);
    // A graphic made without a texture is deleted, since the cache is drawn on as a texture.
    if (record && !record->texture) {
      DeleteGraphic(g, 0);
      g = -1;
    }
    f->cache_texture = g;
    if (g < 0) return -1;
    AttachGraphicDeleteFlag(g, &f->cache_texture_gone);
    // Filled white with zero alpha, and the cache is emptied because every cell's glyph was lost
    // with the old texture.
    FillGraphic(g, 255, 255, 255, 0);
    ResetFontCache(font);
  }
  return 0;
}
