#pragma once
// The code writer: where one code block is generated. Instructions are written at a position that
// can be moved back to patch a jump; the block is as long as the highest position ever written.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vm/compiled_info.h"
#include "vm/opcodes.h"
#include "vm/value.h"

namespace pelka::compiler {

class TProgWriter {
 public:
  TProgWriter();

  // Byte offsets.
  int32_t Position() const { return static_cast<int32_t>(position_ * 4); }
  int32_t CodeSize() const { return static_cast<int32_t>(size_ * 4); }
  size_t Capacity() const { return words_.size() * 4; }

  // An instruction of fixed length with its operand words.
  void Emit(vm::Opcode op, std::initializer_list<int64_t> operands = {});
  void EmitPush(const vm::TValueRec& value);
  void EmitPushString(const std::string& text);
  // A link element addressed at the current position: the instruction emitted next.
  void AddLinkInfo(int32_t kind, std::string text);

  void Seek(int32_t byte_position);
  void SeekEnd() { position_ = size_; }

  // The link elements and a code block of exactly CodeSize bytes; the writer is left empty.
  std::unique_ptr<vm::TCompiledInfo> Finish();

 private:
  void Write(const vm::CodeBlock& words);

  vm::CodeBlock words_;
  size_t position_ = 0;
  size_t size_ = 0;
  std::vector<vm::TCInfoElem> elements_;
};

}  // namespace pelka::compiler
