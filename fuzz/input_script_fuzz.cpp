// The --input script of headless runs: any text gives its events or InputScriptError naming a
// line of the text, and the events are handed out frame by frame in order.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/headless/input_script.h"

using namespace pelka;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  std::vector<platform::ScriptedEvent> events;
  try {
    events = platform::ParseInputScript(text);
  } catch (const platform::InputScriptError& error) {
    if (error.line() < 1) std::abort();
    return 0;
  }
  long previous = 0;
  for (const auto& event : events) {
    if (event.frame < previous) std::abort();
    previous = event.frame;
  }
  const size_t count = events.size();
  platform::InputScript script(std::move(events));
  size_t handed = 0;
  for (long frame = 0; frame <= previous && frame < 1000; ++frame)
    handed += script.TakeUntil(frame).size();
  handed += script.TakeUntil(previous).size();
  if (handed != count) std::abort();
  return 0;
}
