#pragma once
// The link to the MIDI player program that plays ".mid" music for the player: a liveness check,
// starting the program, and commands (a file's path to play it, "stop", "exit").
#include <string>

#include "platform/console.h"

namespace pelka::platform {

class MidiLink {
 public:
  virtual ~MidiLink() = default;
  // Whether the MIDI player answers, asking up to `tries` times.
  virtual bool Alive(int tries) = 0;
  // Starts the MIDI player program, hidden.
  virtual void Start() = 0;
  // Sends a command; `loop` tells whether a file repeats. Without a running MIDI player the
  // command is lost.
  virtual void Send(const std::string& command, bool loop) = 0;
};

// A MIDI link without a MIDI player: what would be sent is written to the console instead, once a
// request for MIDI music has "started" the player, so a run that plays no MIDI logs nothing.
class LoggedMidiLink : public MidiLink {
 public:
  explicit LoggedMidiLink(Console& console) : console_(console) {}

  bool Alive(int) override { return started_; }
  void Start() override {
    started_ = true;
    console_.Write("MIDI player: started");
  }
  void Send(const std::string& command, bool loop) override {
    if (started_) console_.Write("MIDI player: " + command + (loop ? " (loop)" : ""));
  }

 private:
  Console& console_;
  bool started_ = false;
};

}  // namespace pelka::platform
