/*
 * Collects 32-bit code words for one block. Each Emit encodes into a temporary block, and Write
 * copies it in at the position, which Seek can move back to patch. Finish hands over the words up
 * to the highest one written, then resets the writer.
 */
#include "compiler/prog_writer.h"

#include "vm/code_encoding.h"

namespace pelka::compiler {
namespace {

constexpr size_t kInitialWords = 256 / 4;

}  // namespace

TProgWriter::TProgWriter() : words_(kInitialWords, 0) {}

void TProgWriter::Write(const vm::CodeBlock& words) {
  // Doubles the buffer until the words fit. The buffer never starts empty, so the loop ends: with
  // 64 words, writing 10 at position 60 grows it to 128.
  while (position_ + words.size() > words_.size())
    words_.resize(words_.size() * 2, 0);
  for (uint32_t word : words)
    words_[position_++] = word;
  if (position_ > size_) size_ = position_;
}

void TProgWriter::Emit(vm::Opcode op, std::initializer_list<int64_t> operands) {
  vm::CodeBlock words;
  vm::EmitOp(words, op, operands);
  Write(words);
}

void TProgWriter::EmitPush(const vm::TValueRec& value) {
  vm::CodeBlock words;
  vm::EmitPush(words, value);
  Write(words);
}

void TProgWriter::EmitPushString(const std::string& text) {
  vm::CodeBlock words;
  vm::EmitPushString(words, text);
  Write(words);
}

void TProgWriter::AddLinkInfo(int32_t kind, std::string text) {
  elements_.push_back({kind, Position(), std::move(text)});
}

void TProgWriter::Seek(int32_t byte_position) {
  // A byte offset that is not a multiple of 4 rounds down to a word.
  position_ = static_cast<size_t>(byte_position) / 4;
}

std::unique_ptr<vm::TCompiledInfo> TProgWriter::Finish() {
  auto info = std::make_unique<vm::TCompiledInfo>();
  info->elements = std::move(elements_);
  info->code.assign(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(size_));
  words_.assign(kInitialWords, 0);
  position_ = size_ = 0;
  elements_.clear();
  return info;
}

}  // namespace pelka::compiler
