#pragma once
// A string body: the byte string that a String object's "_body" member refers to. The host table
// owns it until the string's free native removes it.
#include <string>

#include "vm/host_table.h"

namespace pelka::vm {

class TfString : public HostObject {
 public:
  static constexpr HostKind kHostKind = HostKind::kString;

  explicit TfString(std::string text) : text(std::move(text)) {}
  const char* HostClassName() const override { return "TfString"; }

  std::string text;
};

}  // namespace pelka::vm
