#pragma once
// Interned names: every member, method and argument name is a small integer, so the interpreter
// compares integers. Names compare without regard to letter case; only single-byte ASCII letters
// fold, never the second byte of a double-byte character (0x83 0x41 and 0x83 0x61 are different
// characters).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelka::vm {

// Identifiers interned when the machine starts, in this order.
inline constexpr int32_t kNameBody = 0;       // "_body"
inline constexpr int32_t kNameGcMark = 1;     // "gc_mark"
inline constexpr int32_t kNameGenerator = 2;  // "_generator"

// The form under which names compare: ASCII letters outside double-byte characters lowered.
std::string FoldName(std::string_view text);
bool SameName(std::string_view a, std::string_view b);

class NameTable {
 public:
  NameTable();

  // The name's identifier: the number of names interned before it.
  int32_t InternName(std::string_view text);
  // The identifier, or -1 when the name was never interned.
  int32_t Find(std::string_view text) const;
  // The text under which the name was first interned; empty for an unknown identifier.
  const std::string& NameOf(int32_t id) const;
  size_t size() const { return texts_.size(); }

 private:
  std::unordered_map<std::string, int32_t> ids_;
  std::vector<std::string> texts_;
};

}  // namespace pelka::vm
