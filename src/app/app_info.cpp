#include "app/app_info.h"

#include <charconv>

#include "app/messages.h"
#include "resource/file_fingerprint.h"

namespace pelka::app {

namespace {

// The project parameter of each value label but AppID.
constexpr std::array<const char*, TFormAbout::kAppId> kParams = {"title", "version", "author",
                                                                 "mail",  "web",     "cond"};

// "1.08" for the player's version 1080, in the shortest decimal form, whatever the locale.
std::string SystemVersion() {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, resource::kPlayerVersion / 1000.0);
  return std::string(text, written.ptr);
}

}  // namespace

TFormAbout::TFormAbout(const resource::TPrjManager& project, const BootState& boot,
                       platform::Launcher& launcher)
    : project_(project), boot_(boot), launcher_(launcher) {
  for (int field = 0; field < kFieldCount; ++field)
    panel_usr_[field].label = messages::AboutFieldLabels()[field];
}

const std::string& TFormAbout::Caption() {
  return messages::AboutCaption();
}

const std::string& TFormAbout::MadeWith() {
  return messages::AboutMadeWith();
}

const std::string& TFormAbout::MadeWithEnd() {
  return messages::AboutMadeWithEnd();
}

const std::string& TFormAbout::HomePageLink() {
  static const std::string text = kHomePageAddress;
  return text;
}

void TFormAbout::Show() {
  visible_ = true;
  Activate();
}

void TFormAbout::Activate() {
  for (int field = 0; field < kAppId; ++field)
    panel_usr_[field].value = project_.getParam(kParams[field]);
  // The project's number is drawn first, so the kernel's last draw is the one that stays.
  panel_usr_[kAppId].value = std::to_string(resource::DisplayedNumber(project_.fingerprint()));
  ker_id_ = std::to_string(resource::DisplayedNumber(boot_.kernel_id));
  label_title_ = "Pelka System ver " + SystemVersion();
}

void TFormAbout::ClickWeb() {
  // An empty label has nothing to open: the desktop's handler would be started for nothing.
  if (!panel_usr_[kWeb].value.empty()) launcher_.OpenAddress(panel_usr_[kWeb].value);
}

void TFormAbout::ClickHomePage() {
  launcher_.OpenAddress(kHomePageAddress);
}

void TFormAbout::ClickOK() {
  visible_ = false;
}

}  // namespace pelka::app
