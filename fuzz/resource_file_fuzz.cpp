// Resource files and pages (*.cmml) as the loader reads them: the markup becomes a tree of
// resources (lists, classes, global values, parameters, generators, character patterns, custom
// resources), which is then listed, written back and copied. The world has no file system, so a
// <link> or a pattern's picture is reported missing instead of being read from this machine, and
// no script machine, as the resource tests' bare world.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "resource/resource.h"
#include "resource/resource_kinds.h"
#include "resource/resource_world.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::NullConsole console;
  resource::ResourceWorld world(console, nullptr, nullptr);
  std::unique_ptr<resource::TResource> tree;
  try {
    tree = resource::ReadResourceText(world, fuzz::Bytes(data, size));
  } catch (const platform::Error&) {
    return 0;
  }
  if (!tree) return 0;
  std::vector<std::string> lines;
  tree->ListNames(lines, "");
  lines.clear();
  try {
    tree->SaveTag(lines, "");
    std::unique_ptr<resource::TResource> copy = tree->Clone();
  } catch (const platform::Error&) {
  }
  return 0;
}
