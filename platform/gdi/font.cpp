/*
 * Opens a scalable face for a font description through fontconfig and FreeType, sizes it so its
 * cell height equals the requested height, and renders or measures its glyphs. Create turns the
 * face name into a family, asks fontconfig for that family's file, and falls back to the default
 * family and then "monospace" when there is no exact match. Render turns FreeType's bitmap into
 * one coverage byte per pixel. Advance caches pixel widths per code point, and RenderCode keeps
 * the last glyph it rendered. TextWidth splits bytes by the description's charset and sums the
 * advances.
 */
#include "platform/gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/gdi/char_codes.h"
#include "platform/memory.h"
#include "platform/window/text_convert.h"

namespace platform::gdi {

namespace {

// The face every font falls back to: fixed pitch for half- and full-width
// characters, and all of JIS X 0208.
constexpr char kDefaultFamily[] = "IPAGothic";

// Face names programs ask for, as they are written in cp932, and the
// installed families that stand in for them.
struct FaceAlias {
  const char* name;
  const char* family;
};
const FaceAlias kFaceAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},   {"MS Gothic", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},   {"ＭＳ 明朝", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},       {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"MS PMincho", "IPAPMincho"},
};

// Initialised once, on first use, and kept for the process; a failed init leaves it null for every
// later call, which Create checks before doing anything else.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return library;
}

// Lowercases byte by byte with std::tolower, so bytes outside the current locale's letters stay as
// they are.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Where a family's face lives: the file and face index that FT_New_Face opens, and fontconfig's
// first family name for the match.
struct FaceFile {
  std::string file;
  int index = 0;
  std::string family;
  bool exact = false;  // one of the match's family names is the one asked for
};

// fontconfig's best match for a family; looked up once per family.
bool FindFamily(const std::string& family, FaceFile* out) {
  // Holds misses as well as hits, keyed by the exact string asked for, so fontconfig is queried
  // once per distinct family for the whole process.
  static std::map<std::string, std::pair<bool, FaceFile>> known;
  auto it = known.find(family);
  if (it != known.end()) {
    *out = it->second.second;
    return it->second.first;
  }
  FaceFile found;
  bool ok = false;
  if (FcInit()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration rules and defaults are applied to the pattern before matching, as fontconfig
    // needs for FcFontMatch to give its usual answer.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        ok = true;
        found.file = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        FcChar8* name = nullptr;
        // fontconfig returns a font even for a family it does not know, so each family name of the
        // match is compared without case, and exact is set only when one of them equals the
        // request.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
          if (i == 0) found.family = reinterpret_cast<const char*>(name);
          if (Lower(reinterpret_cast<const char*>(name)) == Lower(family)) found.exact = true;
        }
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  // A failed lookup is stored too, and repeated lookups return the same false result without
  // querying again.
  known[family] = {ok, found};
  *out = found;
  return ok;
}

// The family for a cp932 face name: an alias, or the name itself.
std::string FamilyOfFace(const std::string& face) {
  // Aliases are compared with the raw cp932 bytes, before any conversion; only a face with no
  // alias is converted to UTF-8.
  for (const FaceAlias& a : kFaceAliases) {
    if (face == a.name) return a.family;
  }
  return platform::window::Cp932ToUtf8(face);
}

// Rounds num/den to the nearest integer with halves rounded up, for positive den; e.g. 7/2 gives
// (14+2)/4 = 4, and 5/3 gives (10+3)/6 = 2.
int RoundDiv(int64_t num, int64_t den) {
  return static_cast<int>((num * 2 + den) / (den * 2));
}

}  // namespace

// fontconfig loses a block while it parses its configuration, once per
// process; the leak checker of sanitizer builds is told so.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" __attribute__((used)) const char* __lsan_default_options() {
  return "print_suppressions=0";
}

// Owns the FT_Face. Because Font holds it through a unique_ptr, every early return in Create after
// the face is opened releases it.
struct Font::FaceHolder {
  FT_Face face = nullptr;
  ~FaceHolder() {
    if (face) FT_Done_Face(face);
  }
};

