// String bodies that extend one another share their bytes; every body keeps reading its own text
// whatever is appended after it, replaced in another body or destroyed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vm/string_body.h"

namespace pelka::vm {
namespace {

TEST(StringBody, FollowersOfOneHeadKeepTheirOwnTexts) {
  const TfString head("ab");
  struct Case {
    const char* tail;
    const char* text;
  };
  // The first follower writes after "ab"; the later ones find the buffer taken and copy.
  const Case cases[] = {{"c", "abc"}, {"d", "abd"}, {"", "ab"}, {"xy", "abxy"}};
  std::vector<std::unique_ptr<TfString>> followers;
  for (const Case& c : cases)
    followers.push_back(head.Followed(c.tail));
  EXPECT_EQ(head.text(), "ab");
  for (size_t i = 0; i < followers.size(); ++i)
    EXPECT_EQ(followers[i]->text(), cases[i].text) << cases[i].tail;
}

TEST(StringBody, AChainKeepsEveryStepAcrossGrowth) {
  std::vector<std::unique_ptr<TfString>> chain;
  chain.push_back(std::make_unique<TfString>("0"));
  std::string expected = "0";
  std::vector<std::string> texts{expected};
  for (int i = 1; i < 2000; ++i) {
    const std::string piece = std::to_string(i);
    chain.push_back(chain.back()->Followed(piece));
    expected += piece;
    texts.push_back(expected);
  }
  for (size_t i = 0; i < chain.size(); ++i)
    ASSERT_EQ(chain[i]->text(), texts[i]) << i;
}

TEST(StringBody, ATailFromTheSameBytes) {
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
    auto head = first->Followed(start.substr(1));
    ASSERT_EQ(head->text().size(), c.head_length);
    const std::string before(head->text());
    auto doubled = head->Followed(head->text());
    EXPECT_EQ(doubled->text(), before + before);
    EXPECT_EQ(head->text(), before);
    EXPECT_EQ(first->text(), "p");
  }
}

TEST(StringBody, ReplacingOrDestroyingAHeadLeavesItsFollowers) {
  auto head = std::make_unique<TfString>("head");
  auto follower = head->Followed("er");
  auto next = follower->Followed("s");
  head->set_text("other");
  EXPECT_EQ(head->text(), "other");
  EXPECT_EQ(follower->text(), "header");
  auto after = head->Followed("!");
  EXPECT_EQ(after->text(), "other!");
  follower.reset();
  head.reset();
  EXPECT_EQ(next->text(), "headers");
  EXPECT_EQ(next->Followed("+")->text(), "headers+");
}

}  // namespace
}  // namespace pelka::vm
