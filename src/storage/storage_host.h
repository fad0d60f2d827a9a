#pragma once
// What the storage natives need from the rest of the player, handed in by the boot: the file
// system, the base folder (the page's folder), evaluation of a script expression, the file of a
// resource named by a host reference, and the console. Storage sits below the resource tree, so
// it reaches resources only through these.
#include <functional>
#include <optional>
#include <string>

#include "vm/value.h"

namespace pelka::platform {
class FileSystem;
}

namespace pelka::storage {

struct StorageHost {
  platform::FileSystem* files = nullptr;
  // The folder relative file names are taken in; an absolute inside path.
  std::function<std::string()> base_folder;
  // The text form of the value of a script expression; nothing when the evaluation failed (the
  // evaluator has reported it).
  std::function<std::optional<std::string>(const std::string& expression)> evaluate_text;
  // The file (`src`, an absolute inside path) of the resource that a host reference designates;
  // nothing when the value designates no resource.
  std::function<std::optional<std::string>(const vm::TValueRec& value)> resource_file;
  // Writes one line to the console.
  std::function<void(const std::string& line)> console_write;
};

}  // namespace pelka::storage
