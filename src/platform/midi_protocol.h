#pragma once
// The link between the player and its MIDI player program, "pelka-midi" in the system folder's
// Kernel/. The two share a block of 1024 bytes of POSIX shared memory, private to the user, named
// "/pelka-midi-<uid>-<player pid>" (the player's process id: each player has a block and a program
// of its own, and two players never hear each other's commands), or "/pelka-midi-<uid>" for a
// program started by hand:
//
//   offset 0   4 bytes  the MIDI program's process id, written by the MIDI program
//   offset 4   4 bytes  loop flag: 1 repeats the file, 0 plays it once
//   offset 8   4 bytes  cleared by the player before every command
//   offset 12  4 bytes  cleared by the player before every liveness check
//   offset 16  1008     the command, zero-terminated: a MIDI file's path to play it, "stop", "exit"
//
// Words are 32-bit little-endian. The player tells the MIDI program about a command, or asks
// whether it is alive, with a message on the program's channel: a Unix sequenced-packet socket in
// the abstract namespace named "pelka-midi-<uid>-<pid>" (pid from offset 0). A message is two
// 32-bit words, the message code and its parameter; the MIDI program answers each with one 32-bit
// word once it has handled it. It accepts connections only from its own user, and the player
// talks only to the process its block names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace pelka::platform::midi {

inline constexpr size_t kBlockBytes = 1024;
inline constexpr size_t kProcessOffset = 0;
inline constexpr size_t kLoopOffset = 4;
inline constexpr size_t kCommandClearedOffset = 8;
inline constexpr size_t kAliveClearedOffset = 12;
inline constexpr size_t kCommandOffset = 16;
// The longest command the block holds with its terminating zero.
inline constexpr size_t kMaxCommand = kBlockBytes - kCommandOffset - 1;

// "Read the command in the block and carry it out"; answered with 0.
inline constexpr uint32_t kMessageCommand = 513;
// "Are you there?"; answered with the parameter plus kAliveAnswer.
inline constexpr uint32_t kMessageAlive = 516;
inline constexpr uint32_t kAliveAnswer = 17;

inline constexpr const char* kProgramName = "pelka-midi";
inline constexpr const char* kCommandStop = "stop";
inline constexpr const char* kCommandExit = "exit";

struct Message {
  uint32_t code = 0;
  uint32_t parameter = 0;
};

// The environment variable that, when set and not empty, replaces "pelka-midi" in both names, for
// the player and the MIDI program alike (tests run beside a real player).
inline constexpr const char* kNameVariable = "PELKA_MIDI_NAME";

// What names the block and the channel: "pelka-midi" or the variable's value.
inline std::string NamePrefix() {
  const char* name = std::getenv(kNameVariable);
  return name != nullptr && *name != '\0' ? name : kProgramName;
}

// `player` 0 names the block of a program started by hand.
inline std::string BlockName(unsigned uid, uint32_t player,
                             const std::string& prefix = kProgramName) {
  const std::string name = "/" + prefix + "-" + std::to_string(uid);
  return player == 0 ? name : name + "-" + std::to_string(player);
}

// Without the leading zero byte of an abstract socket address.
inline std::string ChannelName(unsigned uid, uint32_t pid,
                               const std::string& prefix = kProgramName) {
  return prefix + "-" + std::to_string(uid) + "-" + std::to_string(pid);
}

}  // namespace pelka::platform::midi
