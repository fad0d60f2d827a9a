// pelka-mml SONG.mml SONG.lmt: compiles a song text into the player's music file.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mml/mml_driver.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pelka::tools::mml::DriverOutput result = pelka::tools::mml::RunMml(args);
  std::fputs(result.out.c_str(), stdout);
  std::fputs(result.err.c_str(), stderr);
  return result.status;
}
