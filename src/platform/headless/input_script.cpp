/*
 * Parses input scripts into frame-stamped events and hands them out frame by frame.
 * ParseInputScript splits the text into lines and words, and ParseLine turns each line into one
 * ScriptedEvent through the key, button and number parsers. Frames are checked never to go
 * backwards, and ReadInputScript puts the file's path in front of errors. InputScript::TakeUntil
 * relies on that order to hand out each event once.
 */
#include "platform/headless/input_script.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pelka::platform {
namespace {

struct KeyName {
  const char* name;
  int virtual_key;
};

// Named keys other than letters, digits and F-keys, with their Windows virtual-key codes.
constexpr KeyName kKeyNames[] = {
    {"LEFT", 0x25},  {"UP", 0x26},     {"RIGHT", 0x27}, {"DOWN", 0x28}, {"SPACE", 0x20},
    {"ENTER", 0x0D}, {"ESCAPE", 0x1B}, {"SHIFT", 0x10}, {"CTRL", 0x11}, {"ALT", 0x12},
};

constexpr int kVkF1 = 0x70;
constexpr long kMaxFrame = 1000000000L;
// Bounds that keep frames within long and coordinates within int once parsed.
constexpr long kMaxCoordinate = 1000000L;

// ASCII letters only; every other byte passes unchanged.
std::string Upper(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Digits only, with a minus sign in front where negative numbers are allowed.
bool ParseLong(std::string_view word, int base, long min, long max, long& out) {
  // Checking each character first keeps out what strtol accepts on its own: leading blanks, a plus
  // sign, and a 0x prefix in base 16. A minus sign passes only when `min` is negative, so "-5"
  // fails as a frame.
  const std::string_view digits =
      min < 0 && !word.empty() && word[0] == '-' ? word.substr(1) : word;
  if (digits.empty()) return false;
  for (char c : digits) {
    if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c))
                     : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  }
  const std::string text(word);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, base);
  // errno reports values too large for long; `*end` reports any text strtol left unread.
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

// The virtual-key code a word names, 0 for none.
int VirtualKeyOf(std::string_view word) {
  const std::string name = Upper(word);
  // A single letter or digit is its own code: "a" and "A" both give 0x41, "7" gives 0x37.
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    return name[0];
  for (const KeyName& key : kKeyNames) {
    if (name == key.name) return key.virtual_key;
  }
  long number = 0;
  // "F5" gives 0x70 + 5 − 1 = 0x74. "F0" or "F13" fails the range and gives 0, and a lone "F" was
  // already taken as the letter above.
  if (name.size() > 1 && name[0] == 'F' && ParseLong(name.substr(1), 10, 1, 12, number))
    return kVkF1 + static_cast<int>(number) - 1;
  // Upper has turned "0x" into "0X", so "0x41" and "0X41" both give 65. "0x0" fails the range,
  // since 0 stands for no key.
  if (name.size() > 2 && name.compare(0, 2, "0X") == 0 &&
      ParseLong(name.substr(2), 16, 1, 255, number))
    return static_cast<int>(number);
  return 0;
}

int ButtonOf(std::string_view word) {
  // Lower case only, unlike key names; 0 marks an unknown word for ParseLine to report.
  if (word == "left") return 1;
  if (word == "right") return 2;
  if (word == "middle") return 3;
  return 0;
}

// Splits on spaces and tabs only and never yields an empty word.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
      ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t')
      ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// One line's event; `number` is its line number, for the errors.
