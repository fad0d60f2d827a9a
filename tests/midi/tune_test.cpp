// The example tune: the committed file is what its script writes, and it is a tune the player can
// use, of melody, chords, bass and drums, every note ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/midi/midi_file.h"

namespace pelka::tools::midi {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(PELKA_SOURCE_DIR) / "examples" / "midi_tune";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TuneTest, TheCommittedFileIsWhatTheScriptWrites) {
  const fs::path out = fs::temp_directory_path() / ("pelka-tune-" + std::to_string(getpid()));
  const std::string command =
      "python3 '" + (kFolder / "make_tune.py").string() + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(ReadAll(out) == ReadAll(kFolder / "tune.mid"));
  fs::remove(out);
}

TEST(TuneTest, IsAFormatOneTuneOfFourPartsWithDrums) {
  const std::string bytes = ReadAll(kFolder / "tune.mid");
  ASSERT_GE(bytes.size(), 14u);
  EXPECT_EQ(bytes[9], 1) << "format 1";
  MidiSong song;
  try {
    song = ReadMidiFile((kFolder / "tune.mid").string());
  } catch (const MidiError& error) {
    FAIL() << error.message();
  }
  EXPECT_GE(song.length_seconds, 15);
  EXPECT_LE(song.length_seconds, 30);
  std::set<int> channels;
  std::map<std::pair<int, int>, int> sounding;  // channel and key: notes on minus notes off
  for (const MidiEvent& event : song.events) {
    if (event.kind() == 0x90 && event.data2 > 0) {
      channels.insert(event.channel());
      ++sounding[{event.channel(), event.data1}];
    } else if (event.kind() == 0x80 || event.kind() == 0x90) {
      --sounding[{event.channel(), event.data1}];
    }
  }
  EXPECT_EQ(channels, (std::set<int>{0, 1, 2, 9})) << "melody, chords, bass, drums on channel 10";
  for (const auto& [note, count] : sounding)
    EXPECT_EQ(count, 0) << "channel " << note.first << " key " << note.second;
}

}  // namespace
}  // namespace pelka::tools::midi
