/*
 * Turns instructions into words of a CodeBlock and reads them back. The emitters append an opcode
 * word, then its operand words, or for Op_PushString a byte length and the zero-padded text.
 * InstructionWords is the shared step that the fusing pass, the listing and the verifier all use
 * to find where the next instruction starts. FuseInstructions walks one block up to its Op_Halt
 * and changes only opcode words, so every instruction keeps its length and position.
 */
#include "vm/code_encoding.h"

#include <cstring>

#include "platform/error.h"
#include "vm/messages.h"

namespace pelka::vm {
namespace {

constexpr char kMsgOperandCount[] = "wrong number of operands for ";

}  // namespace

void EmitOp(CodeBlock& code, Opcode op, std::initializer_list<int64_t> operands) {
  const OpInfo* info = FindOp(op);
  // Text-carrying codes cannot go through here, because their length depends on the text. An op
  // missing from the table also fails.
  if (!info || CarriesText(*info) || info->operand_count != operands.size()) {
    throw platform::Error(std::string(kMsgOperandCount) + OpName(op));
  }
  // The first operand of Op_Push is the tag word, and only its low byte counts as the tag.
  if (op == Op_Push && (*operands.begin() & 0xFF) == kTagObject) {
    throw platform::Error(kMsgWritePush);
  }
  code.push_back(op);
  for (int64_t operand : operands)
    code.push_back(static_cast<uint32_t>(operand));
}

void EmitPush(CodeBlock& code, const TValueRec& value) {
  EmitOp(code, Op_Push, {value.tag, value.payload});
}

void EmitPushString(CodeBlock& code, std::string_view text) {
  // The `+ 1` always leaves room for at least one NUL. For example, "abc" gives L = 4 (one word)
  // and "abcd" gives L = 8 (two words).
  const size_t length = (text.size() / 4 + 1) * 4;
  code.push_back(Op_PushString);
  code.push_back(static_cast<uint32_t>(length));
  const size_t first = code.size();
  // resize fills with zeros, so the memcpy leaves the NUL and the padding already in place.
  code.resize(first + length / 4, 0);
  std::memcpy(code.data() + first, text.data(), text.size());
}

size_t InstructionWords(const CodeBlock& code, size_t pos) {
  const OpInfo* info = FindOp(code[pos]);
  if (!info) throw platform::Error(MsgBadInstruction());
  size_t words = FixedWords(*info);
  if (CarriesText(*info)) {
    // The length word is the last fixed word, so its presence is checked before it is read.
    if (pos + words > code.size()) throw platform::Error(kMsgCodeTruncated);
    const uint32_t length = code[pos + words - 1];
    if (length == 0 || length % 4 != 0) throw platform::Error(MsgBadInstruction());
    words += size_t{length} / 4;
  }
  // Comparing against `size - pos` avoids overflow in `pos + words`. For example, a two-word
  // Op_PushString with L = 8 takes 4 words.
  if (words > code.size() - pos) throw platform::Error(kMsgCodeTruncated);
  return words;
}

std::string InlineText(const CodeBlock& code, size_t pos) {
  const char* text = reinterpret_cast<const char*>(code.data() + pos + 2);
  // The text starts after the opcode and length words. strnlen stops at L bytes even when no NUL
  // is there.
  return std::string(text, strnlen(text, code[pos + 1]));
}

void FuseInstructions(CodeBlock& code) {
  size_t pos = 0;
  for (;;) {
    if (pos >= code.size()) throw platform::Error(kMsgCodeTruncated);
    const uint32_t op = code[pos];
    // A block that already holds these fused codes is rejected rather than fused again.
    if (op == Op_LocalValPtr_Deref || op == Op_ArgValPtr_Deref || !FindOp(op)) {
      throw platform::Error(MsgBadInstructionCode(static_cast<int32_t>(op)));
    }
    if (op == Op_Halt) return;
    const size_t words = InstructionWords(code, pos);
    const size_t next = pos + words;
    const bool deref_follows = next < code.size() && code[next] == Op_Deref;
    // The size check makes sure both words of Op_SMemberValPtr exist before `after` is used.
    if (op == Op_PushThis && next < code.size() && code[next] == Op_SMemberValPtr &&
        code.size() - next >= 2) {
      const size_t after = next + 2;
      if (after < code.size() && code[after] == Op_Deref) {
        code[pos] = Op_PushThis_SMemberValPtr_Deref;
        // The fused opcode stands in for the whole sequence, so the scan resumes after the
        // trailing Deref. For example, PushThis at 0 and SMemberValPtr at 1–2 with Deref at 3
        // gives pos = 4.
        pos = after + 1;
      } else {
        code[pos] = Op_PushThis_SMemberValPtr;
        pos = after;
      }
    } else if (op == Op_DMemberValPtr && deref_follows) {
      code[pos] = Op_DMemberValPtr_Deref;
      pos = next + 1;
    } else if (op == Op_LocalValPtr && deref_follows) {
      code[pos] = Op_LocalValPtr_Deref;
      pos = next + 1;
    } else if (op == Op_ArgValPtr && deref_follows) {
      code[pos] = Op_ArgValPtr_Deref;
      pos = next + 1;
    } else {
      pos = next;
    }
  }
}

}  // namespace pelka::vm
