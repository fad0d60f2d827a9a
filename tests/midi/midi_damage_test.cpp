// The MIDI file reader on hostile input: cut-short files, random bytes and damaged copies of a
// good file parse cleanly or fail cleanly, and files on disk are limited before they are read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "midi/smf_builder.h"
#include "tools/midi/midi_file.h"

namespace pelka::tools::midi {
namespace {

using namespace testing;

// Three tracks at 96 ticks a quarter. The first holds a tempo and a text meta event. The second
// holds a program change, a note on, a running-status note off 200 ticks later, a sysex and a
// pitch bend. The third holds a drum note on and off. Six of these are channel messages, the count
// the tests check.
const Bytes kGood = File(1, 96,
                         {Track({At(0, Tempo(400'000)), At(0, {0xFF, 0x03, 3, 'a', 'b', 'c'})}),
                          Track({At(0, {0xC0, 5}), At(0, {0x90, 60, 90}), At(200, {60, 0}),
                                 At(0, {0xF0, 2, 1, 0xF7}), At(5, {0xE0, 0, 64})}),
                          Track({At(300, {0x99, 36, 100}), At(96, {0x89, 36, 0})})});

// What a successful parse must give whatever the input: channel messages in time order, none
// after the song's end.
void ExpectWellFormed(const MidiSong& song) {
  // Times must never decrease, and every status must be a channel status from 0x80 to 0xEF.
  double last = 0;
  for (const MidiEvent& event : song.events) {
    ASSERT_GE(event.status, 0x80);
    ASSERT_LT(event.status, 0xF0);
    ASSERT_LT(event.data1, 0x80);
    ASSERT_LT(event.data2, 0x80);
    ASSERT_GE(event.seconds, last);
    last = event.seconds;
  }
  ASSERT_LE(last, song.length_seconds);
}

// Any input passes if it either fails with a non-empty MidiError message or parses into a
// well-formed song.
void ParseAnything(const Bytes& bytes, const MidiLimits& limits = {}) {
  MidiSong song;
  try {
    song = ParseMidi(bytes, limits);
  } catch (const MidiError& error) {
    ASSERT_FALSE(error.message().empty());
    return;
  }
  ExpectWellFormed(song);
}

TEST(MidiDamageTest, EveryShorterPrefixOfAFileFails) {
  ASSERT_EQ(ParseMidi(kGood).events.size(), 6u);
  // Every strict prefix, down to zero bytes, must throw, since none is a complete file.
  for (size_t size = 0; size < kGood.size(); ++size) {
    SCOPED_TRACE(size);
    const Bytes prefix(kGood.begin(), kGood.begin() + static_cast<std::ptrdiff_t>(size));
    try {
      ParseMidi(prefix);
      ADD_FAILURE() << "read";
    } catch (const MidiError& error) {
      EXPECT_FALSE(error.message().empty());
    }
  }
}

TEST(MidiDamageTest, DamagedCopiesParseOrFailCleanly) {
  // A fixed seed makes every round the same on each run, so a failure repeats.
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    Bytes damaged = kGood;
    const int changes = 1 + static_cast<int>(random() % 4);
    // Each round overwrites one to four randomly chosen bytes of a fresh copy of kGood, and the
    // same position may be hit twice.
    for (int i = 0; i < changes; ++i)
      damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    // Small limits, so damage that makes huge times or many events meets them too.
    ParseAnything(damaged, {1 << 16, 64, 60});
  }
}

TEST(MidiDamageTest, RandomTracksParseOrFailCleanly) {
  std::mt19937 random(11);
  for (int round = 0; round < 5000; ++round) {
    Bytes data(random() % 64);
    for (uint8_t& byte : data)
      byte = static_cast<uint8_t>(random());
    // The header takes formats 0 to 2, one or two tracks and any nonzero division, SMPTE forms
    // included. Both tracks hold the same random bytes, and the bare bytes are also parsed as a
    // whole file.
    ParseAnything(Join({Header(round % 3, 1 + round % 2, 1 + random() % 0xFFFF),
                        Chunk("MTrk", data), Chunk("MTrk", data)}));
    ParseAnything(data);
  }
}

TEST(MidiDamageTest, ReadingAFileChecksItBeforeReading) {
  namespace fs = std::filesystem;
  // The process id keeps concurrent runs from sharing the folder.
  const fs::path folder =
      fs::temp_directory_path() / ("pelka-midi-read-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path good = folder / "good.mid";
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char*>(kGood.data()),
             static_cast<std::streamsize>(kGood.size()));
  struct Case {
    fs::path path;
    MidiLimits limits;
    const char* error;  // nullptr: reads
  };
  // A limit one byte below the file's size must refuse the file. A missing path and a folder both
  // count as not a file.
  const Case cases[] = {
      {good, {}, nullptr},
      {good, {kGood.size() - 1, 100, 60}, "larger than"},
      {folder / "missing.mid", {}, "not a file"},
      {folder, {}, "not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    try {
      const MidiSong song = ReadMidiFile(c.path.string(), c.limits);
      EXPECT_EQ(c.error, nullptr);
      EXPECT_EQ(song.events.size(), 6u);
    } catch (const MidiError& failed) {
      const std::string& error = failed.message();
      ASSERT_NE(c.error, nullptr) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      // rfind at position 0 tests that the message begins with the path.
      EXPECT_EQ(error.rfind(c.path.string(), 0), 0u) << "the message names the file: " << error;
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace pelka::tools::midi
