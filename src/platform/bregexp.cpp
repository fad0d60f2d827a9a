/*
 * Implements TBRegExp on PCRE2 with 8-bit code units and no UTF. A command text is parsed by
 * ParseRegExpCommand, compiled once and kept in the Engine's cache of recently used commands; the
 * Engine also owns the one match context that carries the limits. Match, Subst and Split each
 * Reset the last result, fetch the compiled command, make match data for that call and search
 * through Engine::Find, which raises engine errors as EBRegExpError. Match keeps its captures and
 * Split its pieces; Count and Strings read whichever of those last_kind_ names.
 */
#include "platform/bregexp.h"

#include <cstdint>
#include <map>

#include "platform/bregexp_command.h"

// Must come before pcre2.h so that the 8-bit names are the ones declared.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace pelka::platform {

namespace {

// Bounds on one engine call, so that a pathological pattern ends with an error instead of
// running for minutes or eating the memory. They leave ordinary work far below them: a group
// repeated once per byte over a 100 KB text stays within the depth limit.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 250'000;
// The heap limit is counted in KiB, so this is 64 MiB.
constexpr uint32_t kHeapLimitKiB = 64 * 1024;

// Callers reuse a handful of commands; a few more cover texts built around a name.
constexpr size_t kCacheSize = 64;

std::string EngineMessage(int code) {
  PCRE2_UCHAR buffer[256];
  // A negative result means the code has no message or it did not fit the buffer.
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "engine error";
  return reinterpret_cast<const char*>(buffer);
}

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

struct CompiledCommand {
  std::string text;
  RegExpCommand command;
  CodePtr code;
  // Perl splits at /^/ as at /^/m: at the start of every line.
  CodePtr split_code;
  uint32_t groups = 0;
  uint64_t last_use = 0;
};

CodePtr Compile(const std::string& text, const RegExpCommand& command, bool multiline) {
  // Without UTF or UCP every byte is one character, and a pattern cannot switch UTF on itself.
  uint32_t options = PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
  if (command.caseless) options |= PCRE2_CASELESS;
  if (multiline) options |= PCRE2_MULTILINE;
  if (command.dot_all) options |= PCRE2_DOTALL;
  if (command.extended) options |= PCRE2_EXTENDED;
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Only the parsed expression is compiled; the whole command text appears in the error.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(command.expression.data()),
                                   command.expression.size(), options, &error, &offset, nullptr);
  if (code == nullptr) {
    throw EBRegExpError("bad regular expression \"" + text + "\": " + EngineMessage(error));
  }
  return CodePtr(code);
}

// One matched span of the subject.
struct Span {
  size_t start;
  size_t end;
};

}  // namespace

class TBRegExp::Engine {
 public:
  // One context, made once, serves every search of this engine.
  Engine() : context_(pcre2_match_context_create(nullptr)) {
    if (context_ == nullptr) throw EBRegExpError("regular expression engine: out of memory");
    pcre2_set_match_limit(context_, kMatchLimit);
    pcre2_set_depth_limit(context_, kDepthLimit);
    pcre2_set_heap_limit(context_, kHeapLimitKiB);
  }
  ~Engine() { pcre2_match_context_free(context_); }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Each call ticks clock_, and a hit stamps its entry with the new tick. On a miss a parse or
  // compile error is thrown before anything enters the cache. The returned reference stays valid
  // until a later Get evicts that entry.
  const CompiledCommand& Get(const std::string& text) {
    ++clock_;
    auto found = cache_.find(text);
    if (found != cache_.end()) {
      found->second.last_use = clock_;
      return found->second;
    }
    CompiledCommand compiled;
    compiled.text = text;
    compiled.command = ParseRegExpCommand(text);
    compiled.code = Compile(text, compiled.command, compiled.command.multiline);
    // The second code, always multiline, is compiled only when the source is exactly "^".
    if (compiled.command.source == "^") compiled.split_code = Compile(text, compiled.command, true);
    pcre2_pattern_info(compiled.code.get(), PCRE2_INFO_CAPTURECOUNT, &compiled.groups);
    compiled.last_use = clock_;
    // Evicting before the insert keeps the cache at no more than kCacheSize entries.
    if (cache_.size() >= kCacheSize) Evict();
    return cache_.emplace(text, std::move(compiled)).first->second;
  }

  MatchDataPtr NewMatchData(const pcre2_code* code) {
    // Sized from the pattern, the match data holds a pair of offsets for every group.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    if (data == nullptr) throw EBRegExpError("regular expression engine: out of memory");
    return MatchDataPtr(data);
  }

