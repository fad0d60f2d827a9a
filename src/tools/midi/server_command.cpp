#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/midi_server.h"
#include "tools/midi/commands.h"
#include "tools/midi/playback.h"
#include "tools/midi/soundfont.h"
#include "tools/midi/synth.h"

namespace pelka::tools::midi {

namespace link = platform::midi;

namespace {

// How often the program looks whether its player is still there, besides the signal it gets
// when the player ends.
constexpr int kParentCheckMs = 200;

// Loads the SoundFont and opens the audio output; without either the music is silent.
void PrepareSynth(Synth& synth, const std::string& chosen) {
  QuietFluidSynthLog();
  const std::string font = chosen.empty() ? FindSoundFont() : chosen;
  if (font.empty()) {
    Say("no SoundFont is installed; the music is silent");
  } else {
    try {
      synth.LoadSoundFont(font);
    } catch (const MidiError& error) {
      Say(error.message() + "; the music is silent");
    }
  }
  try {
    synth.StartAudio();
  } catch (const MidiError& error) {
    Say(error.message() + "; the music is silent");
  }
}

// Carries out the block's command; false when it is "exit".
bool Carry(const link::MidiServer& server, Playback& playback) {
  std::string command;
  bool loop = false;
  if (!server.ReadCommand(command, loop)) {
    Say("a command without its end is ignored");
    return true;
  }
  if (command == link::kCommandExit) {
    playback.Stop();
    return false;
  }
  if (command == link::kCommandStop || command.empty()) {
    playback.Stop();
    return true;
  }
  try {
    playback.Play(ReadMidiFile(command), loop);
  } catch (const MidiError& error) {
    // The file replaces what played, so nothing plays.
    Say(error.message());
    playback.Stop();
  }
  return true;
}

}  // namespace

int RunServer(const Options& options) {
  if (options.parent != 0 && !link::FollowParent(options.parent)) return kExitOk;
  link::MidiServer server;
  std::string error;
  if (!server.Open(options.parent, error)) {
    Say(error);
    return kExitFailed;
  }
  Synth synth(options.sample_rate);
  std::atomic<bool> prepared{false};
  Playback playback(synth, [&synth, &options, &prepared] {
    PrepareSynth(synth, options.soundfont);
    prepared = true;
  });
  bool serving = true;
  while (serving) {
    link::Message message;
    if (server.Next(kParentCheckMs, message)) {
      uint32_t answer = 0;
      if (message.code == link::kMessageAlive) answer = message.parameter + link::kAliveAnswer;
      if (message.code == link::kMessageCommand) serving = Carry(server, playback);
      server.Answer(answer);
    }
    if (options.parent != 0 && !link::ParentIs(options.parent)) serving = false;
  }
  server.Close();
  // An audio output still opening (a sound server that does not answer) must not keep the
  // program alive; there is nothing of it to close.
  if (!prepared) {
    std::fflush(stderr);
    std::_Exit(kExitOk);
  }
  return kExitOk;
}

}  // namespace pelka::tools::midi
