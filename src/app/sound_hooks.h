#pragma once
// Where the frame loop, the console and the pages drive the sound: a render of the music and the
// effects, stopping the music, and the music timer. The link to a real MIDI player (issue 14) plugs
// in behind GameSound.
namespace pelka::app {

class SoundHooks {
 public:
  virtual ~SoundHooks() = default;
  // Keeps the music going; the frame loop calls it after its steps, the console on every write.
  virtual void FeedMusic() = 0;
  // Stops the background music when a game stops; effects already playing run to their end.
  virtual void StopSound() = 0;
  // Switches the music sequencer's timer on.
  virtual void StartSequencerTimer() = 0;
};

}  // namespace pelka::app
