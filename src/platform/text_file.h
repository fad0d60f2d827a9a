#pragma once
// Writing a whole text file named on the command line, such as the profile a run leaves behind.
#include <string>
#include <string_view>

namespace pelka::platform {

// Creates or replaces the file at `path` (a POSIX path, UTF-8) with `text`, byte for byte. False,
// with `error` set, when the file cannot be written completely.
bool WriteTextFile(const std::string& path, std::string_view text, std::string& error);

}  // namespace pelka::platform
