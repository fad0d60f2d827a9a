// String bodies that extend one another share their bytes; every body keeps reading its own text
// whatever is appended after it, replaced in another body or destroyed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vm/memory_budget.h"
#include "vm/string_body.h"

namespace pelka::vm {
namespace {

// A budget far above what these texts take: the texts are what is checked here.
struct Budgeted {
  int64_t cells = 0;
  MemoryBudget budget{cells};
};

TEST(StringBody, FollowersOfOneHeadKeepTheirOwnTexts) {
  Budgeted b;
  const TfString head("ab");
  struct Case {
    const char* tail;
    const char* text;
  };
  // The first follower writes after "ab"; the later ones find the buffer taken and copy.
  const Case cases[] = {{"c", "abc"}, {"d", "abd"}, {"", "ab"}, {"xy", "abxy"}};
  std::vector<std::unique_ptr<TfString>> followers;
  for (const Case& c : cases)
    followers.push_back(head.Followed(c.tail, b.budget));
  EXPECT_EQ(head.text(), "ab");
  for (size_t i = 0; i < followers.size(); ++i)
    EXPECT_EQ(followers[i]->text(), cases[i].text) << cases[i].tail;
}

TEST(StringBody, AChainKeepsEveryStepAcrossGrowth) {
  Budgeted b;
  std::vector<std::unique_ptr<TfString>> chain;
  chain.push_back(std::make_unique<TfString>("0"));
  std::string expected = "0";
  std::vector<std::string> texts{expected};
  for (int i = 1; i < 2000; ++i) {
    const std::string piece = std::to_string(i);
    chain.push_back(chain.back()->Followed(piece, b.budget));
    expected += piece;
    texts.push_back(expected);
  }
  for (size_t i = 0; i < chain.size(); ++i)
    ASSERT_EQ(chain[i]->text(), texts[i]) << i;
}

TEST(StringBody, ATailFromTheSameBytes) {
  Budgeted b;
  struct Case {
    const char* name;
    size_t head_length;  // the tail is the head's whole text
  };
  // A short head has room after it; a long one makes the buffer grow while the tail is read.
  const Case cases[] = {{"room left", 3}, {"growing", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string start(c.head_length, 'q');
    auto first = std::make_unique<TfString>("p");
    auto head = first->Followed(start.substr(1), b.budget);
    ASSERT_EQ(head->text().size(), c.head_length);
    const std::string before(head->text());
    auto doubled = head->Followed(head->text(), b.budget);
    EXPECT_EQ(doubled->text(), before + before);
    EXPECT_EQ(head->text(), before);
    EXPECT_EQ(first->text(), "p");
  }
}

TEST(StringBody, ReplacingOrDestroyingAHeadLeavesItsFollowers) {
  Budgeted b;
  auto head = std::make_unique<TfString>("head");
  auto follower = head->Followed("er", b.budget);
  auto next = follower->Followed("s", b.budget);
  head->set_text("other");
  EXPECT_EQ(head->text(), "other");
  EXPECT_EQ(follower->text(), "header");
  auto after = head->Followed("!", b.budget);
  EXPECT_EQ(after->text(), "other!");
  follower.reset();
  head.reset();
  EXPECT_EQ(next->text(), "headers");
  EXPECT_EQ(next->Followed("+", b.budget)->text(), "headers+");
}

}  // namespace
}  // namespace pelka::vm
