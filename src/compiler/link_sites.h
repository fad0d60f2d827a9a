#pragma once
// Which operand words of compiled code only mean something in the run that compiled it (indexes
// of members and methods, interned names, host handles, arena offsets), and where the link
// element that names them sits: worked out from the operand kinds of opcode_list.h, so that a
// class file's reader and its linker know every instruction the table knows.
#include <array>
#include <cstddef>
#include <cstdint>

#include "vm/opcodes.h"

namespace pelka::compiler {

// Whether a class file's reader writes an operand of this kind again, by name. An inline
// constant's tag is written again when its payload is an arena offset.
constexpr bool RunOnly(vm::Operand kind) {
  using enum vm::Operand;
  switch (kind) {
    case kTag:
    case kMember:
    case kMethod:
    case kName:
    case kNameNumber:
    case kCache:
    case kSuperFunction:
    case kNativeFunction:
    case kClass:
      return true;
    // Op_Point's class is only ever shown; its link elements mark statements, not operands.
    case kSourceClass:
    case kCount:
    case kLocal:
    case kArgument:
    case kPayload:
    case kTextLength:
    case kPosition:
    case kOffset:
    case kWord:
    case kIgnored:
      return false;
  }
  return false;
}

// The link element an instruction needs. A fused instruction keeps the words of the instructions
// it stands for, each opcode word after the first left as a kIgnored operand; its element is the
// one of the instruction among them whose operands are run-only, at that instruction's opcode
// word. That instruction is the one whose operand kinds those words have.
struct LinkSite {
  bool linked = false;
  bool known = true;      // false: the table says no single instruction owns the operands
  uint32_t kind = 0;      // the element's kind: the code of the instruction it links
  uint32_t word = 0;      // the word it sits at, from the instruction's first
  uint32_t tag_word = 0;  // not 0: the element links only a constant whose tag here is a pointer
};

namespace detail {

// A name listed as a number is a name.
constexpr vm::Operand Linked(vm::Operand kind) {
  return kind == vm::Operand::kNameNumber ? vm::Operand::kName : kind;
}

constexpr bool IsFused(const vm::OpInfo& info) {
  for (size_t i = 0; i < info.operand_count; ++i) {
    if (info.operands[i] == vm::Operand::kIgnored) return true;
  }
  return false;
}

// Whether `plain`'s operands are the kinds of `info`'s operands from `begin` to `end`.
constexpr bool OwnsOperands(const vm::OpInfo& plain, const vm::OpInfo& info, size_t begin,
                            size_t end) {
  if (!plain.name || IsFused(plain) || plain.operand_count != end - begin) return false;
  for (size_t i = begin; i < end; ++i) {
    if (Linked(plain.operands[i - begin]) != Linked(info.operands[i])) return false;
  }
  return true;
}

constexpr LinkSite SiteOf(const vm::OpInfo& info) {
  const auto& ops = info.operands;
  size_t first = 0;
  while (first < info.operand_count && !RunOnly(ops[first]))
    ++first;
  if (first == info.operand_count) return {};
  // The owning instruction's operands: from its opcode word to the next one.
  size_t begin = 0;
  for (size_t i = 0; i < first; ++i) {
    if (ops[i] == vm::Operand::kIgnored) begin = i + 1;
  }
  size_t end = begin;
  while (end < info.operand_count && ops[end] != vm::Operand::kIgnored)
    ++end;
  LinkSite site{true, true, info.code, static_cast<uint32_t>(begin), 0};
  for (size_t i = end; i < info.operand_count; ++i) {
    if (RunOnly(ops[i])) site.known = false;
  }
  if (ops[first] == vm::Operand::kTag) {
    site.tag_word = static_cast<uint32_t>(first + 1);
    for (size_t i = first + 1; i < end; ++i) {
      if (RunOnly(ops[i])) site.known = false;
    }
  }
  if (IsFused(info)) {
    size_t owners = 0;
    for (const vm::OpInfo& plain : vm::detail::kOpTable) {
      if (!OwnsOperands(plain, info, begin, end)) continue;
      site.kind = plain.code;
      ++owners;
    }
    if (owners != 1) site.known = false;
  }
  return site;
}

constexpr std::array<LinkSite, vm::kOpcodeCount> LinkSites() {
  std::array<LinkSite, vm::kOpcodeCount> sites{};
  for (const vm::OpInfo& info : vm::detail::kOpTable) {
    if (info.name) sites[info.code] = SiteOf(info);
  }
  return sites;
}

inline constexpr std::array<LinkSite, vm::kOpcodeCount> kLinkSites = LinkSites();

constexpr bool EverySiteKnown() {
  for (const LinkSite& site : kLinkSites) {
    if (!site.known) return false;
  }
  return true;
}
static_assert(EverySiteKnown(),
              "opcode_list.h: a fused instruction's run-only operands belong to no single "
              "instruction of the table");

}  // namespace detail

// The link site of the instruction with code `code`, which the table knows.
constexpr const LinkSite& LinkSiteOf(uint32_t code) {
  return detail::kLinkSites[code];
}

}  // namespace pelka::compiler
