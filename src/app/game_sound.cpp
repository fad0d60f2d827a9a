/*
 * Points the sound system at the system folder: the folder searched last for wave tones, Kernel's
 * tone file and its MIDI player program.
 */
#include "app/game_sound.h"

#include "platform/midi_protocol.h"

namespace pelka::app {

void GameSound::Prepare(const std::string& program_dir) {
  system_.lumetra().SetProgramFolder(program_dir);
  system_.LoadToneFile(program_dir + "\\Kernel\\tones.wdt");
  system_.set_midi_program(
      files_.RealPath(program_dir + "\\Kernel\\" + platform::midi::kProgramName));
}

}  // namespace pelka::app
