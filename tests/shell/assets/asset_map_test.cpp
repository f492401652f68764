#include "shell/assets/asset_map.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vemo {
namespace {

constexpr char kPolicy[] = "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'";

// An in-memory map built the way the generator builds the real one: brotli blobs sorted by key.
class TestMap {
 public:
  explicit TestMap(const std::map<std::string, std::string>& files, std::vector<std::string_view> hashes = {})
      : hashes_(std::move(hashes)) {
    for (const auto& [key, content] : files) {
      std::string packed(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
      std::size_t size = packed.size();
      EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                                        reinterpret_cast<const uint8_t*>(content.data()), &size,
                                        reinterpret_cast<uint8_t*>(packed.data())));
      packed.resize(size);
      blobs_.push_back(packed);
      keys_.push_back(key);
      files_.push_back({keys_.back(), reinterpret_cast<const unsigned char*>(blobs_.back().data()), size, content.size()});
    }
  }
  AssetMap map() const { return AssetMap{files_, hashes_}; }

 private:
  std::deque<std::string> keys_;
  std::deque<std::string> blobs_;
  std::vector<EmbeddedFile> files_;
  std::vector<std::string_view> hashes_;
};

const std::map<std::string, std::string> kSite = {
    {"/index.html", "<!doctype html><h1>维墨</h1>"},
    {"/assets/app-1.js", "console.log(1)"},
    {"/assets/index-2.css", "body{}"},
    {"/fonts/宋体.woff2", std::string("wOF2\0\x01\x02", 7)},
    {"/sub.html", "<p>sub</p>"},
    {"/sub/index.html", "<p>sub index</p>"},
    {"/docs/index.html", "<p>docs</p>"},
};

struct LookupCase {
  const char* label;
  const char* path;
  const char* served_key;
  const char* media_type;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class AssetLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(AssetLookup, ServesTheEntryWithItsTypeAndPolicyOnHtmlOnly) {
  const LookupCase& c = GetParam();
  const TestMap site(kSite, {"'sha256-AAA='", "'sha256-BBB='"});
  const auto served = serve_asset(site.map(), c.path, kPolicy);
  ASSERT_TRUE(served.ok()) << served.error();
  EXPECT_EQ(served->key, c.served_key);
  EXPECT_EQ(served->body, kSite.at(c.served_key));
  EXPECT_EQ(served->media_type, c.media_type);

  std::map<std::string, std::string> headers(served->headers.begin(), served->headers.end());
  EXPECT_EQ(headers["Content-Type"], c.media_type);
  const bool html = std::string_view(c.served_key).ends_with(".html");
  ASSERT_EQ(headers.count("Content-Security-Policy"), html ? 1u : 0u);
  if (html) {
    EXPECT_EQ(headers["Content-Security-Policy"],
              "default-src 'self'; script-src 'self' 'sha256-AAA=' 'sha256-BBB='; style-src 'self' 'unsafe-inline'");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AssetLookup,
    ::testing::Values(
        LookupCase{"empty", "", "/index.html", "text/html; charset=utf-8"},
        LookupCase{"root", "/", "/index.html", "text/html; charset=utf-8"},
        LookupCase{"page", "/index.html", "/index.html", "text/html; charset=utf-8"},
        LookupCase{"script", "/assets/app-1.js", "/assets/app-1.js", "text/javascript; charset=utf-8"},
        LookupCase{"style", "/assets/index-2.css", "/assets/index-2.css", "text/css; charset=utf-8"},
        LookupCase{"percent_encoded_letters", "/assets/%61pp-1.%6As", "/assets/app-1.js", "text/javascript; charset=utf-8"},
        LookupCase{"percent_encoded_chinese", "/fonts/%E5%AE%8B%E4%BD%93.woff2", "/fonts/宋体.woff2", "font/woff2"},
        LookupCase{"missing_script_falls_back_to_page", "/assets/index-gone.js", "/index.html", "text/html; charset=utf-8"},
        LookupCase{"html_suffix_before_folder_index", "/sub", "/sub.html", "text/html; charset=utf-8"},
        LookupCase{"folder_index", "/docs", "/docs/index.html", "text/html; charset=utf-8"},
        LookupCase{"query_free_unknown_view", "/cases/42", "/index.html", "text/html; charset=utf-8"},
        LookupCase{"invalid_utf8_is_replaced_not_matched", "/fonts/%E5%AE.woff2", "/index.html", "text/html; charset=utf-8"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AssetFallbacks, FolderIndexIsTriedOnlyWithoutHtmlSibling) {
  using Files = std::map<std::string, std::string>;
  const TestMap with_both(Files{{"/sub.html", "a"}, {"/sub/index.html", "b"}, {"/index.html", "c"}});
  const TestMap folder_only(Files{{"/sub/index.html", "b"}, {"/index.html", "c"}});
  const TestMap page_only(Files{{"/index.html", "c"}});
  EXPECT_EQ(serve_asset(with_both.map(), "/sub", kPolicy)->body, "a");
  EXPECT_EQ(serve_asset(folder_only.map(), "/sub", kPolicy)->body, "b");
  EXPECT_EQ(serve_asset(page_only.map(), "/sub", kPolicy)->body, "c");
}

TEST(AssetFallbacks, NothingToServeIsAssetNotFound) {
  using Files = std::map<std::string, std::string>;
  const TestMap empty(Files{});
  const TestMap no_page(Files{{"/assets/app.js", "x"}});
  for (const auto* map : {&empty, &no_page}) {
    for (const char* path : {"", "/", "/index.html", "/assets/other.js"}) {
      const auto served = serve_asset(map->map(), path, kPolicy);
      ASSERT_FALSE(served.ok()) << path;
      EXPECT_EQ(served.error(), "asset not found");
    }
  }
}

TEST(AssetLookupTable, FindsOnlyExactKeys) {
  const TestMap site(kSite);
  const AssetMap map = site.map();
  for (const auto& [key, content] : kSite) {
    const EmbeddedFile* file = find_asset(map, key);
    ASSERT_NE(file, nullptr) << key;
    EXPECT_EQ(file->key, key);
  }
  for (const char* key : {"", "/", "index.html", "/INDEX.HTML", "/index.htm", "/index.html/", "/assets/app-1.js "}) {
    EXPECT_EQ(find_asset(map, key), nullptr) << key;
  }
}

TEST(AssetPolicy, HashesGoIntoScriptSrcWhereverItStands) {
  const std::vector<std::string_view> hashes = {"'sha256-X='"};
  EXPECT_EQ(policy_with_script_hashes("script-src 'self'", hashes), "script-src 'self' 'sha256-X='");
  EXPECT_EQ(policy_with_script_hashes("default-src 'self'; script-src 'self'; img-src data:", hashes),
            "default-src 'self'; script-src 'self' 'sha256-X='; img-src data:");
  // script-src-elem is another directive, not ours
  EXPECT_EQ(policy_with_script_hashes("script-src-elem 'self'; script-src 'self'", hashes),
            "script-src-elem 'self'; script-src 'self' 'sha256-X='");
  EXPECT_EQ(policy_with_script_hashes("default-src 'self'; script-src 'self'", {}), "default-src 'self'; script-src 'self'");
}

}  // namespace
}  // namespace vemo
