#pragma once
// A fault of pelka-midi's parts (the file reader, the command line, the synthesizer): the
// one-line message the user reads after "pelka-midi: ". The commands and main catch it.
#include "platform/error.h"

namespace pelka::tools::midi {

class MidiError : public platform::Error {
 public:
  using Error::Error;
};

}  // namespace pelka::tools::midi
