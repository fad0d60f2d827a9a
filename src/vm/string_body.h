#pragma once
// A string body: the byte string that a String object's "_body" member refers to. The host table
// owns it until the string's free native removes it.
//
// A body's text never changes once made, except by set_text. Bodies that extend one another
// share their bytes: a text followed by more is written after the first in the same buffer when
// nothing has been written there yet, so building a long text piece by piece, each step a new
// string, copies each piece once rather than the whole text at every step. A body reads only the
// first `length` bytes of its buffer, which later appends do not touch.
//
// A buffer's bytes count against a machine's memory budget (memory_budget.h) from the time a
// body of it becomes a string of that machine until the last body sharing it dies.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "vm/host_table.h"

namespace pelka::vm {

class MemoryBudget;

class TfString : public HostObject {
 public:
  static constexpr HostKind kHostKind = HostKind::kString;

  explicit TfString(std::string text);
  const char* HostClassName() const override { return "TfString"; }

  std::string_view text() const { return {buffer_->bytes.data(), length_}; }
  // Takes `text` in place of its own; bodies that shared its bytes keep theirs. The new text
  // counts against the budget the old one counted against.
  void set_text(std::string text);

  // Counts the body's bytes against `budget` unless they count against one already; raises the
  // out-of-memory error instead when the text is too long or the total would pass its limit.
  void Charge(MemoryBudget& budget);

  // A new body holding this text followed by `tail`, its bytes counted against `budget`. `tail`
  // may lie in this body's buffer. Raises the out-of-memory error, having allocated nothing,
  // when the text would be too long or the budget's total would pass its limit.
  std::unique_ptr<TfString> Followed(std::string_view tail, MemoryBudget& budget) const;

 private:
  struct Buffer {
    Buffer() = default;
    explicit Buffer(std::string text) : bytes(std::move(text)) {}
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer();
    // Counts the bytes against `to` unless they count against a budget already.
    void Charge(MemoryBudget& to);

    std::string bytes;
    MemoryBudget* budget = nullptr;  // none until a body of it is charged
    size_t counted = 0;              // bytes counted against `budget`
  };

  TfString(std::shared_ptr<Buffer> buffer, size_t length);

  std::shared_ptr<Buffer> buffer_;
  size_t length_;
};

}  // namespace pelka::vm
