// Memory card files read and rewritten item by item: replacing in place, appending, the name
// limit, the temporary file, and cards that are missing or damaged, which are never read past
// their end and never rewritten.
#include "storage/memory_card.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "memory_card_fixture.h"
#include "platform/cp932.h"
#include "platform/error.h"
#include "storage/messages.h"

namespace pelka::storage {
namespace {

using namespace std::string_literals;
using testing::CardBytes;
using testing::CardHeader;
using testing::CardItems;
using Names = std::vector<std::string>;

class MemoryCardTest : public ::testing::Test, public testing::CardFolder {};

// Replacing "80" with the longer "120" still leaves the item in its old place, before nothing and
// after "name", so an item may grow when it is rewritten and the order of the card is kept.
TEST_F(MemoryCardTest, SettingAnItemReplacesItWhereItStands) {
  WriteCard(CardBytes({{"name", "taro"}, {"score", "80"}}));
  SetItem(files, card, "score", "120");
  EXPECT_EQ(CardOnDisk(), CardBytes({{"name", "taro"}, {"score", "120"}}));
  EXPECT_EQ(GetItem(files, card, "score"), "120");
  EXPECT_EQ(GetItem(files, card, "name"), "taro");
}

// A name the card lacks goes after the last item, and the count is raised by one.
TEST_F(MemoryCardTest, ANewItemIsAppendedAndCounted) {
  WriteCard(CardBytes({{"name", "taro"}, {"score", "80"}}));
  SetItem(files, card, "level", "3");
  const std::string after = CardOnDisk();
  EXPECT_EQ(after, CardBytes({{"name", "taro"}, {"score", "80"}, {"level", "3"}}));
  // The header is copied unchanged into the rewritten card.
  EXPECT_EQ(after.substr(0, kCardHeaderSize), CardHeader());
  // The count follows the header as a four-byte little-endian integer: two items plus one gives 3.
  EXPECT_EQ(after.substr(kCardHeaderSize, 4), "\x03\x00\x00\x00"s);
}

// Both items named "a" take the new data, even though their old lengths (1 and 3 bytes) differ
// from each other and from the new one.
TEST_F(MemoryCardTest, EveryItemOfTheNameIsReplaced) {
  WriteCard(CardBytes({{"a", "1"}, {"b", "2"}, {"a", "333"}}));
  SetItem(files, card, "a", "xy");
  EXPECT_EQ(CardOnDisk(), CardBytes({{"a", "xy"}, {"b", "2"}, {"a", "xy"}}));
}

// Names match byte for byte. Case counts, a prefix such as "scor" does not match, and the empty
// name is a name like any other. A name the card lacks reads as the empty string, the same as an
// item whose data is empty.
TEST_F(MemoryCardTest, GettingItems) {
  const std::string kana = platform::Utf8ToCp932("セーブ");
  WriteCard(CardBytes({{"score", "1"},
                       {"Score", "upper"},
                       {"score", "2"},
                       {"", "unnamed"},
                       {"memo", "ab\0cd"s},
                       {kana, "kana"},
                       {"blank", ""}}));
  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {"score", "2"},  // the last of the name wins
      {"Score", "upper"},    {"SCORE", ""},  {"missing", ""},
      {"", "unnamed"},       {"memo", "ab"},  // the data ends at its zero byte
      {kana, "kana"},        {"blank", ""},  {"scor", ""},
      {"score\0junk"s, "2"},  // a name, like a stored one, ends at its zero byte
  };
  // Each name is looked up in the same unchanged card, so no case depends on another.
  for (const Case& c : cases)
    EXPECT_EQ(GetItem(files, card, c.name), c.expected) << c.name;
}

// The value is stored whole, including the bytes after its zero byte. Only reading cuts it short.
TEST_F(MemoryCardTest, AValueWithAZeroByteReadsBackUpToIt) {
  WriteCard(CardBytes({}));
  SetItem(files, card, "memo", "ab\0cd"s);
  EXPECT_EQ(CardOnDisk(), CardBytes({{"memo", "ab\0cd"s}}));
  EXPECT_EQ(GetItem(files, card, "memo"), "ab");
}

// Cut at its zero byte, "key\0tail" becomes "key", so the existing item is replaced and nothing is
// appended.
TEST_F(MemoryCardTest, ANameWithAZeroByteIsStoredUpToIt) {
  WriteCard(CardBytes({{"key", "old"}}));
  SetItem(files, card, "key\0tail"s, "new");
  EXPECT_EQ(CardOnDisk(), CardBytes({{"key", "new"}}));
}

// kMaxItemNameLength bytes is the longest name allowed, and it can be both written and read back.
TEST_F(MemoryCardTest, NamesUpTo1022Bytes) {
  const std::string longest(kMaxItemNameLength, 'n');
  WriteCard(CardBytes({{"a", "1"}}));
  SetItem(files, card, longest, "kept");
  EXPECT_EQ(GetItem(files, card, longest), "kept");
  const std::string before = CardOnDisk();
  EXPECT_EQ(before, CardBytes({{"a", "1"}, {longest, "kept"}}));

  // Each of these three names is over the limit, including "a" followed by 5000 zero bytes. The
  // length check therefore counts the whole string and not just the part before its first zero
  // byte.
  const std::string too_long(kMaxItemNameLength + 1, 'n');
  for (const std::string& name : {too_long, too_long + "n", "a" + std::string(5000, '\0')}) {
    try {
      SetItem(files, card, name, "x");
      ADD_FAILURE() << "set of a name of " << name.size() << " bytes";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), MsgItemNameTooLong());
    }
    try {
      GetItem(files, card, name);
      ADD_FAILURE() << "get of a name of " << name.size() << " bytes";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), MsgItemNameTooLong());
    }
  }
  // A rejected name leaves the card as it was, and no temporary file stays in the folder.
  EXPECT_EQ(CardOnDisk(), before);
  EXPECT_EQ(Entries(), Names{"save.dat"});
}

