/*
 * Keeps the table of graphic records and manages their life: allocation, creation, size queries,
 * naming, filling, deletion and restoring lost surfaces. AllocGraphicRecord takes a slot in
 * g_table and fills the record from the current draw state, after which MakeGraphic builds either
 * texture parts or 2D surfaces. Every later operation looks the record up by handle and calls the
 * texture or surface routine chosen by its texture flag. Names and paths are interned strings, so
 * records hold pointers that are never freed.
 */
#include "graphics/graphic_table.h"

#include <string>
#include <unordered_set>

#include "core/data_stream.h"
#include "graphics/device3d_services.h"
#include "graphics/draw_state.h"
#include "graphics/font_movie_services.h"
#include "graphics/graphics_host.h"
#include "graphics/graphics_manager.h"
#include "graphics/screen.h"
#include "graphics/surface_2d.h"

namespace graphic_table_internal {
RecordTable<GraphicRecord> g_table(kMaxGraphics, 0x0800);
}  // namespace graphic_table_internal

namespace {
using graphic_table_internal::g_table;

// Returns the handle of an occupied slot, or -1 for an empty one.
int HandleOfSlot(int slot) {
  const GraphicRecord* g = g_table.at(slot);
  return g ? g->handle : -1;
}

// File names and directories of graphics, each kept once: a program loads
// from few files and cuts many graphics from them.
const char* KeptText(const char* text) {
  // The set is never deleted and its entries are never removed. Set nodes do not move on rehash,
  // so each returned pointer stays valid to the end of the program. Null and empty text share one
  // empty literal.
  static auto* texts = new std::unordered_set<std::string>();
  if (!text || !*text) return "";
  return texts->emplace(text).first->c_str();
}
}  // namespace

RecordTable<GraphicRecord>& GraphicTable() { return g_table; }

void ClearGraphicTable() {
  // Frees the records themselves, then resets the table.
  for (int i = 0; i < g_table.bound(); ++i) GfxFree(g_table.at(i));
  g_table.Reset();
}

int AllocGraphicRecord(int width, int height, int want_texture, GraphicRecord** out,
                       int alpha_channel) {
  // A full table, a failed allocation or no free slot ends the program with a fatal error.
  if (g_table.full()) GfxFatal("グラフィックの数が許容量を越えました終了します");
  const int slot = g_table.FreeSlot();
  auto* g = static_cast<GraphicRecord*>(GfxAlloc(sizeof(GraphicRecord), "KsGraphics", __LINE__));
  if (!g || slot < 0) GfxFatal("メモリの確保に失敗しました");
  const int handle = g_table.Insert(slot, g);
  g->handle = handle;
  // Sizes are kept in 16 bits, so a width of 70000 would be stored as 4464.
  g->width = static_cast<uint16_t>(width);
  g->height = static_cast<uint16_t>(height);
  g->movie = -1;
  g->delete_flag = nullptr;
  g->name = KeptText(nullptr);
  g->path = KeptText(nullptr);
  const DrawState& s = GetDrawState();
  // A texture is made only when one is asked for and the draw state, the manager and the memory
  // setting all allow 3D. Otherwise MakeGraphic builds 2D surfaces.
  g->texture =
      (want_texture && s.use_3d && GraphicsManager().usable_3d && !IsSystemMemoryOnly()) ? 1 : 0;
  g->alpha_channel = alpha_channel ? 1 : 0;
  g->draw_valid = static_cast<uint8_t>(s.draw_valid);
  g->system_memory = static_cast<uint8_t>(s.system_memory);
  g->alpha_test = static_cast<uint8_t>(s.alpha_test);
  // The draw state's colour depth wins when set. Otherwise alpha graphics take 32 bits and others
  // take the screen's depth.
  g->color_depth = static_cast<uint8_t>(s.color_depth      ? s.color_depth
                                        : g->alpha_channel ? 32
                                                           : GetScreenColorBits());
  if (out) *out = g;
  return handle;
}

int MakeGraphic(int width, int height, int want_texture, int alpha_channel) {
  GraphicRecord* g = nullptr;
  const int handle = AllocGraphicRecord(width, height, want_texture, &g, alpha_channel);
  // The texture flag, settled at allocation, picks the kind of storage built.
  const int made = g->texture ? MakeGraphicTextureParts(handle) : AddGraphicSurface2D(handle);
  if (made == -1) GfxFatal("グラフィックの作成に失敗しました終了します");
  return handle;
}

