// The main window's menu as its view performs it: the captions, what each item does to the player
// (through a recording host), the check marks, and which keys are shortcuts.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_info.h"
#include "platform/cp932.h"
#include "platform/headless/headless_backend.h"
#include "recording_menu_host.h"

namespace pelka::app {
namespace {

using Item = MainMenu::Item;
using graphics::DrawingMethod;
using testing::RecordingHost;

// Key codes as ItemForKey and HandleKey take them, F1 at 0x70 up to F10 at 0x79.
constexpr int kF1 = 0x70;
constexpr int kF3 = 0x72;
constexpr int kF5 = 0x74;
constexpr int kF10 = 0x79;

// host and launcher are declared before menu, so both exist when menu is built from them. Each
// Perform then shows up as a field change on host or as an address in launcher.opened().
class MainMenuTest : public ::testing::Test {
 protected:
  RecordingHost host;
  platform::RecordedLauncher launcher;
  MainMenu menu{host, launcher};
};

// Caption returns CP932 bytes: converting them to UTF-8 checks the text, MenuLabel drops the
// access key's ampersand, and ShortcutText names the key, empty when there is none.
TEST_F(MainMenuTest, CaptionsAndShortcutsAreTheSystemsInCp932) {
  struct Case {
    Item item;
    const char* caption;
    const char* label;
    const char* shortcut;
  };
  const Case cases[] = {
      {Item::kExit, "終了(&X)", "終了(X)", ""},
      {Item::kSound, "サウンド(&S)", "サウンド(S)", ""},
      {Item::kDrawA, "&A方式", "A方式", ""},
      {Item::kDrawB, "&B方式", "B方式", ""},
      {Item::kDrawC, "&C方式", "C方式", ""},
      {Item::kHelp, "ヘルプ(&H)", "ヘルプ(H)", "F1"},
      {Item::kHomePage, "Pelkaホームページ(&T)", "Pelkaホームページ(T)", ""},
      {Item::kAbout, "&About..", "About..", ""},
      {Item::kPause, "一時停止/再開(&P)", "一時停止/再開(P)", "F3"},
      {Item::kDebug, "デバッグ(&D)", "デバッグ(D)", "Ctrl+F10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Cp932ToUtf8(MainMenu::Caption(c.item)), c.caption);
    EXPECT_EQ(MenuLabel(MainMenu::Caption(c.item)), c.label);
    EXPECT_EQ(MainMenu::ShortcutText(c.item), c.shortcut) << c.caption;
  }
  // "終" is 0x8F 0x49 in CP932: the captions are kept as the system's own bytes.
  EXPECT_EQ(MainMenu::Caption(Item::kExit).substr(0, 2), "\x8F\x49");
}

TEST(MenuLabelTest, TheAccessKeysAmpersandIsLeftOut) {
  struct Case {
    const char* caption;
    const char* label;
  };
  // An & marks the next character as the access key and is dropped, && gives one literal &, and a
  // trailing & vanishes. In "&&&x", the && gives &, then &x gives x.
  const Case cases[] = {
      {"&File", "File"},
      {"Save &As", "Save As"},
      {"a&&b", "a&b"},
      {"end&", "end"},
      {"&&&x", "&x"},
      {"", ""},
      {"no key", "no key"},
      // "&" before a double-byte character keeps both of its bytes: "&表".
      {"&\x95\x5C", "表"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MenuLabel(c.caption), c.label) << c.caption;
}

TEST_F(MainMenuTest, EachItemActsOnThePlayer) {
  menu.Perform(Item::kExit);
  EXPECT_TRUE(host.closed);

  // Sound starts on, so the first Perform turns it off and the check mark follows; the second
  // turns both back on.
  menu.Perform(Item::kSound);
  EXPECT_FALSE(host.sound);
  EXPECT_FALSE(menu.IsChecked(Item::kSound));
  menu.Perform(Item::kSound);
  EXPECT_TRUE(host.sound);
  EXPECT_TRUE(menu.IsChecked(Item::kSound));

  EXPECT_EQ(host.pauses, 0);
  // Pause only counts presses on the host; it carries no check mark.
  menu.Perform(Item::kPause);
  EXPECT_EQ(host.pauses, 1);
}

TEST_F(MainMenuTest, TheDrawingMethodsAreARadioGroup) {
  struct Case {
    Item item;
    DrawingMethod method;
  };
  const Case cases[] = {{Item::kDrawC, DrawingMethod::kC},
                        {Item::kDrawB, DrawingMethod::kB},
                        {Item::kDrawA, DrawingMethod::kA},
                        {Item::kDrawB, DrawingMethod::kB}};
  // The menu starts with A checked. Each choice then sets the host's method and leaves exactly
  // that item checked, and choosing B again after A covers coming back to an earlier choice.
  EXPECT_TRUE(menu.IsChecked(Item::kDrawA));
  for (const Case& c : cases) {
    menu.Perform(c.item);
    EXPECT_EQ(host.method, c.method);
    for (Item item : {Item::kDrawA, Item::kDrawB, Item::kDrawC})
      EXPECT_EQ(menu.IsChecked(item), item == c.item);
  }
  // Other items carry no check mark.
  EXPECT_FALSE(menu.IsChecked(Item::kExit));
  EXPECT_FALSE(menu.IsChecked(Item::kAbout));
}

TEST_F(MainMenuTest, HelpOpensTheInstalledDocumentElseTheOnlineHelp) {
  // With no help document set on the host, Help opens kHelpPageAddress. Once help_document is set,
  // that path is opened itself, and HomePage opens kHomePageAddress.
  menu.Perform(Item::kHelp);
  host.help_document = "/opt/pelka/docs/kernel.md";
  menu.Perform(Item::kHelp);
  menu.Perform(Item::kHomePage);
  EXPECT_EQ(
      launcher.opened(),
      (std::vector<std::string>{kHelpPageAddress, "/opt/pelka/docs/kernel.md", kHomePageAddress}));
}

TEST_F(MainMenuTest, AboutAndTheDebuggerShowTheirWindowsUnlessBooting) {
  // While host.booting is true, About and Debug do nothing; once it is false, each opens its
  // window once per Perform.
  host.booting = true;
  menu.Perform(Item::kAbout);
  menu.Perform(Item::kDebug);
  EXPECT_EQ(host.abouts, 0);
  EXPECT_EQ(host.debuggers, 0);
  host.booting = false;
  menu.Perform(Item::kAbout);
  EXPECT_EQ(host.abouts, 1);
  EXPECT_EQ(host.debuggers, 0);
  menu.Perform(Item::kDebug);
  EXPECT_EQ(host.debuggers, 1);
}

TEST_F(MainMenuTest, ShortcutKeys) {
  struct Case {
    int key;
    bool ctrl;
    std::optional<Item> item;
  };
  // F1 and F3 map to items only without Ctrl, and F10 only with it. The remaining keys map to no
  // item.
  const Case cases[] = {
      {kF1, false, Item::kHelp},
      {kF3, false, Item::kPause},
      {kF1, true, std::nullopt},
      {kF3, true, std::nullopt},
      {kF10, true, Item::kDebug},
      {kF10, false, std::nullopt},
      // F5 reloads the page, outside the menu.
      {kF5, false, std::nullopt},
      {'A', false, std::nullopt},
      {0x20, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainMenu::ItemForKey(c.key, c.ctrl), c.item) << c.key << " ctrl " << c.ctrl;
  }
  // HandleKey returns true when the key maps to an item and performs that item: F3 pauses once,
  // 'A' returns false and changes nothing, and F1 opens the help page.
  EXPECT_TRUE(menu.HandleKey(kF3, false));
  EXPECT_EQ(host.pauses, 1);
  EXPECT_FALSE(menu.HandleKey('A', false));
  EXPECT_EQ(host.pauses, 1);
  EXPECT_TRUE(launcher.opened().empty());
  EXPECT_TRUE(menu.HandleKey(kF1, false));
  EXPECT_EQ(launcher.opened(), (std::vector<std::string>{kHelpPageAddress}));
}

}  // namespace
}  // namespace pelka::app
