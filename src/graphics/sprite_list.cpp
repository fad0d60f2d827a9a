/*
 * Holds the frame's owned sprites and draws them back to front after sorting by depth. It answers
 * the hit test by checking each owned sprite's bounds against a rectangle with a centre-distance
 * overlap.
 */
#include "graphics/sprite_list.h"

#include <algorithm>
#include <cstdlib>

namespace pelka::graphics {

void TSpriteList::DrawSorted(Surface& surface) {
  std::sort(sprites_.begin(), sprites_.end(),
            [](const std::unique_ptr<TfSprite>& a, const std::unique_ptr<TfSprite>& b) {
              // Descending depth puts the deepest sprite first, so nearer sprites drawn later
              // cover it.
              return a->Depth > b->Depth;
            });
  for (const auto& sprite : sprites_)
    sprite->Draw(surface);
}

void TSpriteList::ClearAll() {
  while (!sprites_.empty())
    sprites_.pop_back();
}

std::vector<OwnerId> TSpriteList::OwnersAt(Surface& surface, const Rect& rect) {
  std::vector<OwnerId> owners;
  for (const auto& sprite : sprites_) {
    if (sprite->Owner == kNoOwner) continue;
    // The linear search lists each owner once, in the order of its first overlapping sprite.
    if (std::find(owners.begin(), owners.end(), sprite->Owner) != owners.end()) continue;
    if (Overlaps(rect, sprite->GetBounds(surface))) owners.push_back(sprite->Owner);
  }
  return owners;
}

namespace {

struct Centred {
  int64_t half_w, half_h, centre_x, centre_y;
};

Centred Centre(const Rect& r) {
  // The sizes are taken in 64 bits, so right - left cannot overflow, and the halves truncate
  // toward zero.
  int64_t half_w = (int64_t{r.right} - r.left) / 2;
  int64_t half_h = (int64_t{r.bottom} - r.top) / 2;
  return {half_w, half_h, r.left + half_w, r.top + half_h};
}

}  // namespace

bool Overlaps(const Rect& a, const Rect& b) {
  Centred p = Centre(a);
  Centred q = Centre(b);
  // Example: (0,0,10,10) has centre 5 and half 5, and (10,0,20,10) has centre 15. Their distance
  // of 10 is not below 5 + 5, so touching edges do not overlap.
  return std::llabs(p.centre_x - q.centre_x) < p.half_w + q.half_w &&
         std::llabs(p.centre_y - q.centre_y) < p.half_h + q.half_h;
}

}  // namespace pelka::graphics
