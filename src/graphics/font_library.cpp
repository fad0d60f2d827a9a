/*
 * Turns font names as games give them into FreeType faces, then measures or draws CP932 text with
 * them. Impl caches at four levels: pinned and resolved map a folded name to a file, faces maps a
 * file and face index to one opened face shared by every pixel size, and glyphs holds rendered
 * mono bitmaps keyed by face, size, style and glyph index. Measure and Draw both go through
 * PixelSize, then Open (which calls Resolve and sets the face's size), then Render for each
 * character, so a face's current size is whatever the last Open asked for.
 */
#include "graphics/font_library.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "graphics/surface.h"
#include "platform/cp932.h"

namespace pelka::graphics {
namespace {

// Windows faces that fontconfig knows no alias for, by their English and Japanese names.
struct FaceAlias {
  const char* name;  // lower case, UTF-8
  const char* family;
};
const FaceAlias kFaceAliases[] = {
    {"ms gothic", "IPAGothic"},        {"ｍｓ ゴシック", "IPAGothic"}, {"ms pgothic", "IPAPGothic"},
    {"ｍｓ ｐゴシック", "IPAPGothic"}, {"ms mincho", "IPAMincho"},     {"ｍｓ 明朝", "IPAMincho"},
    {"ms pmincho", "IPAPMincho"},      {"ｍｓ ｐ明朝", "IPAPMincho"},
};

// ASCII and full-width Latin letters folded to lower case, the rest of the UTF-8 kept.
std::string FoldName(const std::string& utf8) {
  // Only the 26 full-width capitals are folded; every other multi-byte sequence, full-width lower
  // case included, is copied byte by byte, so valid UTF-8 input stays valid.
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // U+FF21..U+FF3A (full-width A..Z) are EF BC A1..BA; lower case is EF BD 81..9A.
    if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBC) {
      unsigned char t = static_cast<unsigned char>(utf8[i + 2]);
      // Example: full-width B is EF BC A2; A2 - A1 + 81 gives 82, so the output is EF BD 82,
      // full-width b.
      if (t >= 0xA1 && t <= 0xBA) {
        out += "\xEF\xBD";
        out += static_cast<char>(t - 0xA1 + 0x81);
        // Skips the two continuation bytes that were just replaced.
        i += 2;
        continue;
      }
    }
    // Lead and continuation bytes of other characters are all 0x80 or above, so only ASCII
    // capitals change here.
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  }
  return out;
}

// A rendered glyph: one byte per pixel, 1 where the letter is.
struct Glyph {
  // left and top place the bitmap's top-left corner relative to the pen and the baseline, in
  // pixels, with top counting upward.
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t rows = 0;
  // Whole pixels the pen moves after this glyph, the bold widening included.
  int32_t advance = 0;
  // rows times width bytes, row by row; it stays empty when loading or rendering failed, and such
  // a glyph draws nothing.
  std::vector<uint8_t> ink;
};

struct FaceFile {
  std::string path;
  // Face index inside a collection file, as fontconfig's FC_INDEX gives it; a pinned file always
  // uses 0.
  int index = 0;
};

// Rendering a glyph costs far more than copying it, and game text is redrawn every frame.
constexpr size_t kGlyphCacheLimit = 8192;
// PixelSize never returns more than this, whatever the point size.
constexpr int32_t kMaxPixelSize = 2048;

}  // namespace

struct FontLibrary::Impl {
  FT_Library library = nullptr;
  bool fontconfig_ready = false;
  std::map<std::string, std::string> pinned;  // folded name -> path
  std::map<std::string, FaceFile> resolved;   // folded name -> file
  std::map<std::string, FT_Face> faces;       // path#index -> face, nullptr when unusable
  // The key holds the pixel size as well as the face, because one face renders at many sizes.
  std::map<std::tuple<FT_Face, int32_t, int, FT_UInt>, Glyph> glyphs;

  ~Impl() {
    // Faces are released before the library that created them.
    for (auto& [key, face] : faces) {
      if (face != nullptr) FT_Done_Face(face);
    }
    if (library != nullptr) FT_Done_FreeType(library);
    // fontconfig keeps its configuration until told to let go.
    if (fontconfig_ready) FcFini();
  }

