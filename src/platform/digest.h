#pragma once
// Digests that resist forgery: two texts with one digest are out of anybody's reach, so a match
// means the same bytes. BLAKE2b of 256 bits, from libsodium.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelka::platform {

using Digest = std::array<uint8_t, 32>;

Digest DigestOf(std::string_view bytes);

// The digest's first `bytes` bytes as lower-case hexadecimal digits.
std::string HexOf(const Digest& digest, size_t bytes = sizeof(Digest));

}  // namespace pelka::platform