// No card is written here. The name-length error comes ahead of the missing-file error, so the
// name is checked before any file is opened.
TEST_F(MemoryCardTest, TheNameLimitComesBeforeTheFile) {
  // Even without a card, a name too long is reported as such.
  const std::string too_long(kMaxItemNameLength + 1, 'n');
  try {
    GetItem(files, card, too_long);
    ADD_FAILURE();
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), MsgItemNameTooLong());
  }
}

// Reading and writing both report the same open error for a missing card. SetItem does not create
// the card, so the folder stays empty.
TEST_F(MemoryCardTest, AMissingCardIsTheFileOpenErrorAndIsNeverCreated) {
  const std::string expected = platform::CannotOpenFileMessage(card);
  try {
    GetItem(files, card, "score");
    ADD_FAILURE();
  } catch (const platform::FileError& error) {
    EXPECT_EQ(error.message(), expected);
  }
  try {
    SetItem(files, card, "score", "1");
    ADD_FAILURE();
  } catch (const platform::FileError& error) {
    EXPECT_EQ(error.message(), expected);
  }
  EXPECT_TRUE(Entries().empty());
  // A folder of the card's name is no card either.
  files.CreateFolder(card);
  // A folder cannot be opened as a card, so SetItem fails with the same kind of error.
  EXPECT_THROW(SetItem(files, card, "score", "1"), platform::FileError);
  EXPECT_TRUE(Entries().empty());
}

