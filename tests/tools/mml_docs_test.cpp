// The examples of docs/music.md and the bundled game's music compile, and the game's music loops
// as a background tune should.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mml_fixtures.h"
#include "song_player.h"

namespace pelka::tools::mml {
namespace {

using testing::CompileOrFail;
using testing::SongPlayer;

std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(PELKA_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Block {
  int line;
  std::string text;
};

// The fenced blocks marked "mml" in a markdown text, with the line each starts on.
std::vector<Block> MmlBlocks(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream lines(markdown);
  std::string line;
  int number = 0;
  Block* open = nullptr;
  while (std::getline(lines, line)) {
    ++number;
    if (open == nullptr && line == "```mml") {
      blocks.push_back({number + 1, ""});
      open = &blocks.back();
    } else if (open != nullptr && line.starts_with("```")) {
      open = nullptr;
    } else if (open != nullptr) {
      open->text += line + "\n";
    }
  }
  EXPECT_EQ(open, nullptr) << "a block is not closed";
  return blocks;
}

TEST(MmlDocs, EveryExampleCompiles) {
  std::vector<Block> blocks = MmlBlocks(ReadSourceFile("docs/music.md"));
  ASSERT_FALSE(blocks.empty());
  for (const Block& block : blocks) {
    try {
      CompileSong(block.text);
    } catch (const MmlError& error) {
      ADD_FAILURE() << "docs/music.md, the example from line " << block.line << ": "
                    << FormatError("example", error);
    }
  }
}

// The game's music: every voice loops for ever, together, every 10 to 30 seconds.
TEST(MmlDocs, GameMusicLoopsInStep) {
  Song song = CompileOrFail(ReadSourceFile("examples/invaders/music.mml"));
  std::vector<int> used;
  for (int v = 0; v < kVoiceCount; ++v) {
    if (!song.programs[v].empty()) used.push_back(v);
  }
  ASSERT_GE(used.size(), 2u);
  SongPlayer player(song);
  constexpr int kChunk = 441;
  player.PlayUntil(int64_t{65} * sound::kSampleRate, kChunk);
  for (int v : used) {
    const std::vector<int64_t>& jumps = player.jumps[v];
    ASSERT_GE(jumps.size(), 2u) << "voice " << v << " does not loop";
    EXPECT_EQ(jumps, player.jumps[used.front()]) << "voice " << v << " is out of step";
    EXPECT_EQ(player.Voice(v).State, sound::RunState::kPlaying) << v;
  }
  int64_t pass = player.jumps[used.front()][1] - player.jumps[used.front()][0];
  EXPECT_GE(pass, 10 * sound::kSampleRate);
  EXPECT_LE(pass, 30 * sound::kSampleRate);
}

}  // namespace
}  // namespace pelka::tools::mml
