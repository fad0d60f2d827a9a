// The synthesizer's cost, beside a bare ten-voice wavetable loop (bench/peers/synth.c, built with
// the same compiler at -O2) run in the same run, and the latency SDL's audio device adds.
//
//   bench_synth [seconds of audio (default 60)]
//
// Ours: the music component renders ten voices (each its own tone from kernel/tones.wdt, its own
// envelope and vibrato, notes of a few lengths looping) plus nine sound effects kept playing all
// the time, through TLumetra's timer event. The device is a plain ring whose play position moves
// on 1024 samples before each render, so the render runs as fast as it can and always has 1024
// samples to write, like an audio callback of that size. Modes: "full" as said, "voices" without
// the effects, and "busiest": about the most work a song may make, every voice running its whole
// allowance of commands in every sample (a loop of settings and a one-tick rest at the top tempo),
// which shows that no song can slow a render much. Each figure is the median of 7 renders, the
// modes and the peer taking turns.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "peer_timing.h"
#include "sound/lumetra.h"
#include "sound/music_file.h"
#include "sound/sound_system.h"
#include "timing.h"

namespace {

using pelka::bench::Median;
using pelka::bench::NowNs;
using namespace pelka::sound;

constexpr int kRate = 44100;
constexpr int kBlock = 1024;
constexpr int kRuns = 7;
constexpr int kEffects = 9;

// A ring whose play position the benchmark sets.
class RingDevice : public pelka::platform::AudioDevice {
 public:
  bool Open(size_t bytes) override {
    ring.assign(bytes, 0x80);
    open = true;
    return true;
  }
  void Close() override { open = false; }
  bool IsOpen() override { return open; }
  void Write(size_t offset, const uint8_t* samples, size_t count) override {
    // Two straight copies, so the device costs next to nothing beside the render.
    const size_t first = std::min(count, ring.size() - offset);
    std::memcpy(ring.data() + offset, samples, first);
    std::memcpy(ring.data(), samples + first, count - first);
  }
  size_t PlayPosition() override { return play; }

