/*
 * Finds the running program's folder by reading the /proc/self/exe link and taking its parent, or
 * gives empty on error.
 */
#include "platform/program_path.h"

#include <filesystem>
#include <system_error>

namespace pelka::platform {

std::string ProgramFolder() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path().string();
}

}  // namespace pelka::platform
