/*
 * Loads a bitmap file and cuts it into patterns, keeping one set per lower-cased file name and
 * reusing it while the file's modification stamp stays the same.
 */
#include "graphics/pattern_cache.h"

#include "graphics/bmp_decoder.h"
#include "graphics/frame_cutting.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace pelka::graphics {

TPatRects& TPatCache::MakeAllSpPats(const std::string& file,
                                    std::vector<std::string>& console_lines) {
  // operator[] creates an empty slot for a new name, so that slot is erased again when loading
  // throws and no null entry is left behind.
  std::unique_ptr<TPatRects>& slot = sets_[platform::ToLowerAscii(file)];
  // A file without a stamp compares as kNoFile.
  int64_t stamp = files_.ModifiedTime(file).value_or(TPatRects::kNoFile);
  if (slot != nullptr && slot->FileTime == stamp) return *slot;

  Surface picture;
  try {
    LoadImage(picture, files_, file);
  } catch (...) {
    if (slot == nullptr) sets_.erase(platform::ToLowerAscii(file));
    throw;
  }
  CutResult cut = CutPatterns(picture);
  console_lines.insert(console_lines.end(), cut.console_lines.begin(), cut.console_lines.end());
  // An existing set is refilled in place rather than replaced, so TPatRects pointers already held
  // by pattern lists stay valid.
  if (slot == nullptr) slot = std::make_unique<TPatRects>();
  slot->Elements = std::move(cut.elements);
  slot->Surface = std::move(picture);
  // The new surface carries no colour key yet, so the remembered key is reset and the next
  // UseColorKey call sets it.
  slot->CurrentKey = -2;
  slot->FileTime = stamp;
  return *slot;
}

}  // namespace pelka::graphics
