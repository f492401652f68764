#include "shell/updater/minisign_verify.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/text/base64.h"
#include "support/minisign_fixture.h"
#include "support/temp_env.h"

namespace vemo::shell {
namespace {

using testing::MinisignKey;
using testing::TempDir;
using testing::write_file;

std::string base64_of(const std::string& text) {
  return encode_base64(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string unbase64(const std::string& text) {
  auto bytes = decode_base64_strict(text);
  if (!bytes) throw std::runtime_error(bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

FileDigest digest_of(const std::string& bytes) {
  PackageHasher hasher;
  hasher.update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return hasher.finish();
}

std::vector<std::string> lines(const std::string& text) { return testing::split_text(text, '\n'); }

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) out += part + "\n";
  return out;
}

// Byte offset of the key id in the decoded signature and key lines (after the two algorithm bytes).
constexpr std::size_t kKeyIdOffset = 2;

// Puts the key id of `from` (a signature or key file text) into line 1 of `into`.
std::string with_key_id_of(const std::string& into, const std::string& from) {
  auto target = lines(into);
  const std::string source_line = unbase64(lines(from)[1]);
  std::string decoded = unbase64(target[1]);
  decoded.replace(kKeyIdOffset, 8, source_line.substr(kKeyIdOffset, 8));
  target[1] = base64_of(decoded);
  return join(target);
}

class MinisignVerify : public ::testing::Test {
 protected:
  void SetUp() override {
    package_ = std::string("\x7f" "ELF") + std::string(4096, '\0');
    for (std::size_t i = 4; i < package_.size(); ++i) package_[i] = static_cast<char>(i * 31 % 251);
    write_file(dir_ / "package", package_);
  }
  std::string sign(const MinisignKey& key, const std::string& comment, bool legacy = false) {
    return key.sign(dir_ / "package", comment, legacy);
  }
  Result<void> verify(const std::string& package, const std::string& signature, const std::string& key) {
    return verify_update_package(digest_of(package), base64_of(signature), base64_of(key), "0.1.3");
  }

  TempDir dir_;
  MinisignKey key_{dir_ / "ours"};
  std::string package_;
};

TEST_F(MinisignVerify, AcceptsThePackageSignedForItsVersion) {
  const auto result = verify(package_, sign(key_, "vemo-desktop 0.1.3 linux-x86_64"), key_.public_file());
  EXPECT_TRUE(result) << result.error();
}

TEST_F(MinisignVerify, DigestFedInPiecesEqualsTheWholeFile) {
  PackageHasher hasher;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(package_.data());
  hasher.update(std::span(bytes, 1));
  hasher.update(std::span(bytes + 1, 0));
  hasher.update(std::span(bytes + 1, package_.size() - 1));
  EXPECT_EQ(hasher.finish(), digest_of(package_));
}

// One refusal per way a package or its signature can be wrong; each names its cause in Chinese.
struct Refusal {
  const char* name;
  std::function<std::string(std::string& package, std::string& key)> signature;
  const char* message_part;
};

TEST_F(MinisignVerify, RefusesEveryTamperedOrForeignSignature) {
  const std::string good_comment = "vemo-desktop 0.1.3 linux-x86_64";
  const std::vector<Refusal> cases = {
      {"one_byte_of_the_package_flipped",
       [&](std::string& package, std::string&) {
         package[package.size() / 2] ^= 0x01;
         return sign(key_, good_comment);
       },
       "签名无效"},
      {"signed_by_another_key",
       [&](std::string&, std::string&) {
         MinisignKey other(dir_ / "other");
         return sign(other, good_comment);
       },
       "不是用本程序的更新密钥签名的"},
      {"another_key_wearing_our_key_id",
       [&](std::string&, std::string&) {
         MinisignKey other(dir_ / "impostor");
         return with_key_id_of(sign(other, good_comment), key_.public_file());
       },
       "签名无效"},
      {"trusted_comment_edited_after_signing",
       [&](std::string&, std::string&) {
         auto parts = lines(sign(key_, "vemo-desktop 0.1.1 linux-x86_64"));
         parts[2] = "trusted comment: " + good_comment;
         return join(parts);
       },
       "可信注释无效"},
      {"signed_for_an_older_version",
       [&](std::string&, std::string&) { return sign(key_, "vemo-desktop 0.1.1 linux-x86_64"); },
       "不属于此版本"},
      {"signed_for_another_platform",
       [&](std::string&, std::string&) {
         return sign(key_, "vemo-desktop 0.1.3 windows-x86_64");
       },
       "不属于此版本"},
      {"comment_with_a_trailing_blank",
       [&](std::string&, std::string&) { return sign(key_, good_comment + " "); },
       "不属于此版本"},
      {"legacy_signature_without_prehash",
       [&](std::string&, std::string&) { return sign(key_, good_comment, true); },
       "旧的签名方式"},
      {"signature_line_not_base64",
       [&](std::string&, std::string&) {
         auto parts = lines(sign(key_, good_comment));
         parts[1][5] = '*';
         return join(parts);
       },
       "更新包签名格式不对"},
      {"global_signature_cut_short",
       [&](std::string&, std::string&) {
         auto parts = lines(sign(key_, good_comment));
         parts[3] = parts[3].substr(0, 40);
         return join(parts);
       },
       "更新包签名格式不对"},
      {"trusted_comment_line_missing",
       [&](std::string&, std::string&) {
         auto parts = lines(sign(key_, good_comment));
         parts.erase(parts.begin() + 2);
         return join(parts);
       },
       "更新包签名格式不对"},
      {"public_key_line_damaged",
       [&](std::string&, std::string& key) {
         auto parts = lines(key);
         parts[1] = parts[1].substr(0, 20);
         key = join(parts);
         return sign(key_, good_comment);
       },
       "更新公钥格式不对"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string package = package_;
    std::string key = key_.public_file();
    const std::string signature = c.signature(package, key);
    const auto result = verify(package, signature, key);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find(c.message_part), std::string::npos) << result.error();
  }
}

TEST_F(MinisignVerify, RefusesOuterTextsThatAreNotBase64) {
  const std::string signature = sign(key_, "vemo-desktop 0.1.3 linux-x86_64");
  const FileDigest digest = digest_of(package_);
  const std::string key = base64_of(key_.public_file());

  auto result = verify_update_package(digest, "not base64!", key, "0.1.3");
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("更新包签名不是有效的 Base64")) << result.error();

  result = verify_update_package(digest, base64_of(signature) + "\n", key, "0.1.3");
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("更新包签名不是有效的 Base64")) << result.error();

  result = verify_update_package(digest, base64_of(signature), key.substr(1), "0.1.3");
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("更新公钥不是有效的 Base64")) << result.error();
}

TEST(UpdateTrustedComment, NamesProductVersionAndPlatform) {
  EXPECT_EQ(update_trusted_comment("0.2.0-beta.1"), "vemo-desktop 0.2.0-beta.1 linux-x86_64");
}

}  // namespace
}  // namespace vemo::shell
