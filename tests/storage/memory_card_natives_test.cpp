// The MemoryCard natives called as the interpreter calls them, with a host whose resources are
// two host references: one names the card save.dat, one a card file that does not exist.
#include "storage/memory_card_natives.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "memory_card_fixture.h"
#include "platform/error.h"
#include "storage/binary_streams.h"
#include "storage/messages.h"
#include "vm/native_caller.h"
#include "vm/value_ops.h"

namespace pelka::storage {
namespace {

using testing::CardBytes;
using testing::CardItems;
using vm::IntValue;
using vm::TValueRec;
using Names = std::vector<std::string>;

// The resource callback maps 0x101 to the card save.dat and 0x102 to a file that is never created;
// any other value has no resource.
constexpr TValueRec kCardResource = vm::HostRef(0x101);
constexpr TValueRec kMissingCardResource = vm::HostRef(0x102);

class MemoryCardNativesTest : public vm::testing::NativeCallerTest, public testing::CardFolder {
 protected:
  MemoryCardNativesTest() {
    host.files = &files;
    // Only host references can name a resource, so an integer 0x101 is not the card.
    host.resource_file = [this](const TValueRec& value) -> std::optional<std::string> {
      if (value.tag != vm::kTagHost) return std::nullopt;
      if (value.payload == kCardResource.payload) return card;
      if (value.payload == kMissingCardResource.payload) return missing;
      return std::nullopt;
    };
    // Console output is collected so tests can check which paths _n_load reports.
    host.console_write = [this](const std::string& line) { console_lines.push_back(line); };
    Bind(MemoryCardNatives(host));
    // Every test starts from a card holding name=taro and score=80, in that order.
    WriteCard(CardBytes({{"name", "taro"}, {"score", "80"}}));
  }
  // The text of the string that _n_get gives, which is then released.
  std::string Get(const TValueRec& name) {
    const std::optional<std::string> text =
        TakeText(Call("MemoryCard._n_get", {kCardResource, name}));
    if (!text) {
      ADD_FAILURE() << "not a string";
      return "";
    }
    return *text;
  }

  std::string missing = folder.inside() + "\\none.dat";
  StorageHost host;
  std::vector<std::string> console_lines;
};

TEST_F(MemoryCardNativesTest, BoundInTheBootsOrder) {
  Names names;
  for (const vm::NativeEntry& entry : MemoryCardNatives(host)) {
    EXPECT_EQ(entry.class_name, "MemoryCard");
    names.push_back(entry.name);
  }
  EXPECT_EQ(names, (Names{"_n_load", "_n_unload", "_n_get", "_n_set"}));
}

TEST_F(MemoryCardNativesTest, SetThenGet) {
  // Setting an existing item replaces its value in place and rewrites the card with the item order
  // kept; the integer 120 is stored as "120".
  Call("MemoryCard._n_set", {kCardResource, Text("score"), IntValue(120)});
  EXPECT_EQ(Get(Text("score")), "120");
  EXPECT_EQ(CardOnDisk(), CardBytes({{"name", "taro"}, {"score", "120"}}));
  EXPECT_EQ(Get(Text("name")), "taro");
  // An item that is not on the card reads as the empty string.
  EXPECT_EQ(Get(Text("level")), "");
  // The rewrite leaves no other file in the folder.
  EXPECT_EQ(Entries(), Names{"save.dat"});
}

TEST_F(MemoryCardNativesTest, NamesAndValuesAreTakenAsText) {
  struct Case {
    TValueRec name;
    TValueRec value;
    const char* stored_name;
    const char* stored_value;
  } cases[] = {
      {IntValue(7), vm::RealValue(1.5f), "7", "1.5"},
      {vm::NullValue(), IntValue(-3), "null", "-3"},
      {vm::RealValue(0.25f), vm::NullValue(), "0.25", "null"},
  };
  CardItems expected = {{"name", "taro"}, {"score", "80"}};
  for (const Case& c : cases) {
    // Names and values are stored as their texts, and each new name is appended after the existing
    // items.
    Call("MemoryCard._n_set", {kCardResource, c.name, c.value});
    expected.emplace_back(c.stored_name, c.stored_value);
    EXPECT_EQ(Get(c.name), c.stored_value) << c.stored_name;
  }
  EXPECT_EQ(CardOnDisk(), CardBytes(expected));
}

TEST_F(MemoryCardNativesTest, LoadWritesThePathAndHoldsTheBytes) {
  const std::string bytes = CardOnDisk();
  const size_t live = machine.hosts().live();
  // _n_load writes the card's path to the console and answers a new TMemCard handle, which adds
  // one live host object holding the file's bytes unchanged.
  const TValueRec handle = Call("MemoryCard._n_load", {kCardResource});
  EXPECT_EQ(console_lines, Names{card});
  ASSERT_EQ(handle.tag, vm::kTagHost);
  EXPECT_EQ(vm::ToText(machine, handle), "TMemCard");
  const TMemCard* loaded = machine.hosts().Get<TMemCard>(handle.payload);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->bytes(), bytes);
  EXPECT_EQ(loaded->text(), "nullVal");
  EXPECT_EQ(machine.hosts().live(), live + 1);

