#pragma once

#include <bitset>
#include <cstdint>

namespace pelka::grammar {

// The set of bytes a lexical match can begin with.
class TFirst {
 public:
  // Returns true when the byte was not in the set before.
  bool Add(uint8_t byte) {
    if (bits_.test(byte)) return false;
    bits_.set(byte);
    return true;
  }
  // Returns true when anything was added.
  bool Union(const TFirst& other) {
    const std::bitset<256> before = bits_;
    bits_ |= other.bits_;
    return bits_ != before;
  }
  void AddAll() { bits_.set(); }
  bool Contains(uint8_t byte) const { return bits_.test(byte); }
  size_t Count() const { return bits_.count(); }

 private:
  std::bitset<256> bits_;
};

}  // namespace pelka::grammar
