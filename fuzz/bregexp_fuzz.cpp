// The regular-expression commands scripts give: the first line of the input is the command, the
// rest the text. Matching, substituting and splitting either work or raise EBRegExpError, never a
// crash, a read outside the text or a hang; results are read back only as far as they exist.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/bregexp.h"
#include "platform/bregexp_command.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16 * 1024) return 0;
  std::string command, target;
  fuzz::SplitAtNewline(fuzz::Bytes(data, size), command, target);
  try {
    platform::ParseRegExpCommand(command);
  } catch (const platform::EBRegExpError&) {
  }
  platform::TBRegExp regexp;
  try {
    if (regexp.Match(command, target)) {
      for (int i = 0; i < regexp.Count(); ++i)
        regexp.Strings(i);
    }
  } catch (const platform::EBRegExpError&) {
  }
  try {
    std::string text = target;
    regexp.Subst(command, text);
  } catch (const platform::EBRegExpError&) {
  }
  try {
    std::vector<std::string> pieces = regexp.Split(command, target, size % 3 == 0 ? -1 : 0);
    for (int i = 0; i < regexp.Count(); ++i)
      regexp.Strings(i);
  } catch (const platform::EBRegExpError&) {
  }
  return 0;
}
