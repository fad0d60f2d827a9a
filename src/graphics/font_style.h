#pragma once

namespace pelka::graphics {

// The styles a text may take, besides its face and size.
struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;

  bool operator==(const FontStyle&) const = default;
};

}  // namespace pelka::graphics
