/*
 * Checks that FileSystemSoundFiles answers Exists, Read and RealPath only for names the confined
 * platform::FileSystem lets through. Each test builds a fresh temporary tree, with a game folder
 * holding se/hit.wav and a secret.txt beside that folder, and removes the tree afterwards.
 */
#include "sound/sound_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_system.h"

namespace pelka::sound {
namespace {

namespace fs = std::filesystem;

// A game folder with a sound, beside a file outside it.
class SoundFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = fs::path(::testing::TempDir()) / "pelka-sound-files";
    // Clears what an earlier run may have left, so the tree holds only these two files.
    fs::remove_all(top_);
    fs::create_directories(top_ / "game" / "se");
    std::ofstream(top_ / "game" / "se" / "hit.wav") << "hit";
    std::ofstream(top_ / "secret.txt") << "secret";
    game_ = platform::FileSystem::ToInsidePath((top_ / "game").string());
    files_.set_current_folder(game_);
  }
  void TearDown() override { fs::remove_all(top_); }

  fs::path top_;
  std::string game_;
  platform::FileSystem files_;
};

TEST_F(SoundFilesTest, AGameReadsOnlyWhatTheFileSystemLetsIt) {
  // Both lists name only the game folder, so nothing outside it is reachable.
  files_.Confine({game_}, {game_});
  FileSystemSoundFiles sounds(files_);
  const std::string secret = platform::FileSystem::ToInsidePath((top_ / "secret.txt").string());
  struct Case {
    std::string name;
    bool readable;
  };
  // Both separators and the game's own absolute form are accepted. Climbing out with "..", even
  // through a real subfolder, and the outside absolute path are refused like a missing file or an
  // empty name.
  const Case cases[] = {
      {"se\\hit.wav", true},
      {"se/hit.wav", true},
      {game_ + "\\se\\hit.wav", true},
      {"..\\secret.txt", false},
      {"se\\..\\..\\secret.txt", false},
      {secret, false},
      {"se\\missing.wav", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sounds.Exists(c.name), c.readable) << c.name;
    EXPECT_EQ(sounds.Read(c.name).has_value(), c.readable) << c.name;
  }
  EXPECT_EQ(sounds.Read("se\\hit.wav").value_or(""), "hit");
  EXPECT_EQ(sounds.RealPath("se\\hit.wav"), (top_ / "game" / "se" / "hit.wav").string());
  // A refused name has no real path, only an empty string.
  EXPECT_EQ(sounds.RealPath("..\\secret.txt"), "");
}

}  // namespace
}  // namespace pelka::sound
