#pragma once
// What the generator needs of the resource tree: dotted-name lookups from the root. The tree is a
// layer above the compiler, so it answers through this interface.
#include <cstdint>
#include <string>

namespace pelka::vm {
class TRTTI;
}

namespace pelka::compiler {

struct TResolved {
  bool found = false;
  // Set when the resource is a class.
  vm::TRTTI* type = nullptr;
  // The class's resource path: its names from below the root joined by ".".
  std::string class_path;
  // The arena offset of the value record that a script name bound to the resource reads (a
  // global value's own value, a class's class value), when it has one.
  bool has_cell = false;
  uint32_t cell = 0;
  // The resource's kind as its class name ("TCPat", "TGlobalValue"), for messages.
  std::string kind_name;
};

class ResourceLookup {
 public:
  virtual ~ResourceLookup() = default;
  // `Find` on the root: aliases for a single name, global values created on first mention.
  virtual TResolved Find(const std::string& path) = 0;
};

}  // namespace pelka::compiler
