#pragma once
// The MIDI link to a real MIDI player program (midi_protocol.h): the player's own shared block, the
// program's channel, and the program started as a child that ends with the player. Once it has
// started a program the link talks to that one only, so a player never gives commands to another
// player's program.
//
// The player never waits for the program: Alive, Start and Send leave a request and return, and a
// thread of the link carries the requests out in order, waiting for the answers. Requests that
// pile up while it waits are merged (one start, the most tries asked for, the latest command, which
// replaces the one not yet sent as a new song replaces the one playing), so a game that asks for
// music every frame makes no queue grow. A program that never answers, hangs or crashes costs the
// link's thread one wait: from then on the link waits for nothing, writes each command to the
// block all the same, and says once on standard error that MIDI music is off.
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/midi_block.h"
#include "platform/midi_link.h"
#include "platform/midi_protocol.h"

namespace pelka::platform {

class ProcessMidiLink : public MidiLink {
 public:
  // How long the link's thread waits for the answer to a liveness check and to a command.
  static constexpr int kAliveAnswerMs = 100;
  static constexpr int kCommandAnswerMs = 1000;
  static constexpr int kRetryMs = 100;

  // `prefix` names the block and the channel (midi::NamePrefix).
  explicit ProcessMidiLink(std::string prefix = midi::NamePrefix());
  // Gives a command still waiting ("exit" at the player's end) its one wait, then stops the thread.
  ~ProcessMidiLink() override;
  ProcessMidiLink(const ProcessMidiLink&) = delete;
  ProcessMidiLink& operator=(const ProcessMidiLink&) = delete;

  // Whether the program answered when last asked; `tries` above 0 asks again.
  bool Alive(int tries) override;
  // Starts the program unless the one this link started runs.
  void Start(const std::string& program) override;
  void Send(const std::string& command, bool loop) override;

  // Waits until the link's thread has carried out every request made so far.
  void Settle();
  // The program this link started, while it runs; 0 otherwise.
  pid_t child();
  bool gave_up() const { return gave_up_; }

 private:
  struct Command {
    std::string text;
    bool loop = false;
  };
  // What the thread has yet to do; merged as requests come.
  struct Requests {
    std::optional<std::string> start;  // the program to start
    int tries = 0;                     // a liveness check when above 0
    std::optional<Command> command;
    bool empty() const { return !start && tries == 0 && !command; }
  };

  void Run();
  // Whether the program answers, asking up to `tries` times kRetryMs apart; stops early when the
  // link ends.
  bool Check(int tries);
  void Spawn(const std::string& program);
  void Deliver(const Command& command);
  // The mapped block, made when missing; null when it cannot be had.
  uint8_t* Block();
  // Takes the block's name away; the mappings stay.
  void RemoveBlockName();
  uint32_t Word(size_t offset);
  void SetWord(size_t offset, uint32_t value);
  // Sends a message to the program named in the block and waits for its answer.
  std::optional<uint32_t> Ask(midi::Message message, int answer_ms);
  void GiveUp();

  // Used by the link's thread alone.
  std::string block_name_;
  bool block_name_removed_ = false;
  std::string prefix_;
  midi::SharedBlock block_;

  std::mutex mutex_;
  std::condition_variable changed_;
  Requests requests_;     // under mutex_
  bool working_ = false;  // under mutex_: the thread carries out requests it took
  bool ending_ = false;   // under mutex_
  pid_t child_ = 0;       // under mutex_
  std::atomic<bool> answered_{false};
  std::atomic<bool> exit_sent_{false};
  std::atomic<bool> gave_up_{false};
  // Started last: the program's death signal follows the thread that started it, which lives as
  // long as the link.
  std::thread thread_;
};

}  // namespace pelka::platform
