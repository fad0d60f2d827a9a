// The keyboard as games poll it: a key held at a poll reads down, and so does a key that went down
// since the previous poll of it, even if it is up again by then; the poll forgets that press, and
// so does the end of the steps that did not poll it.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

namespace pelka::platform {
namespace {

// Keys that a test holds and lets go as a back end would see them: a key going down is a press.
class HeldKeys : public KeyState {
 public:
  void Down(int virtual_key) {
    held_[virtual_key] = true;
    NotePress(virtual_key);
  }
  void Up(int virtual_key) { held_[virtual_key] = false; }

 protected:
  bool IsHeld(int virtual_key) override { return held_[virtual_key]; }

 private:
  std::bitset<kKeys> held_;
};

enum class Act { kDown, kUp, kPoll, kStepsOver };

struct Step {
  Act act;
  int key;
  bool down = false;  // what a poll must read
};

Step Down(int key) {
  return {Act::kDown, key};
}
Step Up(int key) {
  return {Act::kUp, key};
}
Step Poll(int key, bool down) {
  return {Act::kPoll, key, down};
}
// The steps of a pass of the frame loop are over.
Step StepsOver() {
  return {Act::kStepsOver, 0};
}

TEST(KeyStateTest, APressSinceTheLastPollReadsDownOnce) {
  const int a = 'A';
  const int b = 0x20;
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"never pressed", {Poll(a, false), Poll(a, false)}},
      {"tap between polls", {Poll(a, false), Down(a), Up(a), Poll(a, true), Poll(a, false)}},
      {"hold across polls", {Down(a), Poll(a, true), Poll(a, true), Up(a), Poll(a, false)}},
      {"press, release and press between polls",
       {Down(a), Up(a), Down(a), Poll(a, true), Poll(a, true), Up(a), Poll(a, false)}},
      {"tap, poll, then press again",
       {Down(a), Up(a), Poll(a, true), Poll(a, false), Down(a), Poll(a, true)}},
      {"held, then let go and tapped again before the next poll",
       {Down(a), Poll(a, true), Up(a), Down(a), Up(a), Poll(a, true), Poll(a, false)}},
      {"held, then let go before the next poll", {Down(a), Poll(a, true), Up(a), Poll(a, false)}},
      {"two keys tapped keep a press each",
       {Down(a), Up(a), Down(b), Up(b), Poll(b, true), Poll(a, true), Poll(a, false),
        Poll(b, false)}},
      {"polling one key leaves another's press",
       {Down(a), Up(a), Poll(b, false), Poll(b, false), Poll(a, true)}},
      {"a tap waits for a late poll in the same steps",
       {Down(a), Up(a), Poll(b, false), Poll(a, true)}},
      {"a tap the steps did not poll is forgotten",
       {Down(a), Up(a), Poll(b, false), StepsOver(), Poll(a, false)}},
      {"a key still held when the steps end stays down",
       {Down(a), StepsOver(), Poll(a, true), Up(a), Poll(a, false)}},
  };
  for (const Case& c : cases) {
    HeldKeys keys;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      switch (step.act) {
        case Act::kDown:
          keys.Down(step.key);
          break;
        case Act::kUp:
          keys.Up(step.key);
          break;
        case Act::kPoll:
          EXPECT_EQ(keys.Poll(step.key), step.down) << c.name << ", step " << i;
          break;
        case Act::kStepsOver:
          keys.ForgetPresses();
          break;
      }
    }
  }
}

TEST(KeyStateTest, CodesOutsideTheTableAreNeverDown) {
  HeldKeys keys;
  for (int code : {-1, 256, 300}) {
    keys.NotePress(code);
    EXPECT_FALSE(keys.Poll(code)) << code;
  }
  // Nothing spilled into the table.
  for (int code = 0; code < KeyState::kKeys; ++code)
    EXPECT_FALSE(keys.Poll(code)) << code;
}

}  // namespace
}  // namespace pelka::platform
