// Memory cards, the files games keep their saved data in: any bytes are read as a card or refused
// as damaged, never read outside. A card that reads has an item set in it, and the written card
// reads back with that item and every other item as it was.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/file_system.h"
#include "storage/memory_card.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path real = fuzz::ScratchFolder() / "card.dat";
  {
    std::ofstream out(real, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const platform::FileSystem files;
  const std::string card = fuzz::InsidePath(real);
  // Names the seeds use, and one that no card holds.
  const char* const names[] = {"score", "name", "a", "fuzz"};
  std::string before[4];
  try {
    for (int i = 0; i < 4; ++i)
      before[i] = storage::GetItem(files, card, names[i]);
  } catch (const platform::Error&) {
    return 0;  // damaged: neither read nor rewritten
  }
  const std::string value = "set by the fuzzer";
  storage::SetItem(files, card, "fuzz", value);
  if (storage::GetItem(files, card, "fuzz") != value) std::abort();
  for (int i = 0; i < 3; ++i) {
    if (storage::GetItem(files, card, names[i]) != before[i]) std::abort();
  }
  return 0;
}
