// Base64 as scripts use it: any text decodes, and any bytes encode into a text that decodes back
// to them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "storage/base64.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::Bytes(data, size);
  const std::string decoded = storage::TPzConv::Decode(input);
  if (decoded.size() != input.size() / 4 * 3) std::abort();
  const std::string encoded = storage::TPzConv::Encode(input);
  if (encoded.size() != (input.size() + 2) / 3 * 4) std::abort();
  const std::string back = storage::TPzConv::Decode(encoded);
  // Padding decodes to zero bytes: the input comes back followed by as many zeros as "=" signs.
  if (back.substr(0, input.size()) != input) std::abort();
  for (size_t i = input.size(); i < back.size(); ++i) {
    if (back[i] != '\0') std::abort();
  }
  return 0;
}
