#pragma once
// The model of the application information window, "アプリケーション情報": what the game's author
// declared in the project parameters, the numbers that identify the game and the kernel, and the
// system's own panel with its version and home page. A window draws the model as it stands and
// hands its clicks and activations to it.
#include <array>
#include <string>

#include "app/boot_state.h"
#include "platform/launcher.h"
#include "resource/project_manager.h"

namespace pelka::app {

// The system's home page, opened from the information window and the main window's help menu.
inline constexpr const char* kHomePageAddress = "https://pelka.example/";

class TFormAbout {
 public:
  // The value labels of PanelUsr, top to bottom: LTitle, LVer, LAuth, LMail, LWeb, LCond, AppID.
  enum Field : int { kTitle, kVersion, kAuthor, kMail, kWeb, kCond, kAppId, kFieldCount };

  struct LabelledValue {
    std::string label;  // the fixed label
    std::string value;  // the value label
  };

  // The texts of PanelPelka that never change.
  static constexpr const char* kKernelIdLabel = "Pelka-kernel-ID :";
  static constexpr const char* kOkButton = "OK";

  // Reads the project's parameters and fingerprint and the kernel's fingerprint each time it is
  // activated; opens addresses through `launcher`.
  TFormAbout(const resource::TPrjManager& project, const BootState& boot,
             platform::Launcher& launcher);

  static const std::string& Caption();
  // "このプログラムは" and "で作成されています", around the home-page link.
  static const std::string& MadeWith();
  static const std::string& MadeWithEnd();
  // The home-page link's text: the address it opens.
  static const std::string& HomePageLink();

  // The help menu's "&About..": shows the window, which activates it.
  void Show();
  // Each activation sets the value labels from the project parameters (an absent one gives the
  // empty text), AppID and kerID to the displayed numbers of the project's and the kernel's
  // fingerprints, and LabelTitle to the system's name and version. The displayed numbers are
  // drawn from the script random generator, which is left in the state of the kernel's.
  void Activate();
  bool visible() const { return visible_; }

  const std::array<LabelledValue, kFieldCount>& PanelUsr() const { return panel_usr_; }
  const std::string& LabelTitle() const { return label_title_; }
  const std::string& kerID() const { return ker_id_; }

  // LWeb: opens its text, when there is one, as the desktop opens a document.
  void ClickWeb();
  // The image or the home-page label: opens the system's home page.
  void ClickHomePage();
  // BOK: closes the window.
  void ClickOK();

 private:
  const resource::TPrjManager& project_;
  const BootState& boot_;
  platform::Launcher& launcher_;
  std::array<LabelledValue, kFieldCount> panel_usr_;
  std::string label_title_;
  std::string ker_id_;
  bool visible_ = false;
};

}  // namespace pelka::app
