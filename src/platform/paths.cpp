/*
 * Windows-style path helpers that read CP932 correctly. Every scan steps through the text with
 * CharLength, so a backslash or capital letter counts only when it is a whole single-byte
 * character. Comparisons lower-case both sides and drop one trailing backslash first. ResolvePath
 * and RelativePath are built on ParentDir and SameOrInsideStripped, moving one folder up for each
 * "..".
 */
#include "platform/paths.h"

#include "platform/cp932.h"

namespace pelka::platform {
namespace {

constexpr std::string_view::size_type kNone = std::string_view::npos;

// Position of the last backslash that is a character of its own, or kNone.
size_t FindLastSeparator(std::string_view path) {
  size_t last = kNone;
  // Example: "a\ソ" (0x61 0x5C 0x83 0x5C) is visited at positions 0, 1 and 2, and the result is 1.
  // The final 0x5C is the trail byte of the character at 2.
  for (size_t pos = 0; pos < path.size(); pos += CharLength(path, pos)) {
    if (path[pos] == '\\' && CharLength(path, pos) == 1) last = pos;
  }
  return last;
}

// If `at` falls inside a double-byte character, the scan steps past it and stops one byte beyond,
// so the result is false.
bool IsCharBoundary(std::string_view text, size_t at) {
  size_t pos = 0;
  while (pos < at) {
    pos += CharLength(text, pos);
  }
  return pos == at;
}

bool HasDrivePrefix(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

// Stripped and lower-cased, the form in which paths are compared.
std::string ComparisonForm(std::string_view path) {
  return ToLowerAscii(StripTrailingBackslash(path));
}

// IsSameOrInside on stripped paths; the folder "\" strips to "" and holds every "\..." path.
bool SameOrInsideStripped(std::string_view path, std::string_view dir) {
  const std::string p = ToLowerAscii(path);
  const std::string d = ToLowerAscii(dir);
  if (p == d) return true;
  if (p.size() <= d.size() || p.compare(0, d.size(), d) != 0) return false;
  // Example: dir "\home" holds "\home\a" because p[5] is '\', but not "\homer". For dir "" (from
  // "\"), the test reads p[0], which must be '\'.
  return p[d.size()] == '\\' && IsCharBoundary(p, d.size());
}

}  // namespace

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (size_t pos = 0; pos < out.size(); pos += CharLength(out, pos)) {
    if (out[pos] >= 'A' && out[pos] <= 'Z' && CharLength(out, pos) == 1) out[pos] += 'a' - 'A';
  }
  return out;
}

std::vector<std::string> SplitPath(std::string_view path) {
  // Starts with one empty piece, so "" gives {""} and each backslash opens a new piece.
  std::vector<std::string> pieces(1);
  for (size_t pos = 0; pos < path.size();) {
    const size_t length = CharLength(path, pos);
    if (length == 1 && path[pos] == '\\') {
      pieces.emplace_back();
    } else {
      pieces.back().append(path.substr(pos, length));
    }
    pos += length;
  }
  return pieces;
}

std::string BaseNameNoExt(std::string_view path) {
  const size_t separator = FindLastSeparator(path);
  std::string_view name = path;
  // Example: "C:a.b.txt" has no separator, so the drive prefix is skipped and the result is "a.b".
  if (separator != kNone) {
    name = path.substr(separator + 1);
  } else if (HasDrivePrefix(path)) {
    name = path.substr(2);
  }
  // A dot is never part of a double-byte character, so the last byte 0x2E is the last dot.
  const size_t dot = name.rfind('.');
  return std::string(dot == kNone ? name : name.substr(0, dot));
}

bool IsAbsolutePath(std::string_view path) {
  if (path.empty()) return false;
  return path[0] == '\\' || (HasDrivePrefix(path) && path.size() >= 3 && path[2] == '\\');
}

std::string StripTrailingBackslash(std::string_view path) {
  const size_t separator = FindLastSeparator(path);
  // Only a backslash that is a character of its own is removed; "ソ" ends in byte 0x5C but keeps
  // it.
  if (separator != kNone && separator + 1 == path.size()) path.remove_suffix(1);
  return std::string(path);
}

std::string ParentDir(std::string_view path) {
  std::string stripped = StripTrailingBackslash(path);
  if (stripped.empty()) return stripped;
  const size_t separator = FindLastSeparator(stripped);
  // Example: for "C:\game" the separator is at 2, the resize gives "C:\", and the strip gives
  // "C:". For "\home" the result is "", and a path with no separator also gives "".
  stripped.resize(separator == kNone ? 0 : separator + 1);
  return StripTrailingBackslash(stripped);
}

std::string ResolvePath(std::string_view path, std::string_view base) {
  if (path.empty()) return "";
  if (IsAbsolutePath(path)) return std::string(path);
  if (base.empty()) return "";
  std::string result = StripTrailingBackslash(base);
  // Example: path "..\lib\k.pelka" with base "C:\game\stage" goes to "C:\game", then
  // "C:\game\lib", then "C:\game\lib\k.pelka".
  for (const std::string& piece : SplitPath(path)) {
    if (piece == "..") {
      result = ParentDir(result);
    } else if (piece != ".") {
      result += '\\';
      result += piece;
    }
  }
  return result;
}

std::string RelativePath(std::string_view path, std::string_view base) {
  if (path.empty()) return "";
  if (!IsAbsolutePath(path)) return std::string(path);
  const std::string target = StripTrailingBackslash(path);
  if (base.empty()) return target;
  std::string folder = StripTrailingBackslash(base);
  std::string result;
  // Example: target "C:\game\lib\k.pelka" and base "C:\game\stage\one" climb twice, to "C:\game",
  // giving "..\..\"; then "lib\k.pelka" is appended. A base on another drive climbs to "" and gets
  // the target back.
  while (!SameOrInsideStripped(target, folder)) {
    folder = ParentDir(folder);
    if (folder.empty()) return target;
    result += "..\\";
  }
  // When the target is the folder itself, only the "..\" steps (or nothing) are returned.
  if (target.size() > folder.size() + 1) result += target.substr(folder.size() + 1);
  return result;
}

bool StartsWithCI(std::string_view text, std::string_view prefix) {
  // The boundary test keeps a prefix that ends on a lead byte from matching half of a double-byte
  // character.
  if (prefix.size() > text.size() || !IsCharBoundary(text, prefix.size())) return false;
  return ToLowerAscii(text.substr(0, prefix.size())) == ToLowerAscii(prefix);
}

bool IsSameOrInside(std::string_view path, std::string_view dir) {
  // An empty dir contains only the empty path.
  if (dir.empty()) return path.empty();
  return SameOrInsideStripped(StripTrailingBackslash(path), StripTrailingBackslash(dir));
}

bool SamePath(std::string_view a, std::string_view b) {
  return ComparisonForm(a) == ComparisonForm(b);
}

}  // namespace pelka::platform
