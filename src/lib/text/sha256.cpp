#include "lib/text/sha256.h"

#include <sodium.h>

#include <array>

namespace vemo {

std::string sha256_hex(std::string_view bytes) {
  static const bool kSodiumReady = sodium_init() >= 0;
  (void)kSodiumReady;
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (unsigned char b : digest) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
  return out;
}

}  // namespace vemo
