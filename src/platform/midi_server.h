#pragma once
// The MIDI program's end of its link with the player (see midi_protocol.h): it creates or opens
// the shared block, writes its process id there, and takes messages on its channel from programs
// of its own user. Programs of other users cannot connect: their connections are closed unread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/midi_block.h"
#include "platform/midi_protocol.h"

namespace pelka::platform::midi {

class MidiServer {
 public:
  MidiServer() = default;
  ~MidiServer();
  MidiServer(const MidiServer&) = delete;
  MidiServer& operator=(const MidiServer&) = delete;

  // Opens the block of the player `parent` (0: started by hand) and the channel; false with
  // `error` set when either fails.
  bool Open(uint32_t parent, std::string& error);
  // Waits up to `timeout_ms` for the next message on any connection; false when none came.
  bool Next(int timeout_ms, Message& message);
  // Answers the message Next gave last.
  void Answer(uint32_t word);
  // The command in the block and its loop flag; false when the command has no terminating zero.
  bool ReadCommand(std::string& command, bool& loop) const;
  // Gives up the block (its process id word is cleared if it still names this program) and the
  // channel.
  void Close();

 private:
  bool Accept();
  void Drop(size_t connection);

  SharedBlock block_;
  int listener_ = -1;
  std::vector<int> connections_;
  int answering_ = -1;  // the connection of the last message
  size_t turn_ = 0;     // where the next search for a message starts, so no connection starves
};

// The names of the block of the player `parent` and of the channel of the program `pid`, with the
// name from PELKA_MIDI_NAME if set. False with `error` when that name is not one of up to 64
// letters, digits, '.', '_' and '-'.
bool LinkNames(unsigned uid, uint32_t parent, uint32_t pid, std::string& block,
               std::string& channel, std::string& error);

// Makes the system kill this process when its parent ends, even while it is stopped; false when the
// parent is no longer `parent` (it ended already).
bool FollowParent(uint32_t parent);
bool ParentIs(uint32_t parent);

}  // namespace pelka::platform::midi