// Process-wide switches that tests set to make font or device context creation fail.
GdiFaults& GdiFaultsForTesting() {
  static GdiFaults faults;
  return faults;
}

Font::~Font() = default;

std::unique_ptr<Font> Font::Create(const FontDescription& description) {
  if (GdiFaultsForTesting().fail_font_creation || !Library()) return nullptr;
  // Heights are accepted only from 1 to 4096 pixels.
  if (description.height <= 0 || description.height > 4096) return nullptr;
  FaceFile file;
  bool substituted = false;
  if (!description.face.empty()) {
    const std::string family = FamilyOfFace(description.face);
    // Substitution is flagged when fontconfig has nothing for the family, or when it offers a font
    // under some other family name.
    if (!FindFamily(family, &file) || !file.exact) substituted = true;
  }
  if (description.face.empty() || substituted) {
    // The default face, or whatever fontconfig offers in its place.
    if (!FindFamily(kDefaultFamily, &file) && !FindFamily("monospace", &file)) return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->face_ = std::make_unique<FaceHolder>();
  // On failure the unique_ptr frees the half-built Font and its holder.
  if (FT_New_Face(Library(), file.file.c_str(), file.index, &font->face_->face) != 0) {
    return nullptr;
  }
  FT_Face face = font->face_->face;
  // Bitmap-only faces are rejected, since the sizing below scales outlines by the cell height.
  if (!FT_IS_SCALABLE(face)) return nullptr;
  font->description_ = description;
  font->substituted_ = substituted;
  font->family_ = file.family;
  font->file_ = file.file;
  font->bold_ = description.weight >= kBoldWeight;

  // The cell height is the face's Windows ascent plus descent, as GDI
  // measures a font by them.
  int win_ascent = face->ascender, win_descent = -face->descender;
  // The widest advance stands in for the average width when the face has no OS/2 table or its
  // average width is zero.
  int avg_width = face->max_advance_width;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    // The OS/2 Windows metrics replace the face's own ascender and descender only when their sum
    // is positive.
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      win_ascent = os2->usWinAscent;
      win_descent = os2->usWinDescent;
    }
    if (os2->xAvgCharWidth > 0) avg_width = os2->xAvgCharWidth;
  }
  // At least 1, so the divisions below never divide by zero.
  const int64_t cell_units = std::max(1, win_ascent + win_descent);
  const int size = description.height;
  // Pixels per em in 26.6 fixed point, rounded: size 16, units_per_EM 1000 and a cell of 1100
  // units give (16*64*1000 + 550) / 1100 = 931, about 14.5 pixels per em.
  const FT_F26Dot6 ppem = static_cast<FT_F26Dot6>(
      (static_cast<int64_t>(size) * 64 * face->units_per_EM + cell_units / 2) / cell_units);
  // At 72 dpi a point is a pixel, so a char size of ppem in 26.6 units sets exactly that many
  // pixels per em.
  if (FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(ppem, 1), 72, 72) != 0) return nullptr;
  const int64_t em = face->units_per_EM;
  TextMetrics& m = font->metrics_;
  m.height = size;
  // The ascent is scaled into the cell and clamped, and the descent takes the rest, so the two
  // always add up to the height; win_ascent 880 of 1100 units at size 16 gives 12.8, rounded to
  // 13, leaving a descent of 3.
  m.ascent = std::clamp(RoundDiv(static_cast<int64_t>(win_ascent) * size, cell_units), 0, size);
  m.descent = size - m.ascent;
  const int bold_extra = font->bold_ ? 1 : 0;
  // Font units scale to pixels by ppem / (em * 64); a bold font adds one pixel, the same as its
  // synthetic emboldening.
  m.max_char_width = RoundDiv(static_cast<int64_t>(face->max_advance_width) * ppem, em * 64) +
                     bold_extra;
  m.ave_char_width = RoundDiv(static_cast<int64_t>(avg_width) * ppem, em * 64) + bold_extra;
  return font;
}

