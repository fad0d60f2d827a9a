#pragma once
// The display list: the sprites of the current frame, which it owns, drawn in depth order and
// asked which objects lie under the mouse.
#include <memory>
#include <vector>

#include "graphics/rect.h"
#include "graphics/sprites.h"
#include "graphics/surface.h"

namespace pelka::graphics {

class TSpriteList {
 public:
  TSpriteList() = default;
  TSpriteList(const TSpriteList&) = delete;
  TSpriteList& operator=(const TSpriteList&) = delete;
  ~TSpriteList() { ClearAll(); }

  void AddSprite(std::unique_ptr<TfSprite> sprite) { sprites_.push_back(std::move(sprite)); }
  // Sorts by depth, larger depths first (further back), and draws first to last. The list keeps
  // the sorted order; sprites of equal depth come in no particular order.
  void DrawSorted(Surface& surface);
  // Frees every sprite, from the last to the first.
  void ClearAll();
  // The owners of the sprites whose bounds overlap `rect`, each once, in list order. Text
  // extents are measured on `surface`. Sprites without an owner are passed over.
  std::vector<OwnerId> OwnersAt(Surface& surface, const Rect& rect);

  size_t size() const { return sprites_.size(); }
  const TfSprite& at(size_t i) const { return *sprites_[i]; }

 private:
  std::vector<std::unique_ptr<TfSprite>> sprites_;
};

// The hit test's overlap of two rectangles: the distance of their centres (each a half size,
// truncated, from the top-left) is less than the sum of their half sizes, strictly, on both axes.
bool Overlaps(const Rect& a, const Rect& b);

}  // namespace pelka::graphics
