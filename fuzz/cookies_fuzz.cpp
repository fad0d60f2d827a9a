// The cookie file: any bytes are read into lines, and looking a name up or setting one never reads
// outside them. A value set becomes the last line.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/file_system.h"
#include "storage/cookies.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path system = fuzz::ScratchFolder() / "system";
  static const bool made = std::filesystem::create_directories(system / "Kernel") || true;
  (void)made;
  {
    std::ofstream out(system / "Kernel" / "Cookies.ini", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const platform::FileSystem files;
  storage::Cookies cookies;
  try {
    cookies.LoadCookies(files, fuzz::InsidePath(system));
  } catch (const platform::Error&) {
    return 0;
  }
  for (const char* name : {"AutoLoadPage", "autoloadpage", "", "a=b"})
    cookies.GetEnv(name);
  // Each line's own name is found.
  for (const std::string& line : cookies.lines()) {
    if (line.rfind("env:", 0) == 0) cookies.GetEnv(line.substr(4, line.find('=') - 4));
  }
  cookies.SetEnv("fuzz", "value");
  if (cookies.lines().empty() || cookies.lines().back() != "env:fuzz=value") std::abort();
  return 0;
}
