// The application information window as a model over a project on a scratch folder: the game's
// fields and the two identification numbers, what activating does to the script random
// generator, and the addresses its links open.
#include "app/app_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/random.h"
#include "platform/cp932.h"
#include "platform/headless/headless_backend.h"
#include "resource/world_fixture.h"

namespace pelka::app {
namespace {

using Lines = std::vector<std::string>;
using resource::testing::Cp;

constexpr uint32_t kKernelId = 0x2468ACE1;

// The number shown for a fingerprint, worked from the generator's rule: seeded with it, the
// fifth draw. `after`, when given, receives the draw that follows.
uint32_t Shown(uint32_t fingerprint, uint32_t* after = nullptr) {
  compiler::RandomGenerator generator;
  generator.Seed(fingerprint);
  for (int draw = 0; draw < 4; ++draw)
    generator.Next();
  const uint32_t fifth = generator.Next();
  if (after != nullptr) *after = generator.Next();
  return fifth;
}

std::string Param(const std::string& name, const std::string& value) {
  return "<param name=\"" + name + "\" value=\"" + value + "\"/>";
}

class AppInfoTest : public ::testing::Test,
                    public resource::testing::TestWorld<resource::testing::FakeScripts> {
 protected:
  AppInfoTest() {
    Load(
        "<resourcelist name=\"kernel\"><resourcelist name=\"usrglobal\"></resourcelist>"
        "</resourcelist>");
    boot.kernel_id = kKernelId;
    compiler::ScriptRandom() = compiler::RandomGenerator();
  }
  ~AppInfoTest() override { compiler::ScriptRandom() = saved_random_; }

  // Opens a project whose parameter list holds `params` (none when empty).
  void OpenProject(const std::string& params) {
    WriteFile(
        "default.pelkaprj",
        "<resourcelist name=\"p\"><resourcelist name=\"pages\"></resourcelist>" +
            (params.empty() ? "" : "<resourcelist name=\"params\">" + params + "</resourcelist>") +
            "</resourcelist>");
    manager.open(Path("default.pelkaprj"));
    ASSERT_EQ(manager.project_file(), Path("default.pelkaprj"));
  }
  Lines Labels() const {
    Lines labels;
    for (const auto& field : about.PanelUsr())
      labels.push_back(platform::Cp932ToUtf8(field.label));
    return labels;
  }
  Lines Values() const {
    Lines values;
    for (const auto& field : about.PanelUsr())
      values.push_back(field.value);
    return values;
  }

  resource::testing::FixedClock clock;
  resource::TPrjManager manager{world, clock};
  BootState boot;
  platform::RecordedLauncher launcher;
  TFormAbout about{manager, boot, launcher};

 private:
  compiler::RandomGenerator saved_random_ = compiler::ScriptRandom();
};

TEST_F(AppInfoTest, ShowsEveryParameterAndBothNumbers) {
  OpenProject(Param("title", Cp("宇宙の旅")) + Param("version", "1.2") +
              Param("author", Cp("山田")) + Param("mail", "me@games.example") +
              Param("web", "http://games.example/~me/quest?v=2") +
              Param("cond", Cp("フリーソフト")));
  ASSERT_NE(manager.fingerprint(), 0u) << "the project file itself is fingerprinted";
  EXPECT_FALSE(about.visible());
  about.Show();
  EXPECT_TRUE(about.visible());
  EXPECT_EQ(platform::Cp932ToUtf8(TFormAbout::Caption()), "アプリケーション情報");
  EXPECT_EQ(Labels(), (Lines{"タイトル", "バージョン", "製作者名", "メールアドレス",
                             "Webページアドレス", "配布条件", "アプリケーションID"}));
  EXPECT_EQ(Values(), (Lines{Cp("宇宙の旅"), "1.2", Cp("山田"), "me@games.example",
                             "http://games.example/~me/quest?v=2", Cp("フリーソフト"),
                             std::to_string(Shown(manager.fingerprint()))}));
  EXPECT_EQ(about.kerID(), std::to_string(Shown(kKernelId)));
  EXPECT_EQ(about.LabelTitle(), "Pelka System ver 1.08");
  EXPECT_EQ(
      platform::Cp932ToUtf8(TFormAbout::MadeWith() + "Pelka System" + TFormAbout::MadeWithEnd()),
      "このプログラムはPelka Systemで作成されています");
  // Every activation reads the parameters anew.
  manager.setParam("version", "1.3");
  about.Activate();
  EXPECT_EQ(about.PanelUsr()[TFormAbout::kVersion].value, "1.3");
  about.ClickOK();
  EXPECT_FALSE(about.visible());
}

TEST_F(AppInfoTest, AProjectWithoutParametersShowsEmptyValuesAndBothNumbers) {
  struct Case {
    const char* project;
    bool open;
    uint32_t kernel_id;
  } cases[] = {
      {"no parameter list", true, kKernelId},
      {"no project open", false, kKernelId},
      {"a kernel id of 0", true, 0},
  };
  for (const Case& c : cases) {
    if (c.open) OpenProject("");
    boot.kernel_id = c.kernel_id;
    about.Show();
    const Lines values = Values();
    // The project stamps savedVersion and commentID; neither is shown.
    EXPECT_EQ(Lines(values.begin(), values.begin() + TFormAbout::kAppId), Lines(6, ""))
        << c.project;
    EXPECT_EQ(values[TFormAbout::kAppId], std::to_string(Shown(manager.fingerprint())))
        << c.project;
    EXPECT_EQ(about.kerID(), std::to_string(Shown(c.kernel_id))) << c.project;
    manager.close();
  }
}

TEST_F(AppInfoTest, ActivatingDrawsFromTheScriptRandomGenerator) {
  OpenProject(Param("title", "Quest"));
  compiler::SeedRandom(99);
  const uint32_t untouched = compiler::NextRandom();

  compiler::SeedRandom(99);
  about.Show();
  const std::string app_id = about.PanelUsr()[TFormAbout::kAppId].value;
  const std::string ker_id = about.kerID();
  // The kernel's number is computed last: the generator goes on from its fifth draw.
  uint32_t after_kernel = 0;
  Shown(kKernelId, &after_kernel);
  const uint32_t after_once = compiler::NextRandom();
  EXPECT_NE(after_once, untouched);
  EXPECT_EQ(after_once, after_kernel);

  // Each activation seeds the generator again: the same numbers, and the same state after them.
  compiler::SeedRandom(99);
  about.Activate();
  about.Activate();
  EXPECT_EQ(about.PanelUsr()[TFormAbout::kAppId].value, app_id);
  EXPECT_EQ(about.kerID(), ker_id);
  EXPECT_EQ(compiler::NextRandom(), after_once);
}

TEST_F(AppInfoTest, LinksOpenTheWebParameterAndTheHomePage) {
  const std::string web = "http://games.example/" + Cp("ゲーム") + "/index.html?a=1";
  OpenProject(Param("web", web));
  about.Show();
  about.ClickWeb();
  about.ClickHomePage();
  EXPECT_EQ(launcher.opened(), (Lines{web, kHomePageAddress}));
  EXPECT_EQ(TFormAbout::HomePageLink(), kHomePageAddress);

  // Without a web parameter the label is empty and opens nothing.
  manager.close();
  OpenProject("");
  about.Activate();
  about.ClickWeb();
  EXPECT_EQ(launcher.opened().size(), 2u);
}

}  // namespace
}  // namespace pelka::app
