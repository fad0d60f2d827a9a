/*
 * Renders a song offline. Before each event, the synth renders sound up to that event's sample
 * frame, in blocks of at most 1024 frames. Sound continues past the song's length for a tail.
 */
#include "tools/midi/render.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelka::tools::midi {

namespace {

constexpr int kBlockFrames = 1024;

}  // namespace

void RenderSong(const MidiSong& song, Synth& synth, int sample_rate, platform::WavRecording& out) {
  // Two samples per frame, for the stereo output.
  std::vector<int16_t> block(2 * kBlockFrames);
  uint64_t written = 0;
  auto render_to = [&](uint64_t frame) {
    // Does nothing when the frame is already reached, so events on one frame all go in before more
    // sound.
    while (written < frame) {
      const int frames = static_cast<int>(std::min<uint64_t>(kBlockFrames, frame - written));
      synth.Render(block.data(), frames);
      out.Append16(block.data(), static_cast<size_t>(frames));
      written += frames;
    }
  };
  auto frame_at = [&](double seconds) {
    // For example, 1.5 seconds at 44100 Hz is frame 66150.
    return static_cast<uint64_t>(std::llround(seconds * sample_rate));
  };
  for (const MidiEvent& event : song.events) {
    render_to(frame_at(event.seconds));
    synth.Send(event);
  }
  // For example, a 10-second song at 44100 Hz ends at frame 485100.
  render_to(frame_at(song.length_seconds + kRenderTailSeconds));
}

}  // namespace pelka::tools::midi
