#pragma once
// Where the sound plugs into the player: the music and the sound effects (issue 13) and the link
// to the MIDI player program that plays the music (issue 14). Until then the player is silent and
// every hook does nothing.
namespace pelka::app {

class SoundHooks {
 public:
  virtual ~SoundHooks() = default;
  // Keeps the music going; the frame loop calls it after its steps, the console on every write.
  virtual void FeedMusic() {}
  // Stops the music and every sound effect.
  virtual void StopSound() {}
  // Switches the music sequencer's timer on.
  virtual void StartSequencerTimer() {}
};

}  // namespace pelka::app