  // Searches from byte `start`; false when there is no match. Errors of the engine, the limits
  // above among them, are raised.
  bool Find(const CompiledCommand& compiled, const pcre2_code* code, const std::string& subject,
            size_t start, uint32_t options, pcre2_match_data* data, Span& span) {
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                         options, data, context_);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0)
      throw EBRegExpError("regular expression \"" + compiled.text + "\": " + EngineMessage(rc));
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    // \K inside a lookahead can end a match before its start; no caller wants that.
    if (ovector[1] < ovector[0]) {
      throw EBRegExpError("regular expression \"" + compiled.text +
                          "\": match ends before it starts");
    }
    span = {ovector[0], ovector[1]};
    return true;
  }

 private:
  // Every Get ticks the clock, so last_use values are unique and the smallest marks the least
  // recently used entry.
  void Evict() {
    auto oldest = cache_.begin();
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (it->second.last_use < oldest->second.last_use) oldest = it;
    }
    cache_.erase(oldest);
  }

  pcre2_match_context* context_;
  std::map<std::string, CompiledCommand> cache_;
  uint64_t clock_ = 0;
};

namespace {

// Capture `group` of the last match, nullopt when it took no part.
std::optional<std::string> Capture(const std::string& subject, pcre2_match_data* data,
                                   uint32_t group) {
  // A group beyond the match data's pairs counts as not taking part.
  if (group >= pcre2_get_ovector_count(data)) return std::nullopt;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  // PCRE2_UNSET marks a group that did not take part in the match.
  if (ovector[2 * group] == PCRE2_UNSET) return std::nullopt;
  return subject.substr(ovector[2 * group], ovector[2 * group + 1] - ovector[2 * group]);
}

// Prematch is the subject before the match, postmatch the subject after it; a group that took no
// part adds nothing.
void AppendReplacement(const std::vector<ReplacementPiece>& pieces, const std::string& subject,
                       pcre2_match_data* data, const Span& span, std::string& out) {
  for (const ReplacementPiece& piece : pieces) {
    switch (piece.kind) {
      case ReplacementPiece::Kind::kLiteral:
        out += piece.text;
        break;
      case ReplacementPiece::Kind::kGroup:
        if (auto text = Capture(subject, data, static_cast<uint32_t>(piece.group))) out += *text;
        break;
      case ReplacementPiece::Kind::kPrematch:
        out.append(subject, 0, span.start);
        break;
      case ReplacementPiece::Kind::kPostmatch:
        out.append(subject, span.end, std::string::npos);
        break;
    }
  }
}

}  // namespace

TBRegExp::TBRegExp() : engine_(std::make_unique<Engine>()) {}

TBRegExp::~TBRegExp() = default;

// A call that throws therefore leaves no stale result, and with kNone Count and Strings throw
// until a call completes.
void TBRegExp::Reset() {
  last_kind_ = RegExpKind::kNone;
  captures_.clear();
  pieces_.clear();
  match_start_ = -1;
  match_end_ = -1;
}

bool TBRegExp::Match(const std::string& pattern, const std::string& target) {
  Reset();
  const CompiledCommand& compiled = engine_->Get(pattern);
  if (compiled.command.substitution) {
    throw EBRegExpError("regular expression \"" + pattern + "\": a substitution cannot match");
  }
  MatchDataPtr data = engine_->NewMatchData(compiled.code.get());
  Span span{};
  bool found = engine_->Find(compiled, compiled.code.get(), target, 0, 0, data.get(), span);
  // Set even when nothing matched: Count then gives 0 and Strings throws, as captures_ is empty.
  last_kind_ = RegExpKind::kMatch;
  if (!found) return false;
  // Group 0, the whole match, is stored first, so captures_ holds groups + 1 entries.
  for (uint32_t group = 0; group <= compiled.groups; ++group) {
    captures_.push_back(Capture(target, data.get(), group));
  }
  match_start_ = static_cast<int>(span.start);
  match_end_ = static_cast<int>(span.end);
  return true;
}

