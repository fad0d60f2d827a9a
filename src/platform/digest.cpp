/*
 * Computes an unkeyed 32-byte BLAKE2b digest with libsodium, which is initialised once, and
 * renders a prefix of a digest as hexadecimal.
 */
#include "platform/digest.h"

#include <sodium.h>

namespace pelka::platform {

Digest DigestOf(std::string_view bytes) {
  // Picks the fastest implementation for this processor; safe to call again.
  static const bool ready = sodium_init() >= 0;
  (void)ready;
  Digest digest;
  // The output length is the array size, 32 bytes, and no key is passed (nullptr, 0).
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const uint8_t*>(bytes.data()),
                     bytes.size(), nullptr, 0);
  return digest;
}

std::string HexOf(const Digest& digest, size_t bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // The count is capped at the digest size, so bytes = 4 gives 8 digits and any value from 32 up
  // gives all 64.
  for (size_t i = 0; i < bytes && i < digest.size(); ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 15]);
  }
  return hex;
}

}  // namespace pelka::platform
