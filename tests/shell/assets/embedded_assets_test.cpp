// The map compiled into this build against the folder it was made from, with the script hashes
// recomputed by an independent tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "shell/assets/app_config.h"
#include "shell/assets/asset_map.h"
#include "vemo_deploy.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  EXPECT_EQ(pclose(pipe), 0) << command;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::string quoted(const fs::path& path) {
  std::string out = "'";
  for (char c : path.string()) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::map<std::string, fs::path> files_of_build() {
  std::map<std::string, fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(VEMO_EMBEDDED_DIR)) {
    if (item.is_regular_file()) files["/" + fs::relative(item.path(), VEMO_EMBEDDED_DIR).generic_string()] = item.path();
  }
  return files;
}

TEST(EmbeddedAssets, EveryFileOfTheFolderIsServedUnchanged) {
  const auto files = files_of_build();
  const AssetMap& map = embedded_assets();
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(map.files.size(), files.size());
  for (const auto& [key, path] : files) {
    const auto served = serve_asset(map, key, "script-src 'self'");
    ASSERT_TRUE(served.ok()) << key;
    EXPECT_EQ(served->key, key);
    EXPECT_TRUE(served->body == read_file(path)) << key;
  }
}

TEST(EmbeddedAssets, ScriptHashesMatchOpensslOverTheBuildsScripts) {
  std::set<std::string> expected;
  for (const auto& [key, path] : files_of_build()) {
    if (key.starts_with("/assets/") && (key.ends_with(".js") || key.ends_with(".mjs"))) {
      expected.insert("'sha256-" + run("openssl dgst -sha256 -binary " + quoted(path) + " | base64 -w0") + "'");
    }
  }
  const AssetMap& map = embedded_assets();
  const std::set<std::string> actual(map.script_hashes.begin(), map.script_hashes.end());
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(map.script_hashes.size(), expected.size());

  // The page is served with exactly these hashes after 'self'.
  const std::string policy = shell::content_security_policy(deploy::VEMO_API_ORIGIN, deploy::VEMO_OBJECT_STORE_ORIGIN);
  const auto page = serve_asset(map, "/index.html", policy);
  ASSERT_TRUE(page.ok());
  std::string header;
  for (const auto& [name, value] : page->headers) {
    if (name == "Content-Security-Policy") header = value;
  }
  std::string script_src = "script-src 'self'";
  for (const auto hash : map.script_hashes) script_src += " " + std::string(hash);
  EXPECT_NE(header.find(script_src + ";"), std::string::npos) << header;
  EXPECT_EQ(header, policy_with_script_hashes(policy, map.script_hashes));
}

// The harness page exists only in the test build's web build; the shipped program answers its address
// with the client's start page.
TEST(EmbeddedAssets, TheShippedMapCarriesNoTestHarness) {
  const AssetMap& map = embedded_assets();
  EXPECT_EQ(find_asset(map, "/shell-harness.html"), nullptr);
  const auto served = serve_asset(map, "/shell-harness.html", "script-src 'self'");
  ASSERT_TRUE(served.ok());
  EXPECT_EQ(served->key, "/index.html");
}

// Only the test build's bundle reads the test origin the test program gives the page: in the shipped
// bundle that branch is gone, so no page can aim the shipped client elsewhere.
TEST(EmbeddedAssets, TheShippedScriptsNeverReadTheTestOrigin) {
  const AssetMap& map = embedded_assets();
  std::size_t scripts = 0;
  for (const auto& file : map.files) {
    const std::string key(file.key);
    if (!key.ends_with(".js")) continue;
    ++scripts;
    const auto served = serve_asset(map, key, "script-src 'self'");
    ASSERT_TRUE(served.ok()) << key;
    EXPECT_EQ(served->body.find("__VEMO_E2E_API_ORIGIN__"), std::string::npos) << key;
  }
  EXPECT_GT(scripts, 0u);
}

}  // namespace
}  // namespace vemo