  std::vector<uint8_t> ring;
  size_t play = 0;
  bool open = false;
};

class Files : public SoundFiles {
 public:
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  std::optional<std::string> Read(const std::string& path) override {
    auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  std::string RealPath(const std::string& path) override { return path; }
  std::optional<int64_t> ModifiedTime(const std::string& path) override {
    return Exists(path) ? std::optional<int64_t>(0) : std::nullopt;
  }
  std::map<std::string, std::string> files;
};

void PutU16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void PutU32(std::string& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// An 8-bit mono wave file at 22050 Hz: a decaying buzz, its pitch and length set by `k`.
std::string EffectWave(int k) {
  const uint32_t count = 11025 + 2205 * static_cast<uint32_t>(k);
  std::string data;
  uint32_t noise = 0x1234567u + static_cast<uint32_t>(k);
  for (uint32_t i = 0; i < count; ++i) {
    noise = noise * 1664525u + 1013904223u;
    int level = 40 * static_cast<int>(count - i) / static_cast<int>(count);
    int square = (i / (20 + 4 * static_cast<uint32_t>(k))) % 2 ? level : -level;
    int value = 128 + (square + static_cast<int>(noise >> 27) - 16) / 2;
    data.push_back(static_cast<char>(value));
  }
  std::string file = "RIFF";
  PutU32(file, 36 + count);
  file += "WAVEfmt ";
  PutU32(file, 16);
  PutU16(file, 1);
  PutU16(file, 1);
  PutU32(file, 22050);
  PutU32(file, 22050);
  PutU16(file, 1);
  PutU16(file, 8);
  file += "data";
  PutU32(file, count);
  return file + data;
}

// Voice v's program: its tone, envelope, speed, volume and vibrato, then a phrase of notes that
// jumps back to its start for ever.
MusicProgram VoiceProgram(int v) {
  static const int kTones[10] = {4, 24, 16, 34, 48, 64, 68, 80, 2, 57};
  MusicProgram p;
  AppendCommand(p, kCmdTone, {kTones[v]});
  AppendCommand(p, kCmdEnvelope, {v % 16});
  AppendCommand(p, kCmdEnvelopeSpeed, {3 + v});
  AppendCommand(p, kCmdVolume, {150 + 10 * v});
  AppendCommand(p, kCmdVibrato, {1, 20 + 3 * v, 2 + v % 4});
  const size_t loop = p.size();
  // Eighths (5512 ticks: a quarter second at tempo 120) and sixteenths up and down a scale.
  static const int kSteps[8] = {0, 2, 4, 5, 7, 5, 4, 2};
  for (int i = 0; i < 8; ++i)
    AppendCommand(p, static_cast<uint8_t>(24 + 4 * v + kSteps[i]), {i % 3 == 2 ? 2756 : 5512});
  AppendCommand(p, kCmdJump, {static_cast<int64_t>(loop) - static_cast<int64_t>(p.size())});
  return p;
}

// Voice v's program in the busiest song: at tempo 65535 a sample holds 546 ticks, so a pass of
// settings, a one-tick rest and the jump back runs in every sample, spending the allowance.
MusicProgram BusiestProgram(int v) {
  MusicProgram p;
  AppendCommand(p, kCmdTone, {v});
  AppendCommand(p, kCmdTempo, {0xFFFF});
  const size_t loop = p.size();
  while (p.size() - loop < 2 * (TSequencer::kCommandsPerSample - 2))
    AppendCommand(p, kCmdVolume, {100 + v});
  AppendCommand(p, kCmdRest, {1});
  AppendCommand(p, kCmdJump, {static_cast<int64_t>(loop) - static_cast<int64_t>(p.size())});
  return p;
}

std::string MusicFileOf(MusicProgram (*program)(int v)) {
  MusicPrograms programs;
  for (int v = 0; v < kMusicVoiceCount; ++v)
    programs[v] = program(v);
  return WriteMusic(programs);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Render {
  double seconds;
  uint64_t checksum;
};

// Renders `total` samples in blocks; with effects, every free effect slot is refilled before
// each block so that nine effects always play.
Render RenderOurs(Files& files, long total, bool effects, const char* song = "song") {
  RingDevice device;
  TLumetra lumetra(device, files);
  // The player's ring and effect delay.
  lumetra.Renderer().SetBufferSize(SoundSystem::kBufferSize);
  lumetra.Renderer().SetDelay(SoundSystem::kDelay);
  if (!lumetra.LoadToneFile("tones.wdt")) {
    std::fprintf(stderr, "bench_synth: kernel/tones.wdt did not load\n");
    std::exit(1);
  }
  std::vector<EffectHandle> handles;
  for (int k = 0; k < kEffects; ++k)
    handles.push_back(lumetra.LoadEffect("effect" + std::to_string(k)));
  if (lumetra.LoadMusic(song) != kStatusOk) {
    std::fprintf(stderr, "bench_synth: the song did not load\n");
    std::exit(1);
  }
  lumetra.StartMusic();
  lumetra.Tick();
  uint64_t checksum = 0;
  int next = 0;
  const double t0 = NowNs();
  for (long done = 0; done < total; done += kBlock) {
    if (effects) {
      const TEffectSlots& slots = lumetra.Renderer().Effects();
      for (int s = 1; s < TEffectSlots::kSlotCount; ++s) {
        if (slots.Slot(s).Remaining == 0) lumetra.PlayEffectFile(handles[next++ % kEffects]);
      }
    }
    device.play = (device.play + kBlock) % device.ring.size();
    lumetra.Tick();
    checksum += device.ring[(device.play + device.ring.size() - 1) % device.ring.size()];
  }
  const double elapsed = (NowNs() - t0) / 1e9;
  // Both songs loop for ever: a voice that stopped would leave its work out of the figure.
  for (int v = 0; v < TSequencer::kVoiceCount; ++v) {
    if (lumetra.Renderer().Sequencer().Voice(v).State == RunState::kStopped) {
      std::fprintf(stderr, "bench_synth: voice %d of %s stopped\n", v, song);
      std::exit(1);
    }
  }
  return {elapsed, checksum};
}

// The peer's "full" loop as a multiple of real time, from its "cpu% of real time" figure.
std::optional<double> PeerMultiple(double seconds) {
  const std::string out =
      pelka::bench::Output(std::string("'") + PELKA_SYNTH_PEER + "' " + std::to_string(seconds));
  const size_t at = out.find("full");
  if (at == std::string::npos) return std::nullopt;
  const size_t figure = out.find("real time", at);
  if (figure == std::string::npos) return std::nullopt;
  const double percent = std::atof(out.c_str() + figure + 9);
  if (percent <= 0) return std::nullopt;
  return 100.0 / percent;
}

// SDL's dummy driver opened as the player opens its device: 44100 Hz, 8-bit unsigned, mono,
// 512-sample buffers asked for.
void ReportSdlBuffer() {
  if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::printf("sdl audio: not available: %s\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_U8;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = [](void*, Uint8* stream, int length) { SDL_memset(stream, 0x80, length); };
  SDL_AudioSpec obtained{};
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    std::printf("sdl audio: no device: %s\n", SDL_GetError());
  } else {
    std::printf(
        "sdl audio (driver %s): buffer %d samples at %d Hz = %.1f ms added after the ring\n",
        SDL_GetCurrentAudioDriver(), obtained.samples, obtained.freq,
        1000.0 * obtained.samples / obtained.freq);
    SDL_CloseAudioDevice(device);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: bench_synth [seconds of audio]\n");
    return 2;
  }
  const long total = static_cast<long>(seconds * kRate);
  Files files;
  files.files["tones.wdt"] = ReadFile(PELKA_SOURCE_DIR "/kernel/tones.wdt");
  files.files["song"] = MusicFileOf(VoiceProgram);
  files.files["busiest"] = MusicFileOf(BusiestProgram);
  for (int k = 0; k < kEffects; ++k)
    files.files["effect" + std::to_string(k)] = EffectWave(k);

  // Multiples of real time, run by run.
  std::vector<double> full, voices, busiest, peer;
  uint64_t checksum = 0;
  for (int r = 0; r < kRuns; ++r) {
    Render with = RenderOurs(files, total, true);
    Render without = RenderOurs(files, total, false);
    Render busy = RenderOurs(files, total, false, "busiest");
    full.push_back(seconds / with.seconds);
    voices.push_back(seconds / without.seconds);
    busiest.push_back(seconds / busy.seconds);
    checksum += with.checksum + without.checksum + busy.checksum;
    if (std::optional<double> multiple = PeerMultiple(seconds)) peer.push_back(*multiple);
  }
  std::printf("%.0f s of audio, %ld samples, blocks of %d, median [min-max] of %d runs\n", seconds,
              total, kBlock, kRuns);
  auto line = [](const char* name, const std::vector<double>& multiples) {
    const double median = Median(multiples);
    std::printf("%-36s %7.2f Msamples/s  %5.0fx real time [%.0f-%.0f]\n", name,
                median * kRate / 1e6, median, *std::min_element(multiples.begin(), multiples.end()),
                *std::max_element(multiples.begin(), multiples.end()));
    return median;
  };
  const double ours = line("ours full (10 voices + 9 effects)", full);
  line("ours voices (10 voices)", voices);
  line("ours busiest song (10 voices)", busiest);
  if (peer.empty()) {
    std::printf("peer synth.c: did not run\n");
  } else {
    // Each of the peer's figures is itself the median of its own 7 renders.
    const double floor = line("peer synth.c full loop (-O2)", peer);
    // The best runs too: on a shared machine they show the speed without the neighbours.
    const double best = *std::max_element(full.begin(), full.end());
    const double best_floor = *std::max_element(peer.begin(), peer.end());
    std::printf("ratio ours full / peer: median %.2f, best %.2f   (bar: 300x real time, %s)\n",
                ours / floor, best / best_floor, ours >= 300 ? "met" : "NOT met");
  }
  std::printf(
      "ring latency: the player's ring of %d samples = %.1f ms; effects start %d samples = %.1f "
      "ms after the play position\n",
      SoundSystem::kBufferSize, 1000.0 * SoundSystem::kBufferSize / kRate, SoundSystem::kDelay,
      1000.0 * SoundSystem::kDelay / kRate);
  ReportSdlBuffer();
  std::printf("checksum %llu\n", static_cast<unsigned long long>(checksum));
  return 0;
}
