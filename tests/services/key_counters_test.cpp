// Key hold counters: a key polled once a frame counts the frames it has been held, and starts
// over at 0 when it is let go.
#include "services/key_counters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fake_input.h"

namespace pelka::services {
namespace {

using testing::FakeKeys;

struct Poll {
  bool held;          // the key's state at this poll
  uint32_t expected;  // the counter getkey returns
};

TEST(KeyCountersTest, CountsPollsWhileHeld) {
  struct Case {
    const char* name;
    std::vector<Poll> polls;
  } cases[] = {
      {"never held", {{false, 0}, {false, 0}}},
      {"held four frames then released", {{true, 1}, {true, 2}, {true, 3}, {true, 4}, {false, 0}}},
      {"pressed again after a release", {{true, 1}, {true, 2}, {false, 0}, {true, 1}}},
      {"released between polls counts from 1", {{true, 1}, {false, 0}, {false, 0}, {true, 1}}},
  };
  for (const Case& c : cases) {
    FakeKeys keys;
    TKeyCounters counters(keys);
    int frame = 0;
    for (const Poll& poll : c.polls) {
      keys.down['A'] = poll.held;
      EXPECT_EQ(counters.Poll('A'), poll.expected) << c.name << ", poll " << frame;
      ++frame;
    }
  }
}

TEST(KeyCountersTest, OnlyPollsAdvanceACounter) {
  FakeKeys keys;
  TKeyCounters counters(keys);
  keys.down[0x25] = true;
  keys.down[0x27] = true;
  EXPECT_EQ(counters.Poll(0x25), 1u);
  EXPECT_EQ(counters.Poll(0x25), 2u);  // twice in one frame counts twice
  // A held key that is never polled keeps its counter.
  EXPECT_EQ(counters.Counter(0x27), 0u);
  EXPECT_EQ(counters.Poll(0x27), 1u);
  EXPECT_EQ(counters.Counter(0x25), 2u);
}

TEST(KeyCountersTest, CodesOutsideTheTableReadCodeZero) {
  struct Case {
    int32_t code;
    int asked;  // the virtual key the state is asked about
  } cases[] = {{300, 0}, {256, 0}, {-1, 0}, {INT32_MIN, 0}, {255, 255}, {0, 0}};
  for (const Case& c : cases) {
    FakeKeys keys;
    keys.down.fill(true);
    keys.down[0] = false;  // no key has code 0
    TKeyCounters counters(keys);
    EXPECT_EQ(counters.Poll(c.code), c.asked == 0 ? 0u : 1u) << c.code;
    ASSERT_EQ(keys.asked.size(), 1u);
    EXPECT_EQ(keys.asked[0], c.asked) << c.code;
  }
}

}  // namespace
}  // namespace pelka::services
