/*
 * Runs the ten voice programs against the clock. RunSample is called once per output sample; it
 * lets each playing voice sound, then RunEvents executes every command that is due through Execute
 * and the static Handlers table. Handlers change the synthesizer, the voice's code offset, its
 * NextTime or the shared tempo. Wait and Stop form a barrier shared by all voices. Each voice's
 * command allowance is drawn on by Spend and refilled by RunSample.
 */
#include "sound/sequencer.h"

#include <algorithm>
#include <string>

namespace pelka::sound {

void TSequencer::FreePrograms() {
  for (MusicProgram& program : programs_)
    program.clear();
}

void TSequencer::StartVoices() {
  for (int v = 0; v < kVoiceCount; ++v) {
    if (!HasProgram(v)) continue;
    voices_[v].Code = 0;
    voices_[v].State = RunState::kPlaying;
    voices_[v].NextTime = Clock;
    voices_[v].Allowance = kCommandBurst;
  }
}

void TSequencer::StopAllVoices() {
  for (int v = 0; v < kVoiceCount; ++v)
    Stop(v);
}

void TSequencer::Wait(int v) {
  voices_[v].State = RunState::kWaiting;
  voices_[v].NextTime = Clock + 1;
  // The barrier holds while any voice is still playing; the calling voice has just left the
  // playing state, so it does not count.
  for (const VoiceState& voice : voices_) {
    if (voice.State == RunState::kPlaying) return;
  }
  for (VoiceState& voice : voices_) {
    if (voice.State != RunState::kWaiting) continue;
    voice.State = RunState::kPlaying;
    // Released voices resume one tick later, so none runs another command in the tick it waited
    // in.
    voice.NextTime = Clock + 1;
  }
}

// A stopping voice passes the barrier first, so it releases the others when it was the last one
// playing.
void TSequencer::Stop(int v) {
  Wait(v);
  voices_[v].State = RunState::kStopped;
  // This overrides the playing state Wait may just have given it, so a stopping voice is never
  // released along with the others.
  voices_[v].NextTime = Clock + 1;
}

void TSequencer::RunSample(TSynthesizer& synth, bool second) {
  for (int v = 0; v < kVoiceCount; ++v) {
    if (!HasProgram(v)) {
      // A voice without a program is stopped again on every sample, so it never holds the barrier
      // for the others.
      Stop(v);
      continue;
    }
    VoiceState& voice = voices_[v];
    voice.Allowance = std::min(kCommandBurst, voice.Allowance + kCommandsPerSample);
    if (voice.State != RunState::kPlaying) continue;
    synth.PlayVoice(v, second, voice.NextTime - Clock);
    RunEvents(v, synth);
  }
  int64_t accumulated = Tempo + TempoAcc;
  // Tempo is added in 120ths of a tick and the clock gains the whole ticks crossed. At tempo 60,
  // TempoAcc goes 60, 120, 180, 240 while the clock gains 0, 1, 0, 1. TempoAcc keeps growing until
  // EndRender reduces it.
  Clock += accumulated / 120 - TempoAcc / 120;
  TempoAcc = accumulated;
}

bool TSequencer::Spend(int v, int32_t commands) {
  VoiceState& voice = voices_[v];
  if (voice.Allowance < commands) return false;
  voice.Allowance -= commands;
  commands_run_ += static_cast<uint64_t>(commands);
  return true;
}

void TSequencer::RunEvents(int v, TSynthesizer& synth) {
  // Commands that take no time run one after another in the same sample; a second jump among
  // them would go round for ever, so it stops the voice. Byte code that runs away otherwise, in a
  // long straight run or in a loop of very short notes, spends the allowance and stops too.
  int jumps = 0;
  while (Clock >= voices_[v].NextTime) {
    if (!Spend(v, 1)) {
      Stop(v);
      return;
    }
    // When Execute stops the voice, Stop sets NextTime a tick ahead, which ends this loop.
    jumps += Execute(v, synth);
    if (jumps >= 2) {
      Stop(v);
      return;
    }
  }
}

int TSequencer::Execute(int v, TSynthesizer& synth) {
  VoiceState& voice = voices_[v];
  const MusicProgram& program = programs_[v];
  if (voice.Code < 0 || voice.Code >= static_cast<int64_t>(program.size())) {
    Stop(v);
    return 0;
  }
  // A text costs a command for every kTextBytesPerCommand of its bytes; one longer than the
  // allowance pays for is not read to its end, and stops the voice.
  const size_t paid = (static_cast<size_t>(voice.Allowance) + 1) * kTextBytesPerCommand;
  const DecodedCommand command = DecodeCommand(program, static_cast<size_t>(voice.Code), paid);
  if (command.text_read) {
    // Charged only after the text has been read; the one command for the byte itself was already
    // spent in RunEvents.
    Spend(v, static_cast<int32_t>(command.operands.text.size() / kTextBytesPerCommand));
  }
  const Handler handler = Handlers()[command.byte];
  // A byte without a meaning, or a command cut off by the end of the program.
  if (handler == nullptr || !command.complete) {
    Stop(v);
    return 0;
  }
  if (command.info->flow != MusicFlow::kEnd) voice.Code = static_cast<int64_t>(command.end);
  (this->*handler)(v, synth, command);
  return command.info->flow == MusicFlow::kJump ? 1 : 0;
}

const std::array<TSequencer::Handler, 256>& TSequencer::Handlers() {
  // Built on the first call only. Bytes that are neither notes nor listed commands stay null, and
  // Execute treats null as no command.
  static const std::array<Handler, 256> handlers = [] {
    std::array<Handler, 256> table{};
    for (int note = 0; note < kNoteCount; ++note)
      table[note] = &TSequencer::RunNote;
#define MUSIC_COMMAND(name, byte, ...) table[byte] = &TSequencer::Run##name;
#include "sound/music_command_list.h"
    return table;
  }();
  return handlers;
}

void TSequencer::RunNote(int v, TSynthesizer& synth, const DecodedCommand& command) {
  synth.NoteOn(v, command.byte, voices_[v].Tie);
  voices_[v].Tie = false;
  // A note lasts twice its length in ticks; a tie set by an earlier command is used up here.
  voices_[v].NextTime = EndOf(command.operands.values[0]);
}

void TSequencer::RunRest(int v, TSynthesizer& synth, const DecodedCommand& command) {
  synth.RestOn(v);
  voices_[v].Tie = false;
  voices_[v].NextTime = EndOf(command.operands.values[0]);
}

void TSequencer::RunVolume(int v, TSynthesizer& synth, const DecodedCommand& command) {
  synth.SetVolume(v, static_cast<uint8_t>(command.operands.values[0]));
}

void TSequencer::RunEnvelopeSpeed(int v, TSynthesizer& synth, const DecodedCommand& command) {
  synth.SetEnvelopeSpeed(v, static_cast<uint16_t>(command.operands.values[0]));
}

void TSequencer::RunTone(int v, TSynthesizer& synth, const DecodedCommand& command) {
  synth.SelectTone(v, command.operands.values[0]);
}

void TSequencer::RunTempo(int, TSynthesizer&, const DecodedCommand& command) {
  Tempo = static_cast<uint16_t>(command.operands.values[0]);
}

void TSequencer::RunJump(int v, TSynthesizer&, const DecodedCommand& command) {
  // The offset counts from the jump's own start, not from the code that follows it.
  voices_[v].Code = static_cast<int64_t>(command.at) + command.operands.values[0];
}

void TSequencer::RunTie(int v, TSynthesizer&, const DecodedCommand&) {
  voices_[v].Tie = true;
}

void TSequencer::RunPortamento(int v, TSynthesizer& synth, const DecodedCommand& command) {
  const int32_t from = command.operands.values[0];
  const int32_t to = command.operands.values[1];
  const int32_t length = command.operands.values[2];
  // A slide from or to a note that does not exist is passed over.
  if (from >= kNoteCount || to >= kNoteCount) return;
  // Only past this check does the voice's time move, so a skipped slide lets the next command run
  // in the same tick.
  synth.Portamento(v, from, to, voices_[v].Tie);
  voices_[v].Tie = false;
  voices_[v].NextTime = EndOf(length);
  synth.SetPortaTime(v, 2 * length);
}

void TSequencer::RunEnvelope(int v, TSynthesizer& synth, const DecodedCommand& command) {
  synth.SelectEnvelope(v, command.operands.values[0]);
}

void TSequencer::RunWait(int v, TSynthesizer&, const DecodedCommand&) {
  Wait(v);
}

void TSequencer::RunComment(int, TSynthesizer&, const DecodedCommand&) {}

void TSequencer::RunDetune(int v, TSynthesizer& synth, const DecodedCommand& command) {
  synth.SetDetune(v, static_cast<int8_t>(command.operands.values[0]));
}

void TSequencer::RunText(int, TSynthesizer&, const DecodedCommand&) {}

void TSequencer::RunNothing(int, TSynthesizer&, const DecodedCommand&) {}

void TSequencer::RunDefineTone(int, TSynthesizer& synth, const DecodedCommand& command) {
  synth.DefineTone(command.operands.values[0], command.operands.table.first<kToneLength>());
}

void TSequencer::RunDefineEnvelope(int, TSynthesizer& synth, const DecodedCommand& command) {
  synth.DefineEnvelope(command.operands.values[0], command.operands.table.first<kEnvelopeLength>());
}

void TSequencer::RunVibrato(int v, TSynthesizer& synth, const DecodedCommand& command) {
  const auto& values = command.operands.values;
  // The middle value is multiplied by 65536 before it reaches the synthesizer; the other two are
  // cut to signed bytes.
  synth.SetVibrato(v, static_cast<int8_t>(values[0]), values[1] * 65536,
                   static_cast<int8_t>(values[2]));
}

void TSequencer::RunOneShot(int v, TSynthesizer& synth, const DecodedCommand& command) {
  // Only an operand of exactly 1 turns one-shot on; any other value turns it off.
  synth.SetOneShot(v, command.operands.values[0] == 1);
}

void TSequencer::RunLoadWaveTone(int, TSynthesizer& synth, const DecodedCommand& command) {
  // The text operand is the file's name and values[1] is the tone it is loaded into.
  synth.LoadWaveTone(std::string(command.operands.text), command.operands.values[1]);
}

void TSequencer::RunStop(int v, TSynthesizer&, const DecodedCommand&) {
  Stop(v);
}

}  // namespace pelka::sound
