#include "vm/string_body.h"

#include <algorithm>
#include <utility>

namespace pelka::vm {

TfString::TfString(std::string text)
    : buffer_(std::make_shared<std::string>(std::move(text))), length_(buffer_->size()) {}

TfString::TfString(std::shared_ptr<std::string> buffer, size_t length)
    : buffer_(std::move(buffer)), length_(length) {}

void TfString::set_text(std::string text) {
  buffer_ = std::make_shared<std::string>(std::move(text));
  length_ = buffer_->size();
}

// Sharing only when the tail is no longer than the text keeps a short text from holding on to a
// buffer grown far beyond it by a long tail.
std::unique_ptr<TfString> TfString::Followed(std::string_view tail) const {
  std::string& buffer = *buffer_;
  if (buffer.size() != length_ || tail.size() > length_) {
    std::string joined;
    joined.reserve(length_ + tail.size());
    joined.append(text());
    joined.append(tail);
    return std::make_unique<TfString>(std::move(joined));
  }
  if (buffer.capacity() - buffer.size() < tail.size()) {
    // Grown by doubling; the old bytes stay alive until `tail`, which may lie in them, is copied.
    std::string grown;
    grown.reserve(std::max(2 * buffer.capacity(), buffer.size() + tail.size()));
    grown.append(buffer);
    grown.append(tail);
    buffer.swap(grown);
  } else {
    buffer.append(tail);
  }
  return std::unique_ptr<TfString>(new TfString(buffer_, buffer.size()));
}

}  // namespace pelka::vm
