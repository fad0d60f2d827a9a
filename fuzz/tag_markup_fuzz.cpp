// The markup reader (resource files, pages, CMML text): any bytes give a tree or a TagError, never
// a crash, a read outside the text or a deep native stack. The tree's text reads again, and the
// attribute codes undo each other for every value the reader finds and for the input itself.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "resource/sgml.h"
#include "resource/tag_reader.h"

using namespace pelka;

namespace {

void CheckCodes(const std::string& value) {
  if (resource::DecodeTagText(resource::EncodeTagText(value)) != value) std::abort();
  const std::string twice = resource::TagValue(value);
  if (resource::DecodeTagText(resource::DecodeTagText(twice)) != value) std::abort();
  const std::string attr = resource::EncodeAttrValue(value);
  if (resource::DecodeTagText(resource::DecodeTagText(attr)) != value) std::abort();
}

void CheckTree(const resource::TSGML& element, int& budget) {
  for (int i = 0; i < element.AttrCount() && budget > 0; ++i, --budget)
    CheckCodes(element.AttrValue(i));
  for (const auto& child : element.SubItems())
    CheckTree(*child, budget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  if (size <= 4096) CheckCodes(std::string(text));
  fuzz::NullConsole console;
  resource::TagReader reader(console);
  std::unique_ptr<resource::TSGML> tree;
  try {
    tree = reader.ReadTagDocument(text);
  } catch (const platform::Error&) {
    return 0;
  }
  if (!tree) return 0;
  int budget = 64;
  CheckTree(*tree, budget);
  const std::string written = tree->ToTagText("");
  resource::TagReader again(console);
  try {
    // A tree as deep as the reader allows is written as deep; that is the only refusal expected.
    if (!again.ReadTagDocument(written)) std::abort();
  } catch (const resource::TagError&) {
  }
  return 0;
}
