// The script memory budget: string bytes count while a buffer holding them lives, array cells
// count through the machine's counter, and a string or a cell past a limit is refused with the
// out-of-memory error before anything is allocated or counted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "vm/memory_budget.h"
#include "vm/messages.h"
#include "vm/string_body.h"

namespace pelka::vm {
namespace {

const std::string& StringError() {
  static const std::string text = MsgOutOfMemory("classes.lang.String");
  return text;
}
const std::string& ArrayError() {
  static const std::string text = MsgOutOfMemory("classes.lang.Array");
  return text;
}

class MemoryBudgetTest : public ::testing::Test {
 protected:
  MemoryBudgetTest() {
    budget.set_limits({.string_bytes = 100, .array_cells = 10, .total_bytes = 400});
  }

  // The message `action` raised; empty when it raised nothing.
  template <class Action>
  static std::string ErrorOf(Action action) {
    try {
      action();
    } catch (const platform::Error& error) {
      return error.message();
    }
    return "";
  }

  int64_t cells = 0;
  MemoryBudget budget{cells};
};

TEST_F(MemoryBudgetTest, StringBytesCountWhileTheirBufferLives) {
  auto head = std::make_unique<TfString>("abc");
  EXPECT_EQ(budget.string_bytes(), 0u);  // not a string of the machine yet
  head->Charge(budget);
  head->Charge(budget);
  EXPECT_EQ(budget.string_bytes(), 3u);
  // The first follower writes after "abc" in the same buffer; the second copies.
  auto shared = head->Followed("de", budget);
  EXPECT_EQ(budget.string_bytes(), 5u);
  auto copied = head->Followed("xy", budget);
  EXPECT_EQ(budget.string_bytes(), 10u);
  head->set_text("q");
  EXPECT_EQ(budget.string_bytes(), 11u);  // the old buffer lives on in `shared`
  shared.reset();
  EXPECT_EQ(budget.string_bytes(), 6u);
  head.reset();
  copied.reset();
  EXPECT_EQ(budget.string_bytes(), 0u);
}

// Each case starts from a charged head of `head` bytes, with `live_cells` array cells, and
// appends `tail` bytes to it.
TEST_F(MemoryBudgetTest, AStringPastALimitIsRefusedAndNothingCounted) {
  const struct {
    const char* name;
    size_t head;
    size_t tail;
    int64_t live_cells;
    bool refused;
  } cases[] = {
      {"up to the string limit", 60, 40, 0, false},
      {"one byte past it", 60, 41, 0, true},
      {"a short head copied past it", 30, 71, 0, true},
      {"up to the total with cells", 50, 30, 40, false},  // 80 + 320 = 400
      {"past the total through the cells", 50, 31, 40, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cells = c.live_cells;
    auto head = std::make_unique<TfString>(std::string(c.head, 'h'));
    head->Charge(budget);
    const std::string tail(c.tail, 't');
    std::unique_ptr<TfString> joined;
    EXPECT_EQ(ErrorOf([&] { joined = head->Followed(tail, budget); }),
              c.refused ? StringError() : "");
    EXPECT_EQ(budget.string_bytes(), c.refused ? c.head : c.head + c.tail);
    if (!c.refused) {
      EXPECT_EQ(joined->text().size(), c.head + c.tail);
    }
    EXPECT_EQ(head->text().size(), c.head);
    joined.reset();
    head.reset();
    EXPECT_EQ(budget.string_bytes(), 0u);
  }
}

TEST_F(MemoryBudgetTest, ChargingATextPastALimitIsRefused) {
  TfString long_text(std::string(101, 'x'));
  EXPECT_EQ(ErrorOf([&] { long_text.Charge(budget); }), StringError());
  cells = 45;  // 360 bytes of cells
  TfString fits(std::string(40, 'x'));
  TfString over(std::string(41, 'x'));
  EXPECT_EQ(ErrorOf([&] { fits.Charge(budget); }), "");
  EXPECT_EQ(ErrorOf([&] { over.Charge(budget); }), StringError());
  EXPECT_EQ(budget.string_bytes(), 40u);
}

TEST_F(MemoryBudgetTest, OneMoreCell) {
  const struct {
    const char* name;
    size_t array_cells;
    int64_t live_cells;
    size_t string_bytes;
    bool refused;
  } cases[] = {
      {"an empty array", 0, 0, 0, false},
      {"the array's last cell", 9, 9, 0, false},
      {"past the array's limit", 10, 10, 0, true},
      {"the total's last cell", 1, 40, 72, false},  // 72 + 41 × 8 = 400
      {"past the total", 1, 40, 73, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cells = c.live_cells;
    TfString text(std::string(c.string_bytes, 's'));
    text.Charge(budget);
    EXPECT_EQ(ErrorOf([&] { budget.CheckOneMoreCell(c.array_cells); }),
              c.refused ? ArrayError() : "");
  }
}

}  // namespace
}  // namespace pelka::vm
