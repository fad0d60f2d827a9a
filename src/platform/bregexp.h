#pragma once
// The regular-expression service: match, substitute and split with Perl-style command strings
// ("/^([^=]*)=(.*)$/", "s/\%/\%25/g") on CP932 byte strings. Matching is byte by byte; patterns
// that accept double-byte characters spell the lead-byte range out.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace pelka::platform {

// Every fault of the service: a malformed command, a pattern the engine rejects, a match that
// exceeds the engine's limits, or a read of results that are not there.
class EBRegExpError : public Error {
 public:
  using Error::Error;
};

// What the last call left behind for `Count` and `Strings`.
enum class RegExpKind { kNone, kMatch, kSplit };

class TBRegExp {
 public:
  TBRegExp();
  ~TBRegExp();
  TBRegExp(const TBRegExp&) = delete;
  TBRegExp& operator=(const TBRegExp&) = delete;

  // Leftmost match of "/expr/flags" (or "m/expr/flags") in `target`. Afterwards the captures and
  // the match position are readable; a failed match leaves no captures.
  bool Match(const std::string& pattern, const std::string& target);
  // Applies "s/expr/replacement/flags" to `text`; true when anything was replaced. Leaves nothing
  // readable.
  bool Subst(const std::string& pattern, std::string& text);
  // Perl's split of `target` at the matches of "/expr/flags". `limit` 0 drops trailing empty
  // pieces, a negative limit keeps them, a positive one makes at most that many pieces.
  std::vector<std::string> Split(const std::string& pattern, const std::string& target, int limit);

  // After a split, the number of pieces. After a match, the number of captures counted from the
  // whole match (index 0) up to the first empty or unset one.
  int Count() const;
  // After a match, capture i (0 the whole match, empty when the group took no part); readable only
  // while every capture before i is non-empty. After a split, piece i.
  std::string Strings(int i) const;
  // Byte positions of the whole match after a successful match; -1 otherwise.
  int MatchStart() const { return match_start_; }
  int MatchEnd() const { return match_end_; }
  RegExpKind LastKind() const { return last_kind_; }
  // Every capture of the last match, whole match first; nullopt for a group that took no part.
  // Empty after anything but a successful match.
  const std::vector<std::optional<std::string>>& Captures() const { return captures_; }

 private:
  class Engine;

  void Reset();

  std::unique_ptr<Engine> engine_;
  RegExpKind last_kind_ = RegExpKind::kNone;
  std::vector<std::optional<std::string>> captures_;
  std::vector<std::string> pieces_;
  int match_start_ = -1;
  int match_end_ = -1;
};

}  // namespace pelka::platform
