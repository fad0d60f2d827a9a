#pragma once
// The link to the MIDI player program that plays ".mid" music for the player: a liveness check,
// starting the program, and commands (a file's path to play it, "stop", "exit").
#include <string>

namespace pelka::platform {

class MidiLink {
 public:
  virtual ~MidiLink() = default;
  // None of these waits for the MIDI player: what needs its answer is done in the background, in
  // the order asked.
  // Whether the MIDI player answered when last asked; `tries` above 0 asks again, up to that many
  // times 100 ms apart.
  virtual bool Alive(int tries) = 0;
  // Starts the MIDI player program (a POSIX path), hidden and without a shell.
  virtual void Start(const std::string& program) = 0;
  // Sends a command; `loop` tells whether a file repeats. Without a MIDI player that answers the
  // command is lost.
  virtual void Send(const std::string& command, bool loop) = 0;
};

}  // namespace pelka::platform
