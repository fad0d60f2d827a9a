#pragma once
// Runs a command line through the shell, for tests that run our programs as a user would: what it
// wrote (standard output and error) goes to `log`; the exit status, or -1 when it did not exit.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pelka::testing {

inline int RunCommand(const std::string& command, std::string& log) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    log.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace pelka::testing
