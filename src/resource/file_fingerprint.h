#pragma once
// The file fingerprint: a 32-bit number computed from the contents of every distinct file that a
// subtree of resources refers to. The kernel's is the kernel identification number; the project's
// identifies the game. Both are drawn from the script random generator, which they leave in the
// state of their last draw.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelka::resource {

class ResourceWorld;
class TResource;

// The non-empty `src` of every resource of the subtree, in pre-order, each path once (letter case
// ignored).
std::vector<std::string> CollectSourceFiles(TResource& subtree);

// The fingerprint of one file's bytes: for each byte b[i] the generator is seeded with b[i] × i,
// drawn once, asked for k below 3, and its next k + 1 draws are added up (wrapping).
uint32_t FileFingerprint(std::string_view bytes);

// The sum (wrapping) of the fingerprints of the subtree's files; a missing file counts 0. Writes
// "hashCode .." + path to the console for each file read. `files`, when given, receives the
// collected files (CollectSourceFiles).
uint32_t SubtreeFingerprint(ResourceWorld& world, TResource& subtree,
                            std::vector<std::string>* files = nullptr);

// The number shown for a fingerprint: seeded with it, the fifth draw.
uint32_t DisplayedNumber(uint32_t fingerprint);

}  // namespace pelka::resource