bool Font::Render(uint32_t unicode, bool mono, GlyphImage* out) const {
  *out = GlyphImage{};
  FT_Face face = face_->face;
  const FT_UInt index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
  // Code 0 and characters the face lacks count as success, with nothing to draw and no advance.
  if (index == 0) return true;
  // Measured with mono hinting whatever the rendering, so a string is as
  // wide drawn in grey as drawn in mono; before the load, which it would undo.
  const int advance = Advance(unicode);
  // FT_LOAD_NO_BITMAP ignores embedded bitmaps, so every size is drawn from the outline.
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (const FT_Error e = FT_Load_Glyph(face, index, flags); e != 0) {
    if (e == FT_Err_Out_Of_Memory) ReportOutOfMemory("a glyph of U+%04X", unicode);
    return false;
  }
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  // Synthetic bold as GDI draws it: one pixel wider, one pixel more advance.
  if (bold_) FT_Outline_EmboldenXY(&slot->outline, 64, 0);
  out->advance = advance;
  // A glyph with no points, such as a space, keeps its advance but has no bitmap.
  if (slot->outline.n_points == 0) return true;
  if (const FT_Error e = FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL);
      e != 0) {
    if (e == FT_Err_Out_Of_Memory) ReportOutOfMemory("a glyph of U+%04X", unicode);
    return false;
  }
  const FT_Bitmap& b = slot->bitmap;
  if (b.width == 0 || b.rows == 0) return true;
  out->width = static_cast<int>(b.width);
  out->height = static_cast<int>(b.rows);
  out->left = slot->bitmap_left;
  out->top = slot->bitmap_top;
  const size_t bytes = static_cast<size_t>(out->width) * out->height;
  if (!TryAllocate(bytes, [&] { out->coverage.assign(bytes, 0); })) {
    ReportOutOfMemory("a %dx%d glyph (%zu bytes)", out->width, out->height, bytes);
    *out = GlyphImage{};
    return false;
  }
  // Mono bitmaps pack eight pixels to a byte with the most significant bit first and become 0 or
  // 255; grey bitmaps are scaled from num_grays - 1 levels to 0..255.
  for (int y = 0; y < out->height; ++y) {
    const uint8_t* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
    uint8_t* o = out->coverage.data() + static_cast<size_t>(y) * out->width;
    for (int x = 0; x < out->width; ++x) {
      if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
        o[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else {
        const int levels = b.num_grays > 1 ? b.num_grays - 1 : 255;
        o[x] = static_cast<uint8_t>(row[x] * 255 / levels);
      }
    }
  }
  return true;
}

// Both found and missing code points are cached, so each is loaded once per Font. The load
// replaces the glyph in the face's slot, which is why Render measures before its own load.
int Font::Advance(uint32_t unicode) const {
  auto it = advances_.find(unicode);
  if (it != advances_.end()) return it->second;
  FT_Face face = face_->face;
  int advance = 0;
  const FT_UInt index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
  if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) == 0) {
    // A 26.6 advance rounds to the nearest pixel: 600 units is 9.375 pixels and gives (600 + 32)
    // >> 6 = 9.
    advance = static_cast<int>((face->glyph->advance.x + 32) >> 6) + (bold_ ? 1 : 0);
  }
  advances_[unicode] = advance;
  return advance;
}

// A one-entry cache keyed by code and render mode; a failed render is not stored, and the earlier
// entry stays.
bool Font::RenderCode(uint32_t code, bool mono, GlyphImage* out) const {
  if (has_last_ && last_code_ == code && last_mono_ == mono) {
    *out = last_;
    return true;
  }
  if (!Render(CharCodeToUnicode(description_.charset, code), mono, out)) return false;
  has_last_ = true;
  last_code_ = code;
  last_mono_ = mono;
  last_ = *out;
  return true;
}

int Font::AdvanceOfCode(uint32_t code) const {
  return Advance(CharCodeToUnicode(description_.charset, code));
}

// A sum of per-character advances with no kerning; a string split across calls measures the same
// as the whole.
int Font::TextWidth(const char* text, int length) const {
  int width = 0;
  for (int i = 0; i < length;) {
    const int n = CharLength(description_.charset, text + i, length - i);
    width += AdvanceOfCode(CharCodeAt(text + i, n));
    i += n;
  }
  return width;
}

}  // namespace platform::gdi