// A temporary name puts "[n]" before the extension, which starts at the last dot. n is the lowest
// free number starting at 0, so a free save[0] is chosen even when save[1] is taken. An empty stem
// becomes "untitled", a name without a dot simply gets "[0]" appended, and the folder part is kept
// as given.
TEST_F(MemoryCardTest, TemporaryFileNames) {
  const std::string dir = folder.inside() + "\\";
  // "ソ" ends in the byte of a backslash: the folder name stays whole.
  const std::string so_folder = dir + platform::Utf8ToCp932("ソフト");
  // The folder must exist because the temporary name is looked for inside it.
  files.CreateFolder(so_folder);
  struct Case {
    std::string card;
    std::vector<std::string> existing;
    std::string temporary;
  } cases[] = {
      {dir + "save.dat", {}, dir + "save[0].dat"},
      {dir + "save.dat", {"save[0].dat"}, dir + "save[1].dat"},
      {dir + "save.dat", {"save[0].dat", "save[1].dat"}, dir + "save[2].dat"},
      {dir + "save.dat", {"SAVE[0].DAT"}, dir + "save[1].dat"},  // names compare without case
      {dir + "save.dat", {"save[1].dat"}, dir + "save[0].dat"},
      {dir + ".dat", {}, dir + "untitled[0].dat"},
      {dir + "save", {}, dir + "save[0]"},
      {dir + "a.b.dat", {}, dir + "a.b[0].dat"},
      {so_folder + "\\card.mem", {}, so_folder + "\\card[0].mem"},
      {"save.dat", {}, "save[0].dat"},  // a bare name stays a bare name
  };
  // Each case creates its own files and deletes them afterwards, so no case sees another case's
  // files.
  for (const Case& c : cases) {
    for (const std::string& name : c.existing)
      files.WriteFile(dir + name, "x");
    EXPECT_EQ(TemporaryCardPath(files, c.card), c.temporary) << c.card;
    for (const std::string& name : c.existing)
      files.DeleteFile(dir + name);
  }
}

// With save[0].dat already taken, the copy is made as save[1].dat. The taken file is left
// untouched, and the copy no longer exists under its temporary name once SetItem returns.
TEST_F(MemoryCardTest, AnExistingTemporaryNameIsPassedOverAndNoTemporaryRemains) {
  WriteCard(CardBytes({{"score", "1"}}));
  const std::string taken = folder.inside() + "\\save[0].dat";
  files.WriteFile(taken, "someone else's file");
  SetItem(files, card, "score", "2");
  EXPECT_EQ(GetItem(files, card, "score"), "2");
  EXPECT_EQ(files.ReadFile(taken), "someone else's file");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "save[1].dat")) << "the copy was left";
}

// Bytes after the last counted item are ignored when reading, and they are dropped when the card
// is rewritten.
TEST_F(MemoryCardTest, BytesAfterTheLastItemAreNotPartOfTheCard) {
  WriteCard(CardBytes({{"a", "1"}}) + "tail");
  EXPECT_EQ(GetItem(files, card, "a"), "1");
  SetItem(files, card, "a", "2");
  EXPECT_EQ(CardOnDisk(), CardBytes({{"a", "2"}}));
}

// Items written field by field, to make cards that lie about their lengths.
std::string Item(int32_t name_length, const std::string& name, int32_t data_length,
                 const std::string& data) {
  // The length fields are written as given and not compared with the bytes that follow, so a card
  // can state lengths its bytes do not match.
  std::string bytes;
  WriteInt32(bytes, name_length);
  bytes += name;
  WriteInt32(bytes, data_length);
  return bytes + data;
}
// Card places the count right after the header, followed by the item bytes as given.
std::string Card(int32_t count, const std::string& items) {
  std::string bytes = CardHeader();
  WriteInt32(bytes, count);
  return bytes + items;
}

TEST_F(MemoryCardTest, DamagedCardsAreNeitherReadNorRewritten) {
  // A stored name length counts the name without its zero byte, and that zero byte follows the
  // name. A data length counts only the data, with no zero byte after it. So "a\0" has a length of
  // 1, and the data "1" has a length of 1.
  const std::string good = Item(1, "a\0"s, 1, "1");
  const std::string long_name(kMaxItemNameLength + 1, 'n');
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"header cut short", CardHeader().substr(0, 40)},
      {"no count", CardHeader()},
      {"count cut short", CardHeader() + "\x01\x00"s},
      {"negative count", Card(-1, "")},
      {"count larger than the items", Card(2, good)},
      {"forged count", Card(INT32_MAX, good)},
      {"stored name longer than 1022 bytes", Card(1, Item(1023, long_name + '\0', 1, "x"))},
      {"name length past the end", Card(1, Item(100, "a\0"s, 1, "1"))},
      {"negative name length", Card(1, Item(-1, "", 1, "1"))},
      {"name without its zero byte", Card(1, Item(1, "ab", 1, "1"))},
      {"data length past the end", Card(2, good + Item(1, "b\0"s, 50, "short"))},
      {"negative data length", Card(1, Item(1, "a\0"s, -5, "12345"))},
      {"item cut inside its data length", Card(2, good + Item(1, "b\0"s, 1, "1").substr(0, 7))},
  };
  // A damage message begins with what MsgDamagedCard gives for an empty detail and always carries
  // more text after it.
  const std::string prefix = MsgDamagedCard(card, "");
  for (const Case& c : cases) {
    WriteCard(c.bytes);
    // Pass 0 reads and pass 1 writes, so both operations have to reject the same bytes.
    for (int set = 0; set < 2; ++set) {
      try {
        if (set) {
          SetItem(files, card, "a", "2");
        } else {
          GetItem(files, card, "a");
        }
        ADD_FAILURE() << c.name << (set ? ": set" : ": get");
      } catch (const platform::Error& error) {
        EXPECT_EQ(error.message().substr(0, prefix.size()), prefix) << c.name;
        EXPECT_GT(error.message().size(), prefix.size()) << c.name;
      }
    }
    // A damaged card is never rewritten, and no temporary file is left next to it.
    EXPECT_EQ(CardOnDisk(), c.bytes) << c.name;
    EXPECT_EQ(Entries(), Names{"save.dat"}) << c.name;
  }
}

