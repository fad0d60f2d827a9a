// The net ranking: its parameter lines, the signature, the address it opens and the rate limit.
#include "services/ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ranking_fakes.h"
#include "vm/vm_fixture.h"

namespace pelka::services {
namespace {

using Lines = std::vector<std::string>;
using vm::testing::Cp;

// Makes RankingKey xor project xor kernel = 0x00020003 with kernel 0: hi 2, lo 3, small enough
// to work signatures by hand.
constexpr uint32_t kProject = TRanking::RankingKey ^ 0x00020003u;
constexpr const char* kBase = "http://rank.example/post.cgi";

class RankingTest : public ::testing::Test {
 protected:
  void Set(const Lines& lines) {
    for (const std::string& line : lines) {
      const size_t equals = line.find('=');
      ranking.SetParam(line.substr(0, equals), line.substr(equals + 1));
    }
  }
  // The message boxes shown so far.
  Lines Alerts() const {
    Lines alerts;
    for (const auto& line : console.lines)
      if (line.alert) alerts.push_back(line.text);
    return alerts;
  }
  // Opens with one parameter and reports whether the launcher got an address.
  bool Open() {
    const size_t before = launcher.opened.size();
    ranking.SetParam("score", "1");
    ranking.OpenBrowser(kBase);
    return launcher.opened.size() == before + 1;
  }

  testing::FakeClock clock;
  testing::FakeLauncher launcher;
  vm::testing::RecordingConsole console;
  uint32_t project = kProject;
  uint32_t kernel = 0;
  TRanking ranking{clock, launcher, console,
                   RankingIdentity{[this] { return project; }, [this] { return kernel; }}};
};

TEST_F(RankingTest, StartsEmptyWithSixOpeningsFromNow) {
  EXPECT_TRUE(ranking.RankingParams().empty());
  EXPECT_EQ(ranking.OpensLeft(), 6);
  EXPECT_EQ(ranking.LastOpenTime(), 5000);
  EXPECT_EQ(TRanking::RankingKey, 0x7C2E95A0u);
}

TEST_F(RankingTest, SetParamKeepsOneLinePerName) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> sets;
    Lines expected;
  } cases[] = {
      {"appends", {{"score", "100"}}, {"score=100"}},
      {"set twice keeps the last value", {{"score", "1"}, {"score", "2"}}, {"score=2"}},
      {"letter case names the same line, spelled as last set",
       {{"score", "1"}, {"Score", "2"}},
       {"Score=2"}},
      {"replaced in place", {{"a", "1"}, {"b", "2"}, {"A", "3"}}, {"A=3", "b=2"}},
      {"empty value removes", {{"a", "1"}, {"score", "9"}, {"SCORE", ""}}, {"a=1"}},
      {"empty value of an unknown name changes nothing", {{"a", "1"}, {"b", ""}}, {"a=1"}},
      {"a prefix is another name", {{"score", "1"}, {"s", "2"}}, {"score=1", "s=2"}},
      {"values may hold '='", {{"q", "a=b"}, {"q", "c"}}, {"q=c"}},
      // 0x83 0x41 and 0x83 0x61 are two katakana, not one letter in two cases.
      {"trail bytes are not folded",
       {{"\x83\x41", "1"}, {"\x83\x61", "2"}},
       {"\x83\x41=1", "\x83\x61=2"}},
  };
  for (const Case& c : cases) {
    ranking.ClearParam();
    for (const auto& [name, value] : c.sets)
      ranking.SetParam(name, value);
    EXPECT_EQ(ranking.RankingParams(), c.expected) << c.name;
  }
}

TEST_F(RankingTest, ClearParamEmptiesTheLines) {
  Set({"a=1", "b=2"});
  ranking.ClearParam();
  EXPECT_TRUE(ranking.RankingParams().empty());
  EXPECT_EQ(ranking.Address(kBase), std::string(kBase) + "?ID=0");
}

