// Process entry of the player: reads the command line, picks the back end and runs the player.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_console.h"
#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/game_check.h"
#include "app/player.h"
#include "platform/file_system.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/input_script.h"
#include "platform/png_writer.h"
#include "platform/program_path.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/text_file.h"
#include "platform/wav_recording.h"

namespace {

using namespace pelka;

// Prints the message after the program's prefix and hands back the status, so callers can return
// it directly.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "pelka: %s\n", message.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.options) {
    // The parse error comes first, then the full usage text, both on stderr.
    std::fprintf(stderr, "pelka: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
    return app::kExitBadCommandLine;
  }
  const app::Options& options = *parsed.options;
  if (options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return app::kExitNormal;
  }
  if (options.version) {
    std::fputs(app::VersionText().c_str(), stdout);
    return app::kExitNormal;
  }
  // The check mode runs before any back end exists and returns its own status.
  if (options.check) return app::RunCheck(options, stdout, stderr);
  // A window takes its input from the keyboard and the mouse.
  if (!options.input_file.empty() && !options.headless)
    return Fail(app::kExitBadCommandLine, "--input needs --headless");
  std::vector<platform::ScriptedEvent> input;
  if (!options.input_file.empty()) {
    try {
      // The script is read before a back end is made, so a bad file fails without opening a
      // window; its error counts as a bad command line.
      input = platform::ReadInputScript(options.input_file);
    } catch (const platform::Error& error) {
      return Fail(app::kExitBadCommandLine, "--input " + error.message());
    }
  }

  // Without --system-dir the folder of the program is used; an empty result means it could not be
  // found.
  std::string system_dir =
      options.system_dir.empty() ? platform::ProgramFolder() : options.system_dir;
  if (system_dir.empty())
    return Fail(app::kExitBootFailed, "cannot tell the system folder; give --system-dir");

  // An empty usr_dir means no game folder was given.
  std::string usr_dir = options.game_dir.empty()
                            ? std::string()
                            : platform::FileSystem::ToInsidePath(options.game_dir);
  // A folder that holds no game is not made into one: nothing is written there.
  if (!usr_dir.empty() && !platform::FileSystem().IsFile(usr_dir + "\\default.pelkaprj")) {
    return Fail(app::kExitBadCommandLine,
                options.game_dir + " holds no game: it has no default.pelkaprj");
  }

  // The recording file is opened before the back end, so a file that cannot be made fails early.
  platform::WavRecording recording;
  if (!options.record_audio_file.empty()) {
    std::string error;
    if (!recording.Open(options.record_audio_file, error))
      return Fail(app::kExitBadCommandLine, "--record-audio: " + error);
  }

  std::unique_ptr<platform::Backend> backend;
  platform::HeadlessBackend* headless_backend = nullptr;
  if (options.headless) {
    auto headless = std::make_unique<platform::HeadlessBackend>();
    headless->set_input_script(platform::InputScript(std::move(input)));
    // The raw pointer refers to the object that backend owns from the next line on; it stays valid
    // until main returns.
    headless_backend = headless.get();
    backend = std::move(headless);
  } else {
    platform::SdlOptions sdl_options;
    sdl_options.scale = options.scale;
    sdl_options.fullscreen = options.fullscreen;
    std::string error;
    // A null result means no window; error then tells why.
    backend = platform::MakeSdlBackend(sdl_options, error);
    if (!backend)
      return Fail(app::kExitBootFailed,
                  "cannot open a window (" + error + "); run with --headless");
  }

  app::AppConsole console(backend->message_box());
  // Without a browser or a MIDI player, the addresses a game opens and the MIDI commands go to the
  // log.
  if (headless_backend) {
    headless_backend->recorded_launcher().set_console(&console);
    headless_backend->logged_midi().set_console(&console);
  }
  if (!options.log_file.empty()) {
    std::string error;
    if (!console.OpenLog(options.log_file, error)) return Fail(app::kExitBadCommandLine, error);
  }

  // The system folder is converted to an inside path here, while usr_dir already was.
  app::Player player(*backend, console, options, platform::FileSystem::ToInsidePath(system_dir),
                     usr_dir);
  // Recording starts just before the run so that it holds only what the run plays.
  if (!options.record_audio_file.empty()) backend->audio().Record(&recording);
  int status = player.Run();
  // The measurement ends with the run, before the files below take their time.
  const std::string profile = options.profile_file.empty() ? std::string() : player.ProfileReport();
  if (!options.record_audio_file.empty()) {
    // The device is detached before Close, so nothing more is written into the recording while it
    // is finished.
    backend->audio().Record(nullptr);
    if (!recording.Close()) return Fail(app::kExitBootFailed, "--record-audio: a write failed");
  }
  // The output files are written in order: audio, screenshot, profile. The first failure returns
  // kExitBootFailed and skips those after it.
  if (!options.screenshot_file.empty()) {
    std::string error;
    if (!platform::WritePng(options.screenshot_file, player.LastFrame(), error)) {
      return Fail(app::kExitBootFailed, "screenshot: " + error);
    }
  }
  if (!options.profile_file.empty()) {
    std::string error;
    if (!platform::WriteTextFile(options.profile_file, profile, error))
      return Fail(app::kExitBootFailed, "profile: " + error);
  }
  // The player's own status is returned only when every asked-for file was written.
  return status;
}
