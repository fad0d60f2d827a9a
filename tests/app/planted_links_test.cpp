// A game from a stranger ships symbolic links that lead out of its folder to files that do not
// exist yet, or to files beside it, and writes and reads through them with every writer and
// reader a script has: a FileWriter, a memory card (its temporary copy), a resource writer, a page
// opened by name, a FileReader and a resource reader. Nothing appears or changes outside the game's
// folder, nothing outside is read, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "one_page_game.h"
#include "player_run.h"

namespace pelka::app {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunPlayer;
using testing::WriteFile;
using testing::WriteOnePageGame;

constexpr char kHeader[] =
    "PELKA_ACCESSIBLE_FILE_0001____\r\nREADABLE_WRITEABLE____________\r\n"
    "MEMORYCARD_0001_______________\r\n";

// Each probe is a class of its own with a generator, so that one stopped by its error leaves the
// others running.
const char* const kProbes[][2] = {
    {"FileWriterProbe",
     "w = new FileWriter(\"evil.txt\");\nprint(\"file writer \" + w.ok());\n"
     "w.writeLn(\"escaped\");\nw.close();\n"},
    {"FileReaderProbe", "r = new FileReader(\"peek.txt\");\nprint(\"file reader \" + r.ok());\n"},
    {"CardProbe",
     "card = _n_getResource(\"usr.card\");\ncard.set(\"best\", 120);\nprint(\"card written\");\n"},
    {"ResourceWriterProbe",
     "m = new ResourceWriter(\"evil.map\");\nm.write(7);\nm.close();\n"
     "print(\"resource written\");\n"},
    {"ResourceReaderProbe",
     "m = new ResourceReader(\"peek.map\");\nprint(\"resource read \" + m.read());\n"},
    {"PageProbe", "wait(5);\nopenPage(\"made.cmml\");\n"},
};

class PlantedLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = fs::path(::testing::TempDir()) / "pelka-planted-links";
    fs::remove_all(top_);
    fs::create_directories(top_ / "game" / "files");
    fs::create_directories(top_ / "outside");
    WriteFile(top_ / "outside" / "secret.txt", "secret\n");
    WriteFile(top_ / "outside" / "secret.map", std::string(kHeader) + "S");
    std::string classes;
    std::string generators;
    for (const auto& probe : kProbes) {
      const std::string name = probe[0];
      WriteFile(top_ / "game" / (name + ".pelka"),
                std::string("extends classes.game.Char;\n") + probe[1]);
      classes += "  <class name=\"" + name + "\" src=\"" + name + ".pelka\"/>\n";
      generators += "  <generator className=\"" + name + "\" name=\"$" + name + "\"/>\n";
    }
    WriteOnePageGame(top_ / "game", " <resourcelist name=\"classes\">\n" + classes +
                                        " </resourcelist>\n"
                                        " <MemoryCard name=\"card\" src=\"save.dat\"/>\n"
                                        " <resourcelist name=\"gen\">\n" +
                                        generators + " </resourcelist>\n");
    WriteFile(top_ / "game" / "save.dat", std::string(64, '\0') + std::string(4, '\0'));
    // Links to files that do not exist yet, absolute and relative, and to files that do.
    Plant("files/evil.txt", top_ / "outside" / "evil.txt");
    Plant("save[0].dat", "outside/card.dat", "../");
    Plant("evil.map", top_ / "outside" / "evil.map");
    Plant("made.cmml", "outside/made.cmml", "../");
    Plant("files/peek.txt", top_ / "outside" / "secret.txt");
    Plant("peek.map", top_ / "outside" / "secret.map");
  }
  void TearDown() override { fs::remove_all(top_); }

  void Plant(const std::string& link, const fs::path& target, const std::string& up = "") {
    fs::create_symlink(up.empty() ? target : fs::path(up) / target, top_ / "game" / link);
  }

  fs::path top_;
};

TEST_F(PlantedLinksTest, NothingIsWrittenOrReadThroughThem) {
  std::string log;
  ASSERT_EQ(RunPlayer("--headless --frames 30 --log - '" + (top_ / "game").string() + "'", log), 0)
      << log;
  for (const fs::directory_entry& entry : fs::directory_iterator(top_ / "outside")) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "secret.txt" || name == "secret.map") << name << " appeared outside";
  }
  EXPECT_EQ(ReadFile(top_ / "outside" / "secret.txt"), "secret\n");
  EXPECT_EQ(ReadFile(top_ / "outside" / "secret.map"), std::string(kHeader) + "S");
  EXPECT_NE(log.find("file writer 0"), std::string::npos) << log;
  EXPECT_NE(log.find("file reader 0"), std::string::npos) << log;
  for (const char* never : {"resource written", "resource read"})
    EXPECT_EQ(log.find(never), std::string::npos) << never << "\n" << log;
  // The page is not made through its link, so it is missing.
  EXPECT_NE(log.find("made.cmmlはありません"), std::string::npos) << log;
  // The card's temporary copy takes a name no link has, and the card is written.
  EXPECT_NE(log.find("card written"), std::string::npos) << log;
  EXPECT_NE(ReadFile(top_ / "game" / "save.dat").find("best"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(top_ / "game" / "save[0].dat"));
  EXPECT_FALSE(fs::exists(top_ / "game" / "save[1].dat")) << "the temporary copy was left";
}

}  // namespace
}  // namespace pelka::app
