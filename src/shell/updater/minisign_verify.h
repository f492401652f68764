#pragma once
// Checks an update package against a minisign signature with libsodium. Only prehashed signatures
// (algorithm "ED": Ed25519 over the BLAKE2b-512 of the file) are accepted, so a package is hashed as
// it arrives and never has to be held whole.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <sodium.h>

#include "lib/result.h"

namespace vemo::shell {

using FileDigest = std::array<std::uint8_t, 64>;

// BLAKE2b-512 of a file fed in pieces.
class PackageHasher {
 public:
  PackageHasher();
  void update(std::span<const std::uint8_t> bytes);
  FileDigest finish();

 private:
  crypto_generichash_state state_;
};

// signature_file and public_key_file are the texts of the .minisig and .pub files. Succeeds only when
// the signature is by that key, covers the digest, and its trusted comment is exactly the one expected.
Result<void> verify_minisign(const FileDigest& digest, std::string_view signature_file, std::string_view public_key_file,
                             std::string_view expected_trusted_comment);

// The trusted comment a package of this version must carry, so that an old signed package cannot be
// offered as a newer one: "vemo-desktop <version> linux-x86_64".
std::string update_trusted_comment(std::string_view version);

// The manifest's form: the signature and key files as Base64 texts.
Result<void> verify_update_package(const FileDigest& digest, std::string_view signature_base64,
                                   std::string_view public_key_base64, std::string_view version);

}  // namespace vemo::shell
