#pragma once
// The MIDI link to a real MIDI player program (midi_protocol.h): the player's own shared block, the
// program's channel, and the program started as a child that ends with the player. Once it has
// started a program the link talks to that one only, so a player never gives commands to another
// player's program. A program that never
// answers, hangs or crashes costs the game one wait: from then on the link waits for nothing,
// writes each command to the block all the same, and says once on standard error that MIDI music
// is off.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/midi_block.h"
#include "platform/midi_link.h"
#include "platform/midi_protocol.h"

namespace pelka::platform {

class ProcessMidiLink : public MidiLink {
 public:
  // How long a liveness check and a command wait for their answer.
  static constexpr int kAliveAnswerMs = 100;
  static constexpr int kCommandAnswerMs = 1000;
  static constexpr int kRetryMs = 100;

  // `prefix` names the block and the channel (midi::NamePrefix).
  explicit ProcessMidiLink(std::string prefix = midi::NamePrefix());
  ~ProcessMidiLink() override;
  ProcessMidiLink(const ProcessMidiLink&) = delete;
  ProcessMidiLink& operator=(const ProcessMidiLink&) = delete;

  bool Alive(int tries) override;
  void Start(const std::string& program) override;
  void Send(const std::string& command, bool loop) override;

  // The program this link started, while it runs; 0 otherwise.
  pid_t child();
  bool gave_up() const { return gave_up_; }

 private:
  // The mapped block, made when missing; null when it cannot be had.
  uint8_t* Block();
  // Takes the block's name away; the mappings stay.
  void RemoveBlockName();
  uint32_t Word(size_t offset);
  void SetWord(size_t offset, uint32_t value);
  // Sends a message to the program named in the block and waits for its answer.
  std::optional<uint32_t> Ask(midi::Message message, int answer_ms);
  void GiveUp();

  std::string block_name_;
  bool block_name_removed_ = false;
  std::string prefix_;
  midi::SharedBlock block_;
  pid_t child_ = 0;
  bool gave_up_ = false;
  bool exit_sent_ = false;
};

}  // namespace pelka::platform
