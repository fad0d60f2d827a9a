// The command line: statuses, messages, and a file the player reads back.
#include "tools/mml/mml_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "mml_fixtures.h"
#include "sound/music_file.h"

namespace pelka::tools::mml {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the system's temporary folder, named with a random number so
// that runs side by side do not share files; every path the tests hand to RunMml lies inside it.
class MmlDriverTest : public ::testing::Test {
 protected:
  MmlDriverTest() {
    dir = fs::temp_directory_path() / ("pelka-mml-test-" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
  }
  // Removes the folder and everything the test wrote into it, whether the test passed or failed.
  ~MmlDriverTest() override { fs::remove_all(dir); }

  // Writes the text byte for byte, with no newline translation, and returns the full path in the
  // form RunMml takes.
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir;
};

TEST_F(MmlDriverTest, BadCommandLinesExitWithTwo) {
  std::string song = Write("song.mml", "A: c");
  // The five command lines are: no argument, only the song, one argument too many, an unknown
  // option, and an empty output path. Each must put the usage text on the error stream. The
  // argument count streamed on failure tells the cases apart, except the two cases with two
  // arguments.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {song}, {song, "a", "b"}, {"-x", "out.lmt"}, {song, ""}}) {
    DriverOutput result = RunMml(args);
    EXPECT_EQ(result.status, kExitBadCommandLine) << args.size();
    EXPECT_TRUE(result.err.starts_with("usage: pelka-mml SONG.mml SONG.lmt\n"));
  }
  // Help is not an error: its usage text goes to the output stream with status kExitOk.
  DriverOutput help = RunMml({"--help"});
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_TRUE(help.out.starts_with("usage:"));
}

TEST_F(MmlDriverTest, ErrorsNameTheFileAndWriteNothing) {
  std::string song = Write("bad.mml", "A: c d\n  e [f\n");
  std::string out = (dir / "bad.lmt").string();
  DriverOutput result = RunMml({song, out});
  EXPECT_EQ(result.status, kExitCompileError);
  EXPECT_EQ(result.err, song + ":2:5: loop is not closed (no ']')\n");
  // A failed compile must leave no music file behind.
  EXPECT_FALSE(fs::exists(out));

  DriverOutput missing = RunMml({(dir / "none.mml").string(), out});
  EXPECT_EQ(missing.status, kExitCompileError);
  EXPECT_TRUE(missing.err.starts_with("pelka-mml: cannot read ")) << missing.err;

  std::string good = Write("good.mml", "A: c");
  DriverOutput unwritable = RunMml({good, (dir / "no/such/folder.lmt").string()});
  EXPECT_EQ(unwritable.status, kExitCompileError);
  EXPECT_TRUE(unwritable.err.starts_with("pelka-mml: cannot write ")) << unwritable.err;

  // A folder in the music file's place takes no file: the failure is told, not passed over, and
  // the file written beside it is gone.
  const fs::path folder = dir / "taken.lmt";
  // The folder is given a child so that it is not empty.
  fs::create_directories(folder / "inside");
  DriverOutput taken = RunMml({good, folder.string()});
  EXPECT_EQ(taken.status, kExitCompileError);
  EXPECT_TRUE(taken.err.starts_with("pelka-mml: cannot write ")) << taken.err;
  EXPECT_FALSE(fs::exists(folder.string() + ".part"));
}

TEST_F(MmlDriverTest, AWaveFileNowhereToBeFoundIsWarnedAboutAndTheSongStillWritten) {
  struct Case {
    const char* song;
    bool warned;
  };
  Write("here.wav", "RIFF");
  fs::create_directories(dir / "out");
  Write("out/beside.wav", "RIFF");
  // A warning is given only when the named file is found neither beside the song text (dir) nor
  // beside the music file (dir/out). The last case names a file that exists twice and still gives
  // no warning. Every case keeps status kExitOk and writes the file.
  const Case cases[] = {
      {"C: @wave \"nosuch.wav\" 96 @96 c", true},
      {"C: @wave \"here.wav\" 96 @96 c", false},    // beside the song text
      {"C: @wave \"beside.wav\" 96 @96 c", false},  // beside the music file
      {"C: @wave \"here.wav\" 96 @wave \"here.wav\" 97 c", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.song);
    const std::string song = Write("waves.mml", c.song);
    const std::string out = (dir / "out" / "waves.lmt").string();
    DriverOutput result = RunMml({song, out});
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_TRUE(fs::exists(out));
    if (c.warned) {
      EXPECT_EQ(result.err, "pelka-mml: warning: " + song +
                                " names the wave file \"nosuch.wav\", which is not beside " + out +
                                ": the player looks for it in the game's folder, and the voice is "
                                "silent without it\n");
    } else {
      EXPECT_EQ(result.err, "");
    }
  }
}

TEST_F(MmlDriverTest, TooLargeASongTextIsRefused) {
  // The two-byte label plus kMaxSourceBytes blanks is just over the limit; only the words "larger
  // than" of the message are checked.
  std::string song = Write("big.mml", "A:" + std::string(kMaxSourceBytes, ' '));
  DriverOutput result = RunMml({song, (dir / "big.lmt").string()});
  EXPECT_EQ(result.status, kExitCompileError);
  EXPECT_NE(result.err.find("larger than"), std::string::npos) << result.err;
}

TEST_F(MmlDriverTest, ThePlayerReadsTheWrittenFile) {
  std::string song = Write("song.mml", "A: t100 c d e\nC: [g w]\n");
  std::string out = (dir / "song.lmt").string();
  DriverOutput result = RunMml({song, out});
  ASSERT_EQ(result.status, kExitOk) << result.err;
  EXPECT_TRUE(result.err.empty());
  std::string file = Read(out);
  EXPECT_EQ(file.substr(0, 5), std::string("\xE8\x03\x00\x00\x0A", 5));  // version 1000, 10
  sound::MusicFile music = sound::ParseMusic(file);
  EXPECT_EQ(music.status, sound::kStatusOk);
  ASSERT_TRUE(music.replaces);
  // The file must hold the same programs that a direct compile of the same text gives.
  Song expected = CompileSong("A: t100 c d e\nC: [g w]\n");
  for (int v = 0; v < kVoiceCount; ++v)
    EXPECT_EQ(music.programs[v], expected.programs[v]) << v;
  // The file is five header bytes, then four bytes for each of the ten voices, then only the
  // programs of A and C, since no other voice is labelled.
  EXPECT_EQ(file.size(), 5 + 4 * 10 + expected.programs[0].size() + expected.programs[2].size());
}

// --list prints a compiled song's voices by name; what is not a music file is refused.
TEST_F(MmlDriverTest, ListShowsEachVoicesCommands) {
  std::string song = Write("song.mml", "A: t100 c8 @wave \"a.wav\" 96\nC: [g w]\n");
  std::string out = (dir / "song.lmt").string();
  ASSERT_EQ(RunMml({song, out}).status, kExitOk);
  DriverOutput listed = RunMml({"--list", out});
  EXPECT_EQ(listed.status, kExitOk) << listed.err;
  // Offsets count from each voice's start. Voice A's preamble, with its tempo, fills offsets 0 to
  // 18, so t100 sits at 19 and c8, note 36 with length 5512, at 22. Voice C's preamble has no
  // tempo, and its jump at 20 goes back by 4 to the note at 16, so the jump counts from its own
  // offset.
  EXPECT_EQ(listed.out,
            "version 1000\n"
            "voice A: 34 bytes\n"
            "       0  Tempo 'g' 120\n"
            "       3  Volume 'd' 128\n"
            "       5  Tone 'f' 0\n"
            "       7  Envelope 'k' 0\n"
            "       9  EnvelopeSpeed 'e' 5\n"
            "      11  Detune 'n' 0\n"
            "      13  Vibrato 's' 0 0 0\n"
            "      17  OneShot 't' 0\n"
            "      19  Tempo 'g' 100\n"
            "      22  Note 36 (o4c) 5512\n"
            "      25  LoadWaveTone 'u' \"a.wav\" 96\n"
            "      33  Stop '-'\n"
            "voice C: 25 bytes\n"
            "       0  Volume 'd' 128\n"
            "       2  Tone 'f' 0\n"
            "       4  Envelope 'k' 0\n"
            "       6  EnvelopeSpeed 'e' 5\n"
            "       8  Detune 'n' 0\n"
            "      10  Vibrato 's' 0 0 0\n"
            "      14  OneShot 't' 0\n"
            "      16  Note 43 (o4g) 11025\n"
            "      19  Wait 'l'\n"
            "      20  Jump 'h' -4 (to 16)\n");
  std::string garbage = Write("garbage.lmt", "no music");
  // Both a text that is not a music file and a path that does not exist must give the
  // compile-error status, with nothing on the output stream.
  for (const std::string& path : {garbage, (dir / "none.lmt").string()}) {
    DriverOutput refused = RunMml({"--list", path});
    EXPECT_EQ(refused.status, kExitCompileError) << path;
    EXPECT_TRUE(refused.out.empty()) << path;
    EXPECT_TRUE(refused.err.starts_with("pelka-mml: ")) << refused.err;
  }
  // --list without its file is a bad command line.
  EXPECT_EQ(RunMml({"--list"}).status, kExitBadCommandLine);
}

}  // namespace
}  // namespace pelka::tools::mml