  FaceFile Resolve(const std::string& font_name) {
    // Pinned and resolved are both keyed by the folded UTF-8 name, so "MS GOTHIC" and "ms gothic"
    // share one entry.
    std::string folded = FoldName(platform::Cp932ToUtf8(font_name));
    if (auto it = pinned.find(folded); it != pinned.end()) return {it->second, 0};
    if (auto it = resolved.find(folded); it != resolved.end()) return it->second;
    std::string family = platform::Cp932ToUtf8(font_name);
    // A table entry applies only when the whole folded name equals it; otherwise fontconfig gets
    // the name unfolded.
    for (const FaceAlias& alias : kFaceAliases) {
      if (folded == alias.name) family = alias.family;
    }
    FaceFile file;
    // fontconfig starts on the first lookup; if FcInit fails, fontconfig_ready stays false, the
    // path stays empty, and the next new name tries again.
    if (fontconfig_ready || (fontconfig_ready = FcInit())) {
      FcPattern* pattern = FcPatternCreate();
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result;
      FcPattern* match = FcFontMatch(nullptr, pattern, &result);
      if (match != nullptr) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
          file.path = reinterpret_cast<const char*>(path);
        }
        // The index stays 0 when the match carries none.
        FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pattern);
    }
    // Failed lookups are cached too, so a name without a file is not asked of fontconfig again;
    // only SetFaceFile can change its answer, because pinned is checked first.
    resolved[folded] = file;
    return file;
  }

  FT_Face Open(const std::string& font_name, int32_t pixel_size) {
    FaceFile file = Resolve(font_name);
    // An empty path gives no face, and Measure and Draw then do nothing.
    if (file.path.empty()) return nullptr;
    // FreeType starts on first use; after a failed start library is reset to null so the next call
    // retries.
    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      return nullptr;
    }
    std::string key = file.path + "#" + std::to_string(file.index);
    auto it = faces.find(key);
    if (it == faces.end()) {
      FT_Face face = nullptr;
      // A file FreeType cannot open is stored as null under its key, so later calls do not reopen
      // it.
      if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) face = nullptr;
      it = faces.emplace(key, face).first;
    }
    FT_Face face = it->second;
    // The face is shared across sizes, so its size is set only when it differs from the size last
    // set; a failed change gives no face for this call.
    if (face != nullptr && face->size->metrics.y_ppem != pixel_size) {
      if (FT_Set_Pixel_Sizes(face, 0, pixel_size) != 0) return nullptr;
    }
    return face;
  }

  const Glyph& Render(FT_Face face, int32_t pixel_size, FontStyle style, FT_UInt index) {
    int style_bits = (style.bold ? 1 : 0) | (style.italic ? 2 : 0);
    auto key = std::make_tuple(face, pixel_size, style_bits, index);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
    // The whole cache is dropped once full, which invalidates references returned earlier; Draw
    // therefore uses each glyph before rendering the next.
    if (glyphs.size() >= kGlyphCacheLimit) glyphs.clear();
    // The entry is created first, so a failed load or render is cached as an empty glyph and not
    // retried.
    Glyph& glyph = glyphs[key];
    // In 16.16 fixed point this leaves y alone and moves x by 0x3800/0x10000, about 0.22, of y,
    // slanting the letter.
    FT_Matrix shear = {0x10000, 0x3800, 0, 0x10000};
    FT_Set_Transform(face, style.italic ? &shear : nullptr, nullptr);
    // Hinted for mono output, with embedded bitmaps ignored, so glyphs come from the outline.
    FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP);
    // The transform is cleared at once so it does not stay on the shared face for later loads.
    FT_Set_Transform(face, nullptr, nullptr);
    if (error != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    // advance.x is 26.6 fixed point; adding 32 before shifting by 6 rounds to the nearest pixel:
    // 800 (12.5 px) gives 13.
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    if (style.bold) {
      // A face without a bold cut is thickened by a pixel, which widens each letter by one.
      if (slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&slot->outline, 64);
      // The advance grows by one even for a glyph that is no outline and so was not thickened.
      glyph.advance += 1;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.rows = static_cast<int32_t>(bitmap.rows);
    glyph.ink.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
    for (int32_t r = 0; r < glyph.rows; ++r) {
      // Rows lie pitch bytes apart, which can exceed the packed width.
      const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
      for (int32_t c = 0; c < glyph.width; ++c) {
        // Mono bitmaps hold eight pixels a byte, leftmost in the top bit: column 10 reads byte 1,
        // bit 5.
        glyph.ink[static_cast<size_t>(r) * glyph.width + c] = (line[c >> 3] >> (7 - (c & 7))) & 1;
      }
    }
    return glyph;
  }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {}
FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::Shared() {
  // Built on the first call and kept until the program ends; its Impl then frees faces, FreeType
  // and fontconfig.
  static FontLibrary shared;
  return shared;
}

std::string FontLibrary::ResolveFile(const std::string& font_name) {
  // An empty string when no file was found.
  return impl_->Resolve(font_name).path;
}

void FontLibrary::SetFaceFile(const std::string& font_name, const std::string& path) {
  // Folded as Resolve folds, and checked before the resolved cache, so pinning works even for a
  // name already looked up.
  impl_->pinned[FoldName(platform::Cp932ToUtf8(font_name))] = path;
}

int32_t FontLibrary::PixelSize(int32_t points) {
  if (points <= 0) return 0;
  // 12 points give 16 px; 10 points give 13.33, rounded to 13; anything above kMaxPixelSize is
  // clamped.
  return static_cast<int32_t>(std::min<int64_t>(std::llround(points * 96.0 / 72.0), kMaxPixelSize));
}

namespace {

// Cell metrics from the face's design units, rounded once: the character cell of a face whose
// ascender and descender add up to its em is exactly the pixel size high, as Windows measures.
int32_t Ascent(FT_Face face) {
  // A face without outlines has no design units here, so its 26.6 size metrics are rounded
  // instead.
  if (!FT_IS_SCALABLE(face)) return static_cast<int32_t>((face->size->metrics.ascender + 32) >> 6);
  // Example: ascender 880 on a 1000-unit em at 16 px gives 14.08, so 14.
  return static_cast<int32_t>(std::lround(static_cast<double>(face->ascender) *
                                          face->size->metrics.y_ppem / face->units_per_EM));
}

int32_t CellHeight(FT_Face face) {
  if (!FT_IS_SCALABLE(face)) {
    return static_cast<int32_t>(
        (face->size->metrics.ascender - face->size->metrics.descender + 32) >> 6);
  }
  // With descender -120, 880 + 120 = 1000 units give exactly 16 at 16 px.
  return static_cast<int32_t>(std::lround(static_cast<double>(face->ascender - face->descender) *
                                          face->size->metrics.y_ppem / face->units_per_EM));
}

}  // namespace

Size FontLibrary::Measure(std::string_view text, const std::string& font_name, int32_t points,
                          FontStyle style) {
  int32_t pixel_size = PixelSize(points);
  if (pixel_size == 0) return {};
  FT_Face face = impl_->Open(font_name, pixel_size);
  if (face == nullptr) return {};
  int64_t width = 0;
  for (char32_t c : platform::DecodeCp932(text)) {
    // A character the face lacks gets glyph index 0, FreeType's missing glyph, and adds its
    // advance; the sum is kept in 64 bits and saturated.
    width += impl_->Render(face, pixel_size, style, FT_Get_Char_Index(face, c)).advance;
  }
  // The height is the cell height, the same for any text, empty text included.
  return {Saturate(width), CellHeight(face)};
}

void FontLibrary::Draw(Surface& surface, int32_t x, int32_t y, std::string_view text,
                       const std::string& font_name, int32_t points, FontStyle style,
                       platform::Colour colour) {
  int32_t pixel_size = PixelSize(points);
  if (pixel_size == 0 || surface.empty()) return;
  FT_Face face = impl_->Open(font_name, pixel_size);
  if (face == nullptr) return;
  int64_t baseline = int64_t{y} + Ascent(face);
  int64_t pen = x;
  for (char32_t c : platform::DecodeCp932(text)) {
    const Glyph& glyph = impl_->Render(face, pixel_size, style, FT_Get_Char_Index(face, c));
    for (int32_t r = 0; r < glyph.rows; ++r) {
      // glyph.top counts up from the baseline, so bitmap row r lands at baseline - top + r.
      int64_t py = baseline - glyph.top + r;
      if (py < 0 || py >= surface.SurfaceHeight()) continue;
      for (int32_t col = 0; col < glyph.width; ++col) {
        if (glyph.ink[static_cast<size_t>(r) * glyph.width + col] == 0) continue;
        int64_t px = pen + glyph.left + col;
        if (px < 0 || px >= surface.SurfaceWidth()) continue;
        surface.SetPixel(static_cast<int32_t>(px), static_cast<int32_t>(py), colour);
      }
    }
    pen += glyph.advance;
    // Decoding stops once the pen is more than a pixel size past the right edge.
    if (pen > int64_t{surface.SurfaceWidth()} + pixel_size) break;
  }
  if (style.underline) {
    // FT_MulFix scales design units by y_scale into 26.6 pixels; the rounded position is
    // subtracted from the baseline because it counts upward.
    int64_t position = FT_MulFix(face->underline_position, face->size->metrics.y_scale);
    int64_t thickness = FT_MulFix(face->underline_thickness, face->size->metrics.y_scale);
    int64_t top = baseline - ((position + 32) >> 6);
    // At least one row, even when the thickness rounds to zero.
    int64_t rows = std::max<int64_t>(1, (thickness + 32) >> 6);
    // The line runs from x to the final pen, so it covers the advances drawn before any early
    // stop.
    surface.FillRect({Saturate(x), Saturate(top), Saturate(pen), Saturate(top + rows)}, colour);
  }
}

}  // namespace pelka::graphics