// A stored name of exactly 1022 bytes, followed by its zero byte, is accepted, so the limit on
// disk matches the limit on names passed in.
TEST_F(MemoryCardTest, AStoredNameOf1022BytesIsNoDamage) {
  const std::string longest(kMaxItemNameLength, 'n');
  WriteCard(Card(1, Item(1022, longest + '\0', 3, "yes")));
  EXPECT_EQ(GetItem(files, card, longest), "yes");
}

TEST_F(MemoryCardTest, ATemporaryFileThatCannotBeWrittenLeavesTheCard) {
  // The card's name takes nearly all a file name may: its temporary copy's is too long to make.
  const std::string name = std::string(250, 'c') + ".dat";
  // The card name is 254 bytes, so adding "[0]" to it makes a temporary name longer than the
  // card's own.
  const std::string long_card = folder.inside() + "\\" + name;
  const std::string before = CardBytes({{"score", "1"}});
  files.WriteFile(long_card, before);
  // The copy fails with a file error, the card keeps its bytes, and nothing else is left in the
  // folder.
  EXPECT_THROW(SetItem(files, long_card, "score", "2"), platform::FileError);
  EXPECT_EQ(files.ReadFile(long_card), before);
  EXPECT_EQ(Entries(), Names{name});
}

TEST_F(MemoryCardTest, ANameALinkHasIsPassedOverEvenWhenItLeadsNowhere) {
  WriteCard(CardBytes({{"score", "1"}}));
  // The link points into a folder that does not exist, so it leads nowhere. The name save[0].dat
  // is still treated as taken.
  std::filesystem::create_symlink(folder.path() / "missing" / "x", folder.path() / "save[0].dat");
  SetItem(files, card, "score", "2");
  EXPECT_EQ(GetItem(files, card, "score"), "2");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "save[0].dat"));
  // The link is left as it was and nothing is created through it, including the missing folder.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "save[1].dat")) << "the copy was left";
}

TEST_F(MemoryCardTest, ATemporaryFileCutShortIsRemovedAndTheCardKept) {
  const std::string before = CardBytes({{"score", "1"}});
  WriteCard(before);
  bool failed = false;
  {
    // The limit allows the old card plus 16 bytes, so a 4096-byte memo cannot fit into the
    // temporary copy. The limit ends with this block, before the checks below run.
    testing::FileSizeLimit limit(before.size() + 16);
    ASSERT_TRUE(limit.ok()) << "the file size limit could not be set";
    try {
      SetItem(files, card, "memo", std::string(4096, 'm'));
    } catch (const platform::FileError&) {
      failed = true;
    }
  }
  // The write has to fail. Afterwards the card keeps its old bytes, and the partial temporary file
  // is gone.
  EXPECT_TRUE(failed);
  EXPECT_EQ(CardOnDisk(), before);
  EXPECT_EQ(Entries(), Names{"save.dat"});
}

}  // namespace
}  // namespace pelka::storage