bool TBRegExp::Subst(const std::string& pattern, std::string& text) {
  Reset();
  const CompiledCommand& compiled = engine_->Get(pattern);
  if (!compiled.command.substitution) {
    throw EBRegExpError("regular expression \"" + pattern + "\": not a substitution");
  }
  MatchDataPtr data = engine_->NewMatchData(compiled.code.get());
  std::string out;
  size_t copied = 0;  // text before this position is already in `out`
  size_t pos = 0;
  // Nonzero only right after an empty match.
  uint32_t options = 0;
  bool replaced = false;
  for (;;) {
    Span span{};
    if (!engine_->Find(compiled, compiled.code.get(), text, pos, options, data.get(), span)) {
      // After an empty match, nothing non-empty starts there: move on one byte and search again.
      if (options == 0 || pos >= text.size()) break;
      ++pos;
      options = 0;
      continue;
    }
    out.append(text, copied, span.start - copied);
    AppendReplacement(compiled.command.replacement, text, data.get(), span, out);
    copied = span.end;
    replaced = true;
    // Without the global flag only the first match is replaced.
    if (!compiled.command.global) break;
    pos = span.end;
    options = span.start == span.end ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
  }
  // When nothing matched the text is left untouched.
  if (!replaced) return false;
  out.append(text, copied, std::string::npos);
  text = std::move(out);
  return true;
}

std::vector<std::string> TBRegExp::Split(const std::string& pattern, const std::string& target,
                                         int limit) {
  Reset();
  const CompiledCommand& compiled = engine_->Get(pattern);
  if (compiled.command.substitution) {
    throw EBRegExpError("regular expression \"" + pattern + "\": a substitution cannot split");
  }
  // For "^" the multiline code is used, so every line start separates.
  const pcre2_code* code = compiled.split_code ? compiled.split_code.get() : compiled.code.get();
  MatchDataPtr data = engine_->NewMatchData(code);
  std::vector<std::string> pieces;
  // As in Perl: every separator must end past the start of its piece, so an empty separator never
  // matches where a piece begins, and a separator matching at the start of a non-empty text leaves
  // an empty first piece only when it is itself non-empty.
  size_t pos = 0;
  // A positive limit allows limit - 1 separators, e.g. limit 2 splits once; -1 never reaches 0 and
  // so means no bound.
  int separators_left = limit > 0 ? limit - 1 : -1;
  while (pos < target.size() && separators_left != 0) {
    Span span{};
    if (!engine_->Find(compiled, code, target, pos, PCRE2_NOTEMPTY_ATSTART, data.get(), span)) {
      break;
    }
    pieces.push_back(target.substr(pos, span.start - pos));
    // As in Perl, each separator's groups follow the piece before it, "" for a group that took no
    // part.
    for (uint32_t group = 1; group <= compiled.groups; ++group) {
      pieces.push_back(Capture(target, data.get(), group).value_or(""));
    }
    // A separator that matches at pos is never empty, so span.end is past pos and the loop always
    // moves on.
    pos = span.end;
    if (separators_left > 0) --separators_left;
  }
  // Example: "a,b,," split at "," gives "a", "b", "" with pos at the end. Limit 0 drops the
  // trailing empties, leaving "a", "b"; limit -1 adds the final "" for four pieces. An empty
  // target gives no pieces.
  if (pos < target.size() || (!pieces.empty() && limit != 0)) {
    pieces.push_back(target.substr(pos));
  } else if (limit == 0) {
    while (!pieces.empty() && pieces.back().empty())
      pieces.pop_back();
  }
  last_kind_ = RegExpKind::kSplit;
  // The copy serves later Count and Strings calls.
  pieces_ = pieces;
  return pieces;
}

int TBRegExp::Count() const {
  switch (last_kind_) {
    case RegExpKind::kNone:
      throw EBRegExpError("no count now");
    case RegExpKind::kSplit:
      return static_cast<int>(pieces_.size());
    case RegExpKind::kMatch:
      break;
  }
  // Counts set, non-empty captures from group 0 up to the first unset or empty one, so an empty
  // whole match counts 0.
  int count = 0;
  while (count < static_cast<int>(captures_.size()) && captures_[count] &&
         !captures_[count]->empty()) {
    ++count;
  }
  return count;
}

std::string TBRegExp::Strings(int i) const {
  switch (last_kind_) {
    case RegExpKind::kNone:
      throw EBRegExpError("no strings now");
    case RegExpKind::kSplit:
      if (i < 0 || i >= static_cast<int>(pieces_.size())) throw EBRegExpError("index out of range");
      return pieces_[i];
    case RegExpKind::kMatch:
      break;
  }
  if (i < 0 || i >= static_cast<int>(captures_.size())) throw EBRegExpError("index out of range");
  // Index i is accepted only when every capture before it is set and non-empty; capture i itself
  // may be unset and then reads as "".
  for (int j = 0; j < i; ++j) {
    if (!captures_[j] || captures_[j]->empty()) throw EBRegExpError("index out of range");
  }
  return captures_[i].value_or("");
}

}  // namespace pelka::platform
