// The Ranking natives called as the interpreter calls them: the receiver in the result record,
// the ranking resource as argument 1, the texts below it.
#include "services/ranking_natives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ranking_fakes.h"
#include "vm/native_caller.h"
#include "vm/value_ops.h"

namespace pelka::services {
namespace {

using Lines = std::vector<std::string>;
using vm::IntValue;
using vm::TValueRec;

// Binds the Ranking natives to a ranking over a fake clock and launcher with empty identities, so
// tests can read its lines and the addresses it opened.
class RankingNativesTest : public vm::testing::NativeCallerTest {
 protected:
  RankingNativesTest() { Bind(RankingNatives(ranking)); }

  testing::FakeClock clock;
  testing::FakeLauncher launcher;
  // Declared after clock and launcher, which it is built on, so they exist first.
  TRanking ranking{clock, launcher, console, RankingIdentity{}};
  // Passed as argument 1 ahead of the texts, where the interpreter puts the ranking resource.
  const TValueRec resource = vm::HostRef(3);
};

TEST_F(RankingNativesTest, BoundWhereTheBootBindsThem) {
  Lines names;
  for (const vm::NativeEntry& entry : RankingNatives(ranking)) {
    EXPECT_EQ(entry.class_name, "Ranking");
    names.push_back(entry.name);
  }
  EXPECT_EQ(names, (Lines{"_n_openBrowser", "_n_setParam", "_n_clearParam"}));
}

// The opened address is compared only up to "ID=", since the signature is worked in the ranking's
// own tests. Opening also empties the lines.
TEST_F(RankingNativesTest, SetThenOpen) {
  const TValueRec result = Call("Ranking._n_setParam", {resource, Text("score"), Text("100")});
  EXPECT_EQ(vm::IntOf(result), kReceiver);
  Call("Ranking._n_openBrowser", {resource, Text("http://rank.example/post.cgi")});
  ASSERT_EQ(launcher.opened.size(), 1u);
  EXPECT_EQ(launcher.opened[0].substr(0, launcher.opened[0].find("ID=")),
            "http://rank.example/post.cgi?score=100&");
  EXPECT_TRUE(ranking.RankingParams().empty());
}

// Every case sets the same name v, so one line remains, with the value turned to text. Integers
// used for both name and value then append "7=8".
TEST_F(RankingNativesTest, ValuesAreTakenAsText) {
  struct Case {
    const char* name;
    TValueRec value;
    const char* line;
  } cases[] = {
      {"integer", IntValue(-12), "v=-12"},
      {"real", vm::RealValue(1.5f), "v=1.5"},
      {"null", vm::NullValue(), "v=null"},
  };
  for (const Case& c : cases) {
    Call("Ranking._n_setParam", {resource, Text("v"), c.value});
    EXPECT_EQ(ranking.RankingParams(), Lines{c.line}) << c.name;
  }
  Call("Ranking._n_setParam", {resource, IntValue(7), IntValue(8)});
  EXPECT_EQ(ranking.RankingParams(), (Lines{"v=null", "7=8"}));
}

TEST_F(RankingNativesTest, EmptyTextRemovesAndClearEmpties) {
  Call("Ranking._n_setParam", {resource, Text("a"), Text("1")});
  Call("Ranking._n_setParam", {resource, Text("b"), Text("2")});
  // "A" names the same line as "a", so the empty value removes it.
  Call("Ranking._n_setParam", {resource, Text("A"), Text("")});
  EXPECT_EQ(ranking.RankingParams(), Lines{"b=2"});
  Call("Ranking._n_clearParam", {resource});
  EXPECT_TRUE(ranking.RankingParams().empty());
}

// Each call lacks an argument. The line set above survives, nothing is opened, and six openings
// remain, so a call that is too short uses no opening.
TEST_F(RankingNativesTest, TooFewArgumentsDoNothing) {
  ranking.SetParam("kept", "1");
  struct Case {
    const char* name;
    std::vector<TValueRec> args;
  } cases[] = {
      {"Ranking._n_openBrowser", {}},
      {"Ranking._n_openBrowser", {resource}},
      {"Ranking._n_setParam", {}},
      {"Ranking._n_setParam", {resource}},
      {"Ranking._n_setParam", {resource, Text("kept")}},
      {"Ranking._n_clearParam", {}},
  };
  for (const Case& c : cases) {
    const TValueRec result = Call(c.name, c.args);
    EXPECT_EQ(result.tag, vm::kTagInt) << c.name << " with " << c.args.size();
    EXPECT_EQ(vm::IntOf(result), kReceiver) << c.name << " with " << c.args.size();
  }
  EXPECT_EQ(ranking.RankingParams(), Lines{"kept=1"});
  EXPECT_TRUE(launcher.opened.empty());
  EXPECT_EQ(ranking.OpensLeft(), 6);
}

}  // namespace
}  // namespace pelka::services