  // _n_unload answers the receiver and frees the card.
  EXPECT_TRUE(IsReceiver(Call("MemoryCard._n_unload", {handle})));
  EXPECT_EQ(machine.hosts().Get<TMemCard>(handle.payload), nullptr);
  EXPECT_EQ(machine.hosts().live(), live);
  // A second unload of the same handle finds nothing.
  Call("MemoryCard._n_unload", {handle});
  EXPECT_EQ(machine.hosts().live(), live);
}

TEST_F(MemoryCardNativesTest, UnloadTakesOnlyCardHandles) {
  // A binary output stream is adopted so that a live host object of another kind exists.
  const uint32_t writer =
      machine.hosts().Adopt(std::make_unique<TBinaryOutputStream>(std::make_shared<vm::HostBudget>(
                                kBinWriterClassPath, kMaxBinaryOutputBytes)),
                            vm::HostKind::kBinaryOutput);
  const TValueRec card_handle = Call("MemoryCard._n_load", {kCardResource});
  const size_t live = machine.hosts().live();
  // In order: a live host of another kind, an unused payload, 0, the largest payload, an integer,
  // null, and the card's resource reference. Each answers the receiver and frees nothing.
  for (const TValueRec& value :
       {vm::HostRef(writer), vm::HostRef(card_handle.payload + 1), vm::HostRef(0),
        vm::HostRef(0xFFFFFFFF), IntValue(1), vm::NullValue(), kCardResource}) {
    EXPECT_TRUE(IsReceiver(Call("MemoryCard._n_unload", {value})));
  }
  EXPECT_EQ(machine.hosts().live(), live);
  EXPECT_NE(machine.hosts().Get<TBinaryOutputStream>(writer), nullptr);
  EXPECT_NE(machine.hosts().Get<TMemCard>(card_handle.payload), nullptr);
}

TEST_F(MemoryCardNativesTest, AMissingCardFileIsTheFileOpenError) {
  // All three natives raise FileError with the same cannot-open message, built from the missing
  // file's path.
  const std::string expected = platform::CannotOpenFileMessage(missing);
  const std::vector<std::pair<const char*, std::vector<TValueRec>>> calls = {
      {"MemoryCard._n_load", {kMissingCardResource}},
      {"MemoryCard._n_get", {kMissingCardResource, Text("score")}},
      {"MemoryCard._n_set", {kMissingCardResource, Text("score"), IntValue(1)}},
  };
  for (const auto& [name, args] : calls) {
    try {
      Call(name, args);
      ADD_FAILURE() << name;
    } catch (const platform::FileError& error) {
      EXPECT_EQ(error.message(), expected) << name;
    }
  }
  EXPECT_EQ(console_lines, Names{missing});  // _n_load names the file before it opens it
  // _n_set does not create the missing file.
  EXPECT_EQ(Entries(), Names{"save.dat"});
}

TEST_F(MemoryCardNativesTest, ANameTooLongIsRaisedToTheScript) {
  const std::string before = CardOnDisk();
  // A 1023-byte name makes both _n_get and _n_set raise MsgItemNameTooLong, and the card is left
  // as it was.
  const TValueRec name = Text(std::string(1023, 'n'));
  for (const char* native : {"MemoryCard._n_get", "MemoryCard._n_set"}) {
    try {
      Call(native, {kCardResource, name, IntValue(1)});
      ADD_FAILURE() << native;
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), MsgItemNameTooLong()) << native;
    }
  }
  EXPECT_EQ(CardOnDisk(), before);
}