int MakeGraphicWithDefaults(int width, int height) {
  return MakeGraphic(width, height, 1, GetDrawState().alpha_channel);
}

int GetGraphicHandle(const GraphicRecord* record) { return record ? record->handle : -1; }

int GetGraphicSize(int handle, int* width, int* height) {
  int w = 0, h = 0;
  // Handles -2 and -4 report the screen resolution instead of a record. Either out pointer may be
  // null.
  if (handle == -2 || handle == -4) {
    GetScreenResolution(&w, &h);
  } else {
    const GraphicRecord* g = GetGraphicRecord(handle);
    if (!g) return -1;
    w = g->width;
    h = g->height;
  }
  if (width) *width = w;
  if (height) *height = h;
  return 0;
}

int AttachGraphicDeleteFlag(int handle, int* flag) {
  GraphicRecord* g = GetGraphicRecord(handle);
  if (!g) return -1;
  // The flag is cleared now and set to 1 when DeleteGraphic removes the graphic. A null flag
  // detaches.
  g->delete_flag = flag;
  if (flag) *flag = 0;
  return 0;
}

int SetGraphicFileName(int handle, const char* name) {
  GraphicRecord* g = GetGraphicRecord(handle);
  if (!g) return -1;
  char dir[kCurrentDirSize];
  // The path is the current directory at naming time, or empty if it cannot be read.
  g->path = KeptText(CallGetCurrentDir(dir) != 0 ? dir : nullptr);
  g->name = KeptText(name);
  return 0;
}

int FillGraphic(int handle, int red, int green, int blue, int alpha) {
  GraphicRecord* g = GetGraphicRecord(handle);
  if (!g) return -1;
  return g->texture ? FillTextureParts(handle, red, green, blue, alpha)
                    : FillGraphicSurface2Ds(handle, red, green, blue, alpha);
}

int DeleteGraphic(int handle, int log_flag) {
  GraphicRecord* g = GetGraphicRecord(handle);
  if (!g) return -1;
  // The movie is closed first, then the parts. The name is logged and the flag set before the
  // record is freed, since both read it.
  if (g->movie != -1) CloseMovieOfGraphic(handle);
  if (g->texture) {
    DeleteGraphicTextureParts(handle);
  } else {
    DeleteGraphicSurface2Ds(handle);
  }
  if (log_flag) GfxLog("グラフィック %s の削除", g->name);
  if (g->delete_flag) *g->delete_flag = 1;
  // The slot is emptied before the record's memory is freed.
  g_table.Remove(RecordTable<GraphicRecord>::SlotOf(handle));
  GfxFree(g);
  return 0;
}

int DeleteAllGraphics(int log_flag) {
  if (!GraphicsManager().started) return 0;
  for (int slot = 0; slot < g_table.bound(); ++slot) {
    // Each occupied slot goes through the same steps as a single DeleteGraphic.
    if (g_table.at(slot)) DeleteGraphic(HandleOfSlot(slot), log_flag);
  }
  return 0;
}

int RestoreGraphicSurfaces(int handle) {
  GraphicRecord* g = GetGraphicRecord(handle);
  if (!g) return -1;
  // The result comes from the surfaces or texture parts; restoring the movie's surface does not
  // change it.
  const int result =
      g->texture ? RestoreGraphicTextureParts(handle) : RestoreGraphicSurface2Ds(handle);
  // A movie's frame surface comes back with the graphic.
  if (const MovieRecord* m = g->movie != -1 ? GetMovieRecord(g->movie) : nullptr) {
    if (m->sample_surface && m->sample_surface->IsLost() == platform::video::kErrSurfaceLost) {
      m->sample_surface->Restore();
    }
  }
  return result;
}

int RestoreAllGraphicSurfaces() {
  if (!GraphicsManager().started) return 0;
  // Screen surfaces are restored before any graphic.
  RestoreLostScreenSurfaces();
  for (int slot = 0; slot < g_table.bound(); ++slot) {
    if (g_table.at(slot)) RestoreGraphicSurfaces(HandleOfSlot(slot));
  }
  return 0;
}
