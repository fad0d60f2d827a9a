#pragma once
// Windows-style paths, as the system uses them everywhere: backslash separators, comparison
// without regard to the letter case of ASCII letters, and a single trailing backslash ignored.
// A POSIX absolute path /home/a is written \home\a. Paths are CP932: a double-byte character is
// read as one unit, so its trail byte is never a separator (0x5C in "ソ", 0x83 0x5C) and never
// changes letter case (0x41 in "ア", 0x83 0x41).
#include <string>
#include <string_view>
#include <vector>

namespace pelka::platform {

// The text with the ASCII letters of its single-byte characters lower-cased.
std::string ToLowerAscii(std::string_view text);

// The pieces between backslashes; "a\\b\" gives "a", "", "b", "". An empty path gives one piece.
std::vector<std::string> SplitPath(std::string_view path);

// The file name part (after the last backslash, or after "X:") without its last extension.
std::string BaseNameNoExt(std::string_view path);

// "X:\..." (drive letter) or "\..." (which covers \\server and POSIX roots). "C:name" is relative.
bool IsAbsolutePath(std::string_view path);

// Removes one trailing backslash; an empty path stays empty.
std::string StripTrailingBackslash(std::string_view path);

// The path without its last component and without trailing backslash: "C:\game\stage" gives
// "C:\game", "C:\game" gives "C:", "\home" gives "".
std::string ParentDir(std::string_view path);

// `path` taken relative to `base`, with "." and ".." pieces applied. An absolute path is returned
// unchanged; an empty path, or a relative one with an empty base, gives "".
std::string ResolvePath(std::string_view path, std::string_view base);

// `path` written relative to `base` ("..\..\lib\k.pelka"); a relative path is returned unchanged,
// and so is (without trailing backslash) a path that shares no folder with `base`, or any path
// when `base` is empty.
std::string RelativePath(std::string_view path, std::string_view base);

// `text` begins with `prefix`, letter case ignored, and the prefix ends between two characters.
bool StartsWithCI(std::string_view text, std::string_view prefix);

// `path` is `dir` or lies inside it. An empty `dir` contains nothing; "\" holds every "\..." path.
bool IsSameOrInside(std::string_view path, std::string_view dir);

// The two paths name the same file: letter case and a trailing backslash ignored.
bool SamePath(std::string_view a, std::string_view b);

}  // namespace pelka::platform