TEST_F(MemoryCardNativesTest, ADamagedCardIsAnErrorAndStaysAsItWas) {
  // 72 bytes is the 64-byte header, the 4-byte item count and the 4-byte name length, so the card
  // ends before the item's name.
  const std::string damaged = CardBytes({{"name", "taro"}}).substr(0, 72);
  WriteCard(damaged);
  EXPECT_THROW(Call("MemoryCard._n_get", {kCardResource, Text("name")}), platform::Error);
  EXPECT_THROW(Call("MemoryCard._n_set", {kCardResource, Text("name"), IntValue(1)}),
               platform::Error);
  // Neither the failed read nor the failed set rewrote the damaged card.
  EXPECT_EQ(CardOnDisk(), damaged);
  EXPECT_EQ(Entries(), Names{"save.dat"});
}

TEST_F(MemoryCardNativesTest, WithoutAResourceOrEnoughArgumentsNothingHappens) {
  const std::string before = CardOnDisk();
  const uint32_t writer =
      machine.hosts().Adopt(std::make_unique<TBinaryOutputStream>(std::make_shared<vm::HostBudget>(
                                kBinWriterClassPath, kMaxBinaryOutputBytes)),
                            vm::HostKind::kBinaryOutput);
  // The calls lack arguments, name no resource (an integer, null, or an unknown reference such as
  // 0x999), or name a host object that is not a resource. Each answers the receiver, prints
  // nothing, changes nothing on disk and allocates nothing.
  const std::vector<std::pair<const char*, std::vector<TValueRec>>> calls = {
      {"MemoryCard._n_load", {}},
      {"MemoryCard._n_get", {kCardResource}},
      {"MemoryCard._n_set", {kCardResource, Text("score")}},
      {"MemoryCard._n_unload", {}},
      {"MemoryCard._n_load", {IntValue(0x101)}},
      {"MemoryCard._n_load", {vm::HostRef(writer)}},
      {"MemoryCard._n_get", {vm::NullValue(), Text("score")}},
      {"MemoryCard._n_get", {vm::HostRef(0x999), Text("score")}},
      {"MemoryCard._n_set", {IntValue(5), Text("score"), IntValue(1)}},
      {"MemoryCard._n_set", {vm::HostRef(writer), Text("score"), IntValue(1)}},
  };
  const size_t live = machine.hosts().live();
  for (const auto& [name, args] : calls)
    EXPECT_TRUE(IsReceiver(Call(name, args))) << name << " with " << args.size();
  EXPECT_TRUE(console_lines.empty());
  EXPECT_EQ(CardOnDisk(), before);
  EXPECT_EQ(Entries(), Names{"save.dat"});
  EXPECT_EQ(machine.hosts().live(), live);
}

TEST_F(MemoryCardNativesTest, AHostWithoutItsServicesDoesNothing) {
  // A host with neither files nor a resource callback makes each native answer the receiver.
  StorageHost empty;
  Bind(MemoryCardNatives(empty));
  EXPECT_TRUE(IsReceiver(Call("MemoryCard._n_load", {kCardResource})));
  EXPECT_TRUE(IsReceiver(Call("MemoryCard._n_get", {kCardResource, Text("score")})));
  EXPECT_TRUE(IsReceiver(Call("MemoryCard._n_set", {kCardResource, Text("score"), IntValue(1)})));
  // Resources but no console: the card is still loaded.
  empty.files = &files;
  empty.resource_file = host.resource_file;
  // With files and resources set but no console callback, the card still loads.
  const TValueRec handle = Call("MemoryCard._n_load", {kCardResource});
  EXPECT_NE(machine.hosts().Get<TMemCard>(handle.payload), nullptr);
}

}  // namespace
}  // namespace pelka::storage
