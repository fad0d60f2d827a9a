#pragma once
// The music sequencer: ten byte-code programs, one per voice, run in step with the output one
// clock tick at a time. It drives the synthesizer's voices and mixes nothing; the commands are
// those of music_command_list.h. At tempo 120 the clock advances one tick per output sample; a note
// of length L lasts 2 × L ticks. Voices meet at the wait command ("l"): a voice that reaches it
// waits until no voice is playing, then all waiting voices go on together, so a song whose voices
// each end their loop with a wait and a jump back stays in step.
//
// The byte code is checked as it runs: a command cut off by the end of its program, a jump out of
// the program, or a run of commands that jumps twice without taking any time stops the voice. So
// does a voice that spends its allowance of commands (below), so a render's work stays in
// proportion to the samples it makes, whatever the program.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/music_commands.h"
#include "sound/synthesizer.h"

namespace pelka::sound {

enum class RunState { kPlaying = 0, kStopped = 1, kWaiting = 2 };

class TSequencer {
 public:
  static constexpr int kVoiceCount = TSynthesizer::kVoiceCount;
  static constexpr uint16_t kDefaultTempo = 120;
  // A voice may run this many commands at one moment. A song's opening that defines every tone
  // and envelope, loads every wave tone and sets every control runs under 150; the rest is room.
  static constexpr int32_t kCommandBurst = 1024;
  // The allowance grows back by this many commands a sample, up to the burst. At most one note
  // or rest starts in a sample, and music sets a few controls between notes that last hundreds of
  // samples; even a loop of 384th notes at tempo 65535, one pass a sample, runs a handful.
  static constexpr int32_t kCommandsPerSample = 16;
  // Passing over a text counts as one more command for every this many of its bytes.
  static constexpr size_t kTextBytesPerCommand = 64;

  struct VoiceState {
    // Offset of the next command in the program; it may point outside after a bad jump.
    int64_t Code = 0;
    // The clock tick at which the next command runs.
    int64_t NextTime = 0;
    RunState State = RunState::kStopped;
    bool Tie = false;
    // Commands the voice may still run before it is stopped.
    int32_t Allowance = kCommandBurst;
  };

  void SetProgram(int v, MusicProgram program) { programs_[v] = std::move(program); }
  bool HasProgram(int v) const { return !programs_[v].empty(); }
  void FreePrograms();

  // Starts every voice that has a program from its first command, now.
  void StartVoices();
  void StopAllVoices();

  // One output sample: every playing voice plays its sample on the synthesizer and runs the
  // commands that are due, then the clock moves on. Voice by voice, so a voice plays after the
  // commands of the voices before it (a tone they define, a wait they release). `second` marks
  // the 2nd, 4th ... sample of a render.
  void RunSample(TSynthesizer& synth, bool second);
  // At the end of a render only the fraction of a tick is kept.
  void EndRender() { TempoAcc %= 120; }

  const VoiceState& Voice(int v) const { return voices_[v]; }
  // Every command run since this sequencer was made, texts counted as their allowance is.
  uint64_t CommandsRun() const { return commands_run_; }

  // The clock is 64 bits wide so that it never wraps, however long and fast the music plays.
  int64_t Clock = 0;
  uint16_t Tempo = kDefaultTempo;
  // The part of a tick not yet counted, in 120ths.
  int64_t TempoAcc = 0;

 private:
  // The barrier: v waits, and when no voice is playing any more every waiting voice goes on.
  void Wait(int v);
  void Stop(int v);
  // Takes `commands` from v's allowance; false, taking nothing, when it does not hold them.
  bool Spend(int v, int32_t commands);
  void RunEvents(int v, TSynthesizer& synth);
  // Runs the command at the voice's code; returns the number of jumps it made (0 or 1).
  int Execute(int v, TSynthesizer& synth);
  // Each command's effect, once its operands are read and the voice's code has moved past it
  // (a jump sets it again; a command that stops leaves it on the command).
  using Handler = void (TSequencer::*)(int v, TSynthesizer& synth, const DecodedCommand& command);
  static const std::array<Handler, 256>& Handlers();
  void RunNote(int v, TSynthesizer& synth, const DecodedCommand& command);
#define MUSIC_COMMAND(name, ...) \
  void Run##name(int v, TSynthesizer& synth, const DecodedCommand& command);
#include "sound/music_command_list.h"
  // The clock tick at which a length operand ends.
  int64_t EndOf(int32_t length) const {
    return Clock + 2 * int64_t{length};
  }

  std::array<MusicProgram, kVoiceCount> programs_;
  std::array<VoiceState, kVoiceCount> voices_;
  uint64_t commands_run_ = 0;
};

}  // namespace pelka::sound
