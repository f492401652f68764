#include "shell/updater/minisign_verify.h"

#include <cstring>
#include <vector>

#include "lib/text/lines.h"
#include "lib/text/base64.h"
#include "shell/updater/update_manifest.h"

namespace vemo::shell {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::size_t kKeyIdBytes = 8;

struct SignatureFile {
  std::array<std::uint8_t, 2> algorithm;
  std::array<std::uint8_t, kKeyIdBytes> key_id;
  std::array<std::uint8_t, crypto_sign_BYTES> signature;
  std::string trusted_comment;
  std::array<std::uint8_t, crypto_sign_BYTES> global_signature;
};

struct PublicKeyFile {
  std::array<std::uint8_t, 2> algorithm;
  std::array<std::uint8_t, kKeyIdBytes> key_id;
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> key;
};

// Decodes one Base64 line of exactly the given length into consecutive fields.
bool decode_fixed(std::string_view line, std::size_t size, std::vector<std::uint8_t>& out) {
  auto decoded = decode_base64_strict(line);
  if (!decoded || decoded->size() != size) return false;
  out = std::move(*decoded);
  return true;
}

template <std::size_t N>
void take(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::array<std::uint8_t, N>& field) {
  std::memcpy(field.data(), bytes.data() + offset, N);
}

Result<SignatureFile> read_signature_file(std::string_view text) {
  const auto bad = [](std::string_view reason) { return fail("更新包签名格式不对：" + std::string(reason)); };
  const auto lines = lines_of(text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
    return bad("应为四行的 minisign 签名");
  }
  SignatureFile file;
  std::vector<std::uint8_t> bytes;
  if (!decode_fixed(lines[1], 2 + kKeyIdBytes + crypto_sign_BYTES, bytes)) return bad("签名行无法解码");
  take(bytes, 0, file.algorithm);
  take(bytes, 2, file.key_id);
  take(bytes, 2 + kKeyIdBytes, file.signature);
  file.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  if (!decode_fixed(lines[3], crypto_sign_BYTES, bytes)) return bad("全局签名行无法解码");
  take(bytes, 0, file.global_signature);
  return file;
}

Result<PublicKeyFile> read_public_key_file(std::string_view text) {
  const auto bad = [](std::string_view reason) { return fail("更新公钥格式不对：" + std::string(reason)); };
  const auto lines = lines_of(text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) return bad("应为两行的 minisign 公钥");
  PublicKeyFile file;
  std::vector<std::uint8_t> bytes;
  if (!decode_fixed(lines[1], 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES, bytes)) return bad("公钥行无法解码");
  take(bytes, 0, file.algorithm);
  take(bytes, 2, file.key_id);
  take(bytes, 2 + kKeyIdBytes, file.key);
  if (file.algorithm != std::array<std::uint8_t, 2>{'E', 'd'}) return bad("不是 Ed25519 公钥");
  return file;
}

Result<std::string> decode_text(std::string_view base64, std::string_view what) {
  auto bytes = decode_base64_strict(base64);
  if (!bytes) return fail(std::string(what) + "不是有效的 Base64：" + bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

PackageHasher::PackageHasher() {
  // libsodium picks its fastest BLAKE2b code here; safe to call more than once, and its portable code
  // serves if it fails.
  [[maybe_unused]] const int ready = sodium_init();
  crypto_generichash_init(&state_, nullptr, 0, std::tuple_size_v<FileDigest>);
}

void PackageHasher::update(std::span<const std::uint8_t> bytes) {
  crypto_generichash_update(&state_, bytes.data(), bytes.size());
}

FileDigest PackageHasher::finish() {
  FileDigest digest;
  crypto_generichash_final(&state_, digest.data(), digest.size());
  return digest;
}

Result<void> verify_minisign(const FileDigest& digest, std::string_view signature_file, std::string_view public_key_file,
                             std::string_view expected_trusted_comment) {
  if (sodium_init() < 0) return fail("无法初始化签名校验");
  auto key = read_public_key_file(public_key_file);
  if (!key) return key.failure();
  auto signature = read_signature_file(signature_file);
  if (!signature) return signature.failure();

  if (signature->algorithm == std::array<std::uint8_t, 2>{'E', 'd'}) {
    return fail("更新包签名使用了旧的签名方式（未预先哈希），已拒绝");
  }
  if (signature->algorithm != std::array<std::uint8_t, 2>{'E', 'D'}) return fail("更新包签名格式不对：未知的签名算法");
  if (signature->key_id != key->key_id) return fail("更新包不是用本程序的更新密钥签名的");
  if (crypto_sign_verify_detached(signature->signature.data(), digest.data(), digest.size(), key->key.data()) != 0) {
    return fail("更新包签名无效：安装包可能已被篡改");
  }

  // The global signature binds the trusted comment to this signature.
  std::vector<std::uint8_t> signed_comment(signature->signature.begin(), signature->signature.end());
  signed_comment.insert(signed_comment.end(), signature->trusted_comment.begin(), signature->trusted_comment.end());
  if (crypto_sign_verify_detached(signature->global_signature.data(), signed_comment.data(), signed_comment.size(),
                                  key->key.data()) != 0) {
    return fail("更新包签名的可信注释无效：签名可能已被改动");
  }
  if (signature->trusted_comment != expected_trusted_comment) {
    return fail("更新包签名不属于此版本：应为“" + std::string(expected_trusted_comment) + "”，实际为“" +
                signature->trusted_comment + "”");
  }
  return {};
}

std::string update_trusted_comment(std::string_view version) {
  return "vemo-desktop " + std::string(version) + " " + kUpdatePlatform;
}

Result<void> verify_update_package(const FileDigest& digest, std::string_view signature_base64,
                                   std::string_view public_key_base64, std::string_view version) {
  auto signature = decode_text(signature_base64, "更新包签名");
  if (!signature) return signature.failure();
  auto key = decode_text(public_key_base64, "更新公钥");
  if (!key) return key.failure();
  return verify_minisign(digest, *signature, *key, update_trusted_comment(version));
}

}  // namespace vemo::shell
