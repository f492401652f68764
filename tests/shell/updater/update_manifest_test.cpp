#include "shell/updater/update_manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace vemo::shell {
namespace {

constexpr char kValid[] = R"({"version": "0.1.3", "notes": "修复若干问题", "pub_date": "2026-12-01T08:00:00Z",
  "platforms": {"linux-x86_64": {"url": "https://store.example.cn/desktop/vemo-desktop-0.1.3",
                                 "signature": "dW50cnVzdGVk"}}})";

TEST(UpdateManifest, ReadsEveryField) {
  const auto manifest = read_manifest(kValid);
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest->version_text, "0.1.3");
  EXPECT_EQ(manifest->version.patch, 3u);
  EXPECT_EQ(manifest->notes, "修复若干问题");
  EXPECT_EQ(manifest->pub_date, "2026-12-01T08:00:00Z");
  const auto package = package_for_this_platform(*manifest);
  ASSERT_TRUE(package) << package.error();
  EXPECT_EQ(package->url, "https://store.example.cn/desktop/vemo-desktop-0.1.3");
  EXPECT_EQ(package->signature, "dW50cnVzdGVk");
}

TEST(UpdateManifest, NotesAndDateMayBeAbsentOrNull) {
  for (const char* text : {R"({"version": "0.1.3", "platforms": {}})",
                           R"({"version": "0.1.3", "notes": null, "pub_date": null, "platforms": {}})"}) {
    const auto manifest = read_manifest(text);
    ASSERT_TRUE(manifest) << text << ": " << manifest.error();
    EXPECT_FALSE(manifest->notes.has_value());
    EXPECT_FALSE(manifest->pub_date.has_value());
  }
}

struct BadManifest {
  const char* name;
  const char* text;
  const char* message_part;
};

void PrintTo(const BadManifest& c, std::ostream* os) { *os << c.name; }

class UnreadableManifest : public ::testing::TestWithParam<BadManifest> {};

TEST_P(UnreadableManifest, IsRefusedInChinese) {
  const auto manifest = read_manifest(GetParam().text);
  ASSERT_FALSE(manifest);
  EXPECT_TRUE(manifest.error().starts_with("更新清单格式不对：")) << manifest.error();
  EXPECT_NE(manifest.error().find(GetParam().message_part), std::string::npos) << manifest.error();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnreadableManifest,
    ::testing::Values(
        BadManifest{"not_json", "<html>404</html>", "JSON"},
        BadManifest{"empty", "", "JSON"},
        BadManifest{"array", R"([{"version": "0.1.3"}])", "对象"},
        BadManifest{"version_missing", R"({"platforms": {}})", "version"},
        BadManifest{"version_number", R"({"version": 13, "platforms": {}})", "version"},
        BadManifest{"version_with_v", R"({"version": "v0.1.3", "platforms": {}})", "v0.1.3"},
        BadManifest{"version_two_parts", R"({"version": "0.2", "platforms": {}})", "0.2"},
        BadManifest{"notes_array", R"({"version": "0.1.3", "notes": ["a"], "platforms": {}})", "notes"},
        BadManifest{"date_number", R"({"version": "0.1.3", "pub_date": 20261201, "platforms": {}})", "pub_date"},
        BadManifest{"platforms_missing", R"({"version": "0.1.3"})", "platforms"},
        BadManifest{"platforms_list", R"({"version": "0.1.3", "platforms": []})", "platforms"}),
    [](const auto& info) { return std::string(info.param.name); });

class UnusablePackage : public ::testing::TestWithParam<BadManifest> {};

TEST_P(UnusablePackage, IsRefusedInChinese) {
  const auto manifest = read_manifest(GetParam().text);
  ASSERT_TRUE(manifest) << manifest.error();
  const auto package = package_for_this_platform(*manifest);
  ASSERT_FALSE(package);
  EXPECT_NE(package.error().find(GetParam().message_part), std::string::npos) << package.error();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnusablePackage,
    ::testing::Values(
        BadManifest{"other_platform_only",
                    R"({"version": "0.1.3", "platforms": {"windows-x86_64": {"url": "https://a/b", "signature": "c"}}})",
                    "没有提供本平台（linux-x86_64）的安装包"},
        BadManifest{"no_platforms", R"({"version": "0.1.3", "platforms": {}})", "linux-x86_64"},
        BadManifest{"entry_text", R"({"version": "0.1.3", "platforms": {"linux-x86_64": "https://a/b"}})",
                    "更新清单格式不对"},
        BadManifest{"url_missing", R"({"version": "0.1.3", "platforms": {"linux-x86_64": {"signature": "c"}}})", "url"},
        BadManifest{"url_number",
                    R"({"version": "0.1.3", "platforms": {"linux-x86_64": {"url": 1, "signature": "c"}}})", "url"},
        BadManifest{"url_file_scheme",
                    R"({"version": "0.1.3", "platforms": {"linux-x86_64": {"url": "file:///tmp/x", "signature": "c"}}})",
                    "http 或 https"},
        BadManifest{"signature_missing", R"({"version": "0.1.3", "platforms": {"linux-x86_64": {"url": "https://a/b"}}})",
                    "signature"},
        BadManifest{"signature_empty",
                    R"({"version": "0.1.3", "platforms": {"linux-x86_64": {"url": "https://a/b", "signature": ""}}})",
                    "signature"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vemo::shell
