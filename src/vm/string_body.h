#pragma once
// A string body: the byte string that a String object's "_body" member refers to. The host table
// owns it until the string's free native removes it.
//
// A body's text never changes once made, except by set_text. Bodies that extend one another
// share their bytes: a text followed by more is written after the first in the same buffer when
// nothing has been written there yet, so building a long text piece by piece, each step a new
// string, copies each piece once rather than the whole text at every step. A body reads only the
// first `length` bytes of its buffer, which later appends do not touch.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "vm/host_table.h"

namespace pelka::vm {

class TfString : public HostObject {
 public:
  static constexpr HostKind kHostKind = HostKind::kString;

  explicit TfString(std::string text);
  const char* HostClassName() const override { return "TfString"; }

  std::string_view text() const { return {buffer_->data(), length_}; }
  // Takes `text` in place of its own; bodies that shared its bytes keep theirs.
  void set_text(std::string text);

  // A new body holding this text followed by `tail`. `tail` may lie in this body's buffer.
  std::unique_ptr<TfString> Followed(std::string_view tail) const;

 private:
  TfString(std::shared_ptr<std::string> buffer, size_t length);

  std::shared_ptr<std::string> buffer_;
  size_t length_;
};

}  // namespace pelka::vm