ScriptedEvent ParseLine(const std::vector<std::string_view>& words, int number) {
  ScriptedEvent scripted;
  // `words` is never empty here: ParseInputScript skips lines without words.
  if (!ParseLong(words[0], 10, 0, kMaxFrame, scripted.frame))
    throw InputScriptError(number, "a line begins with its frame number, a whole number from 0");
  if (words.size() < 2) throw InputScriptError(number, "an event must follow the frame number");
  Event& event = scripted.event;
  if (words[1] == "key") {
    // Exactly four words: nothing may follow the key name, not even a comment.
    if (words.size() != 4) throw InputScriptError(number, "expected: FRAME key down|up KEY");
    if (words[2] == "down") {
      event.kind = EventKind::kKeyDown;
    } else if (words[2] == "up") {
      event.kind = EventKind::kKeyUp;
    } else {
      throw InputScriptError(number, "a key goes down or up, not '" + std::string(words[2]) + "'");
    }
    event.key = VirtualKeyOf(words[3]);
    if (event.key == 0)
      throw InputScriptError(number, "unknown key '" + std::string(words[3]) + "'");
    return scripted;
  }
  if (words[1] != "mouse")
    throw InputScriptError(number,
                           "unknown event '" + std::string(words[1]) + "' (expected key or mouse)");
  if (words.size() < 3) throw InputScriptError(number, "expected: FRAME mouse move|press|release");
  const bool move = words[2] == "move";
  if (move) {
    event.kind = EventKind::kMouseMove;
  } else if (words[2] == "press") {
    event.kind = EventKind::kMouseDown;
  } else if (words[2] == "release") {
    event.kind = EventKind::kMouseUp;
  } else {
    throw InputScriptError(number, "unknown mouse event '" + std::string(words[2]) +
                                       "' (expected move, press or release)");
  }
  // A move takes just X and Y; a press or release may add a button word, so 5 or 6 words in all.
  const size_t most = move ? 5 : 6;
  if (words.size() < 5 || words.size() > most) {
    throw InputScriptError(number, move ? "expected: FRAME mouse move X Y"
                                        : "expected: FRAME mouse " + std::string(words[2]) +
                                              " X Y [left|right|middle]");
  }
  long x = 0;
  long y = 0;
  if (!ParseLong(words[3], 10, -kMaxCoordinate, kMaxCoordinate, x) ||
      !ParseLong(words[4], 10, -kMaxCoordinate, kMaxCoordinate, y))
    throw InputScriptError(number, "X and Y are whole numbers of game pixels");
  // The ±1,000,000 bound checked above fits in int.
  event.x = static_cast<int>(x);
  event.y = static_cast<int>(y);
  if (!move) {
    // Without a button word the button is 1, left.
    event.button = words.size() == 6 ? ButtonOf(words[5]) : 1;
    if (event.button == 0) {
      throw InputScriptError(number, "unknown button '" + std::string(words[5]) +
                                         "' (expected left, right or middle)");
    }
  }
  return scripted;
}

}  // namespace

bool ScriptedEvent::operator==(const ScriptedEvent& other) const {
  return frame == other.frame && event.kind == other.event.kind && event.x == other.event.x &&
         event.y == other.event.y && event.button == other.event.button &&
         event.key == other.event.key;
}

std::vector<ScriptedEvent> ParseInputScript(std::string_view text) {
  std::vector<ScriptedEvent> events;
  // Every line is counted, blank and comment lines too, so error numbers match the file.
  int number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // When the text ends with a newline, `at` reaches the end and the loop stops, so no empty last
    // line is counted.
    at = end + 1;
    ++number;
    // Drops the carriage return of CRLF lines, which ReadInputScript leaves in by reading in
    // binary.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> words = Words(line);
    // A comment is a line whose first word starts with '#'.
    if (words.empty() || words[0].front() == '#') continue;
    ScriptedEvent scripted = ParseLine(words, number);
    // Equal frames are allowed: several events may share a frame and keep their line order.
    if (!events.empty() && scripted.frame < events.back().frame) {
      throw InputScriptError(number, "frame " + std::to_string(scripted.frame) +
                                         " comes after frame " +
                                         std::to_string(events.back().frame));
    }
    events.push_back(scripted);
  }
  return events;
}

std::vector<ScriptedEvent> ReadInputScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return ParseInputScript(text.str());
  } catch (const InputScriptError& error) {
    // detail() rather than what(), so the message reads "PATH:N: ..." without "line N" twice.
    throw Error(path + ":" + std::to_string(error.line()) + ": " + error.detail());
  }
}

std::vector<Event> InputScript::TakeUntil(long frame) {
  std::vector<Event> due;
  // Frames never decrease, so the scan stops at the first later event. next_ keeps each event from
  // being handed out twice, and a `frame` before the last one asked yields nothing.
  while (next_ < events_.size() && events_[next_].frame <= frame)
    due.push_back(events_[next_++].event);
  return due;
}

}  // namespace pelka::platform
