// Process entry of the player: reads the command line, picks the back end and runs the player.
#include <cstdio>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/console.h"
#include "app/player.h"
#include "platform/file_system.h"
#include "platform/headless/headless_backend.h"
#include "platform/png_writer.h"
#include "platform/program_path.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using namespace pelka;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "pelka: %s\n", message.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.options) {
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
  for (const auto& [given, name] : {std::pair{&options.input_file, "--input"},
                                    std::pair{&options.record_audio_file, "--record-audio"}}) {
    if (!given->empty())
      return Fail(app::kExitBadCommandLine, std::string(name) + " is not yet available");
  }

  std::string system_dir =
      options.system_dir.empty() ? platform::ProgramFolder() : options.system_dir;
  if (system_dir.empty())
    return Fail(app::kExitBootFailed, "cannot tell the system folder; give --system-dir");

  std::unique_ptr<platform::Backend> backend;
  if (options.headless) {
    backend = std::make_unique<platform::HeadlessBackend>();
  } else {
    platform::SdlOptions sdl_options;
    sdl_options.scale = options.scale;
    sdl_options.fullscreen = options.fullscreen;
    std::string error;
    backend = platform::MakeSdlBackend(sdl_options, error);
    if (!backend)
      return Fail(app::kExitBootFailed,
                  "cannot open a window (" + error + "); run with --headless");
  }

  app::AppConsole console(backend->message_box());
  if (!options.log_file.empty()) {
    std::string error;
    if (!console.OpenLog(options.log_file, error)) return Fail(app::kExitBadCommandLine, error);
  }

  std::string usr_dir = options.game_dir.empty()
                            ? std::string()
                            : platform::FileSystem::ToInsidePath(options.game_dir);
  app::Player player(*backend, console, options, platform::FileSystem::ToInsidePath(system_dir),
                     usr_dir);
  int status = player.Run();
  if (!options.screenshot_file.empty()) {
    std::string error;
    if (!platform::WritePng(options.screenshot_file, player.LastFrame(), error)) {
      return Fail(app::kExitBootFailed, "screenshot: " + error);
    }
  }
  return status;
}