// x = 0x00020003, hi = 2, lo = 3. Each byte adds p × byte × (lo at odd p, hi at even p), then
// d is multiplied by 5, both modulo 65536.
//   "a=1" (97, 61, 49):
//     p1: (0 + 1·97·3) = 291, ×5 = 1455
//     p2: 1455 + 2·61·2 = 1699, ×5 = 8495
//     p3: 8495 + 3·49·3 = 8936, ×5 = 44680
//   "b=2" (98, 61, 50): 294 → 1470; 1470 + 244 = 1714 → 8570; 8570 + 450 = 9020 → 45100
//   both lines: 44680 xor 45100 = 0xAE88 xor 0xB02C = 0x1EA4 = 7844
//   "a=10": as "a=1" to 44680, then p4: 44680 + 4·48·2 = 45064, ×5 = 225320 mod 65536 = 28712
//   "n=あ" (110, 61, 0x82 = 130, 0xA0 = 160):
//     p1: 330 → 1650; p2: 1650 + 244 = 1894 → 9470; p3: 9470 + 3·130·3 = 10640 → 53200
//     p4: 53200 + 4·160·2 = 54480, ×5 = 272400 mod 65536 = 10256
//   "score=100" (115, 99, 111, 114, 101, 61, 49, 48, 48):
//     p1: 345 → 1725; p2: 1725 + 396 = 2121 → 10605; p3: 10605 + 999 = 11604 → 58020
//     p4: 58020 + 912 = 58932 → 294660 mod 65536 = 32516
//     p5: 32516 + 1515 = 34031 → 170155 mod 65536 = 39083
//     p6: 39083 + 732 = 39815 → 199075 mod 65536 = 2467; p7: 2467 + 1029 = 3496 → 17480
//     p8: 17480 + 768 = 18248 → 91240 mod 65536 = 25704
//     p9: 25704 + 1296 = 27000 → 135000 mod 65536 = 3928
TEST_F(RankingTest, SignatureWorkedByHand) {
  struct Case {
    Lines lines;
    uint32_t expected;
  } cases[] = {
      {{}, 0},           {{"a=1"}, 44680},        {{"b=2"}, 45100},      {{"a=1", "b=2"}, 7844},
      {{"a=10"}, 28712}, {{"n=\x82\xA0"}, 10256}, {{"score=100"}, 3928},
  };
  for (const Case& c : cases) {
    ranking.ClearParam();
    Set(c.lines);
    EXPECT_EQ(ranking.Signature(kProject, 0), c.expected) << ::testing::PrintToString(c.lines);
  }
}

TEST_F(RankingTest, SignatureCoversTheXorOfBothIdentities) {
  Set({"a=1"});
  EXPECT_EQ(ranking.Signature(0, kProject), 44680u);
  EXPECT_EQ(ranking.Signature(0x12345678, kProject ^ 0x12345678), 44680u);
}

TEST_F(RankingTest, SignatureChangesWithWhatItSigns) {
  Set({"name=abc", "score=100"});
  const uint32_t signature = ranking.Signature(kProject, 0);
  struct Case {
    const char* name;
    Lines lines;
    uint32_t project;
    uint32_t kernel;
  } cases[] = {
      {"a value", {"name=abc", "score=101"}, kProject, 0},
      {"a name", {"name=abc", "Score=100"}, kProject, 0},
      {"the project fingerprint", {"name=abc", "score=100"}, kProject ^ 0x00010000, 0},
      {"the kernel id", {"name=abc", "score=100"}, kProject, 0x00000100},
      {"a line more", {"name=abc", "score=100", "x=1"}, kProject, 0},
  };
  for (const Case& c : cases) {
    ranking.ClearParam();
    Set(c.lines);
    EXPECT_NE(ranking.Signature(c.project, c.kernel), signature) << c.name;
  }
}

// Lines are combined by xor, so their order is not signed; the address still shows it.
TEST_F(RankingTest, LineOrderChangesTheAddressButNotTheSignature) {
  Set({"name=abc", "score=100"});
  const std::string address = ranking.Address(kBase);
  ranking.ClearParam();
  Set({"score=100", "name=abc"});
  EXPECT_NE(ranking.Address(kBase), address);
  EXPECT_EQ(ranking.Address(kBase).substr(address.find("ID=")),
            address.substr(address.find("ID=")));
}

TEST_F(RankingTest, AddressJoinsTheLinesAndTheSignature) {
  struct Case {
    Lines lines;
    std::string expected;
  } cases[] = {
      {{}, "?ID=0"},
      // The ID as worked in SignatureWorkedByHand.
      {{"a=1"}, "?a=1&ID=44680"},
      {{"a=1", "b=2"}, "?a=1&b=2&ID=7844"},
  };
  for (const Case& c : cases) {
    ranking.ClearParam();
    Set(c.lines);
    EXPECT_EQ(ranking.Address(kBase), kBase + c.expected);
  }
}

TEST_F(RankingTest, OpensTheAddressAndEmptiesTheLines) {
  ranking.SetParam("score", "100");
  clock.now = 7000;
  ranking.OpenBrowser(kBase);
  // The ID as worked in SignatureWorkedByHand.
  EXPECT_EQ(launcher.opened, Lines{std::string(kBase) + "?score=100&ID=3928"});
  EXPECT_TRUE(ranking.RankingParams().empty());
  EXPECT_EQ(ranking.OpensLeft(), 5);
  EXPECT_EQ(ranking.LastOpenTime(), 7000);
  EXPECT_TRUE(console.lines.empty());
}

