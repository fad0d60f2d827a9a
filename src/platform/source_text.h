#pragma once
// Source texts a game brings (class sources, pages, project files) and places in them.
#include <cstddef>
#include <string>
#include <string_view>

namespace pelka::platform {

// The text as the system reads it, in CP932. Sources are CP932, except that a text beginning with
// the UTF-8 byte-order mark, or holding bytes from 0x80 up that are all valid UTF-8, is UTF-8: it
// is converted (the mark dropped; a character that CP932 lacks becomes '?'). A CP932 text whose
// only non-ASCII bytes happen to spell valid UTF-8 (a few half-width kana in a row) reads as UTF-8.
std::string SourceTextToCp932(std::string_view bytes);

// A place in a text: line and column from 1; a double-byte character is one column, a tab too.
struct LineColumn {
  int line = 1;
  int column = 1;
};

// The line and column of the byte `position` of a CP932 text (a position past the end is the end).
LineColumn LineColumnAt(std::string_view text, size_t position);

}  // namespace pelka::platform
