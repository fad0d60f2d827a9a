#pragma once
// The boot's process-wide state. Folders are inside (Windows-style) paths.
#include <cstdint>
#include <string>
#include <vector>

namespace pelka::app {

struct BootState {
  bool booting = false;
  bool booted = false;
  bool page_not_ready = false;
  // The boot raised an error: the system never runs a game in this process.
  bool failed = false;
  // A page has started running since the player started.
  bool page_started = false;
  std::string program_dir;
  std::string page_to_open;
  // The game's project folder: <system folder>\Usr or the folder given on the command line.
  std::string usr_dir;
  // The kernel's fingerprint, and the files it was computed from (the debugger's code list).
  uint32_t kernel_id = 0;
  std::vector<std::string> kernel_files;
};

}  // namespace pelka::app
