#pragma once
#include <string>

namespace pelka::platform {

// The folder that holds the running program, as a POSIX path in UTF-8, without a trailing slash.
// Empty when the system cannot tell.
std::string ProgramFolder();

}  // namespace pelka::platform