// The identities are read when the browser opens: the project may have changed since the
// parameters were set.
TEST_F(RankingTest, ReadsTheIdentitiesAtOpening) {
  ranking.SetParam("a", "1");
  project = 0;
  kernel = kProject;
  ranking.OpenBrowser(kBase);
  project = kProject ^ 1;
  ranking.SetParam("a", "1");
  ranking.OpenBrowser(kBase);
  ASSERT_EQ(launcher.opened.size(), 2u);
  EXPECT_EQ(launcher.opened[0], std::string(kBase) + "?a=1&ID=44680");
  EXPECT_NE(launcher.opened[1], launcher.opened[0]);
}

TEST_F(RankingTest, MissingIdentitiesReadAsZero) {
  TRanking bare{clock, launcher, console, RankingIdentity{}};
  bare.SetParam("a", "1");
  ranking.SetParam("a", "1");
  EXPECT_EQ(bare.Address(kBase),
            std::string(kBase) + "?a=1&ID=" + std::to_string(ranking.Signature(0, 0)));
}

// Nothing is escaped: the launcher gets the bytes the game wrote.
TEST_F(RankingTest, SpacesQuotesAndDoubleByteTextPassUnchanged) {
  ranking.SetParam("na me", "\"it's\" \x82\xA0&x");
  ranking.OpenBrowser("http://rank.example/a b.cgi");
  ASSERT_EQ(launcher.opened.size(), 1u);
  const std::string& address = launcher.opened[0];
  EXPECT_EQ(address.substr(0, address.find("ID=")),
            "http://rank.example/a b.cgi?na me=\"it's\" \x82\xA0&x&");
}

TEST_F(RankingTest, SixOpeningsInASecondThenTheLimit) {
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(Open()) << i;
    clock.now += 150;
  }
  const double sixth = clock.now - 150;
  ranking.SetParam("kept", "yes");
  EXPECT_FALSE(Open());
  EXPECT_EQ(Alerts(), Lines{Cp("ブラウザは1分間に6回しか開けません")});
  EXPECT_EQ(ranking.RankingParams(), (Lines{"kept=yes", "score=1"}));
  EXPECT_EQ(ranking.LastOpenTime(), sixth);

  clock.now = sixth + 61000;
  EXPECT_TRUE(Open());
  EXPECT_EQ(ranking.OpensLeft(), 5);
  EXPECT_EQ(launcher.opened.back().substr(0, launcher.opened.back().find("ID=")),
            std::string(kBase) + "?kept=yes&score=1&");
  EXPECT_EQ(Alerts().size(), 1u);
}

// Once more ten-second rests have passed since the last opening than openings were used, all six
// are back; until then the count goes on.
TEST_F(RankingTest, RestPaysBackTheOpeningsUsed) {
  struct Case {
    int used;
    double rest_ms;
    bool opens;
    int32_t left_after;
  } cases[] = {
      {1, 10000, true, 4}, {1, 10001, true, 5},  {3, 30000, true, 2}, {3, 30001, true, 5},
      {5, 49999, true, 0}, {6, 60000, false, 0}, {6, 60001, true, 5}, {6, 61000, true, 5},
  };
  for (const Case& c : cases) {
    clock.now += 1000000;  // a fresh start: every opening paid back
    for (int i = 0; i < c.used; ++i)
      ASSERT_TRUE(Open());
    ASSERT_EQ(ranking.OpensLeft(), 6 - c.used);
    clock.now += c.rest_ms;
    EXPECT_EQ(Open(), c.opens) << c.used << " used, rest " << c.rest_ms;
    EXPECT_EQ(ranking.OpensLeft(), c.left_after) << c.used << " used, rest " << c.rest_ms;
  }
}

TEST_F(RankingTest, OpensOnlyWebAddresses) {
  struct Case {
    const char* base;
    bool opens;
  } cases[] = {
      {"http://rank.example/", true},
      {"https://rank.example/", true},
      {"HTTP://rank.example/", true},
      {"hTTpS://rank.example/", true},
      {"file:///etc/passwd", false},
      {"ftp://rank.example/", false},
      {"--help", false},
      {"rank.cgi", false},
      {"http:rank.example", false},
      {" http://rank.example/", false},
      {"", false},
  };
  for (const Case& c : cases) {
    console.lines.clear();
    launcher.opened.clear();
    TRanking fresh{clock, launcher, console, RankingIdentity{}};
    fresh.SetParam("score", "1");
    fresh.OpenBrowser(c.base);
    EXPECT_EQ(launcher.opened.size(), c.opens ? 1u : 0u) << c.base;
    EXPECT_EQ(fresh.RankingParams().empty(), c.opens) << c.base;
    EXPECT_EQ(fresh.OpensLeft(), c.opens ? 5 : 6) << c.base;
    if (!c.opens) {
      ASSERT_EQ(console.lines.size(), 1u) << c.base;
      EXPECT_FALSE(console.lines[0].alert) << c.base;
      EXPECT_NE(console.lines[0].text.find(c.base), std::string::npos) << c.base;
    }
  }
}

}  // namespace
}  // namespace pelka::services
