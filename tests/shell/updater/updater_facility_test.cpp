#include <libsoup/soup.h>
#include <sodium.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lib/text/base64.h"
#include "shell/glib_handle.h"
#include "shell/net_test_support.h"
#include "shell/updater/body_fetch.h"
#include "shell/updater/updater_facility.h"
#include "support/minisign_fixture.h"
#include "support/temp_env.h"

namespace vemo::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::MinisignKey;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using testing_support::LoopbackServer;
using testing_support::PendingReply;
using testing_support::run_until;
using testing_support::start;

// A download of the test program itself may take a while on a loaded machine.
constexpr std::chrono::seconds kReplyDeadline{60};

std::string base64_of(const std::string& text) {
  return encode_base64(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string sha256_of(const std::string& bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return std::string(digest.begin(), digest.end());
}

// What the local server answers on one path.
struct Route {
  unsigned status = 200;
  std::string body;
  bool chunked = false;  // no Content-Length: the body arrives in pieces
  bool held = false;     // the answer waits until release()
};

// Answers each path from its route; any other path is 404.
class TestServer {
 public:
  TestServer() {
    server_.on(nullptr, [this](SoupServerMessage* message, const std::string& path) { serve(message, path); });
  }
  ~TestServer() { release(); }

  std::string url(const std::string& path) const { return server_.url(path); }
  void route(const std::string& path, Route route) { routes_[path] = std::move(route); }
  // Lets every held answer go.
  void release() {
    for (SoupServerMessage* message : held_) {
      soup_server_message_unpause(message);
      g_object_unref(message);
    }
    held_.clear();
  }
  std::size_t held_count() const { return held_.size(); }

 private:
  void serve(SoupServerMessage* message, const std::string& path) {
    const auto it = routes_.find(path);
    if (it == routes_.end()) {
      soup_server_message_set_status(message, 404, nullptr);
      return;
    }
    const Route& route = it->second;
    soup_server_message_set_status(message, route.status, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    SoupMessageBody* body = soup_server_message_get_response_body(message);
    if (route.chunked) {
      soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
      for (std::size_t at = 0; at < route.body.size(); at += 10'000) {
        const std::string piece = route.body.substr(at, 10'000);
        soup_message_body_append(body, SOUP_MEMORY_COPY, piece.data(), piece.size());
      }
      soup_message_body_complete(body);
    } else {
      soup_message_body_append(body, SOUP_MEMORY_COPY, route.body.data(), route.body.size());
    }
    if (route.held) {
      soup_server_message_pause(message);
      held_.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
    }
  }

  std::map<std::string, Route> routes_;
  std::vector<SoupServerMessage*> held_;
  LoopbackServer server_;  // declared last: stops serving before the routes go
};

SoupSession* client_session() {
  static SoupSession* session = soup_session_new();
  return session;
}

struct Push {
  std::string channel;
  json payload;
};

// Runs the default main loop until the facility answers (or a generous deadline passes).
std::optional<Reply> call(LentFacility& facility, std::string_view operation, const json& args) {
  const PendingReply pending = start(facility, operation, args);
  if (!run_until([&] { return pending.arrived(); }, kReplyDeadline)) return std::nullopt;
  return pending.get();
}

std::string error_of(const std::optional<Reply>& reply) {
  if (!reply) return "(no answer)";
  return reply->ok ? "(success: " + reply->value.dump() + ")" : reply->error;
}

std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
  return json{{"version", version},
              {"notes", "修复了若干问题"},
              {"pub_date", "2026-12-01T08:00:00Z"},
              {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}}
      .dump();
}

class UpdaterFacilityTest : public ::testing::Test {
 public:  // the case tables arrange the fixture from outside
  void SetUp() override {
    running_binary_ = read_file("/usr/bin/true");
    write_file(executable_, running_binary_);
    fs::permissions(executable_, fs::perms(0755), fs::perm_options::replace);
    package_ = read_file("/proc/self/exe");
    write_file(dir_ / "packages" / "vemo-desktop", package_);
  }

  std::unique_ptr<LentFacility> facility(const MinisignKey* trusted = nullptr) {
    AppContext context;
    context.version_text = "0.1.2";
    context.updater_endpoint = server_.url("/desktop/latest.json");
    context.updater_pubkey = base64_of((trusted ? *trusted : key_).public_file());
    ProcessInfo process{executable_.string(), {}};
    return make_updater_facility(context, process, [this](const std::string& channel, const json& payload) {
      pushes_.push_back({channel, payload});
    });
  }

  // Serves a manifest offering the package at /package, signed with the given comment.
  void offer(const std::string& version, const std::string& package, const std::string& comment, Route route = {}) {
    write_file(dir_ / "packages" / "offered", package);
    const std::string signature = key_.sign(dir_ / "packages" / "offered", comment);
    route.body = package;
    server_.route("/package", route);
    server_.route("/desktop/latest.json", Route{200, manifest(version, server_.url("/package"), base64_of(signature))});
  }

  std::vector<std::string> files_beside_binary() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(executable_.parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  MinisignKey key_{dir_ / "key"};
  fs::path executable_ = dir_ / "app" / "vemo-desktop";
  std::string running_binary_;
  std::string package_;
  TestServer server_;
  std::vector<Push> pushes_;
};

// ---- check

struct CheckCase {
  const char* name;
  std::string manifest_text;
  unsigned status;
  std::optional<std::string> offered_version;  // nullopt: up to date (null), unless error_part is set
  const char* error_part;
};


TEST_F(UpdaterFacilityTest, CheckComparesTheManifestWithTheRunningVersion) {
  const std::string url = "http://127.0.0.1:1/package";
  const std::vector<CheckCase> cases = {
      {"newer_patch", manifest("0.1.3", url, "c2ln"), 200, "0.1.3", nullptr},
      {"newer_by_number_not_text", manifest("0.1.10", url, "c2ln"), 200, "0.1.10", nullptr},
      {"newer_prerelease", manifest("0.2.0-beta.1", url, "c2ln"), 200, "0.2.0-beta.1", nullptr},
      {"same", manifest("0.1.2", url, "c2ln"), 200, std::nullopt, nullptr},
      {"same_without_any_package", R"({"version": "0.1.2", "platforms": {}})", 200, std::nullopt, nullptr},
      {"same_with_build_metadata", manifest("0.1.2+build.9", url, "c2ln"), 200, std::nullopt, nullptr},
      {"prerelease_of_the_running_version", manifest("0.1.2-rc.1", url, "c2ln"), 200, std::nullopt, nullptr},
      {"older", manifest("0.1.1", url, "c2ln"), 200, std::nullopt, nullptr},
      {"newer_for_other_platforms_only",
       R"({"version": "0.1.3", "platforms": {"windows-x86_64": {"url": "https://a/b", "signature": "c2ln"}}})", 200,
       std::nullopt, "没有提供本平台（linux-x86_64）的安装包"},
      {"malformed", "{\"version\": \"0.1.3\"", 200, std::nullopt, "更新清单格式不对"},
      {"v_prefixed_version", manifest("v0.1.3", url, "c2ln"), 200, std::nullopt, "更新清单格式不对"},
      {"not_found", "no such file", 404, std::nullopt, "检查更新失败（HTTP 404）"},
      {"server_error", "", 503, std::nullopt, "检查更新失败（HTTP 503）"},
  };
  auto updater = facility();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("/desktop/latest.json", Route{c.status, c.manifest_text});
    const auto reply = call(*updater, "check", {{"timeoutMs", 15000}});
    ASSERT_TRUE(reply);
    if (c.error_part) {
      ASSERT_FALSE(reply->ok);
      EXPECT_NE(reply->error.find(c.error_part), std::string::npos) << reply->error;
    } else if (c.offered_version) {
      ASSERT_TRUE(reply->ok) << reply->error;
      EXPECT_EQ(reply->value, (nlohmann::ordered_json{{"version", *c.offered_version},
                                                      {"notes", "修复了若干问题"},
                                                      {"date", "2026-12-01T08:00:00Z"}}));
    } else {
      ASSERT_TRUE(reply->ok) << reply->error;
      EXPECT_TRUE(reply->value.is_null()) << reply->value.dump();
    }
  }
  EXPECT_TRUE(pushes_.empty());
}

TEST_F(UpdaterFacilityTest, CheckOfAStalledServerEndsAfterItsTimeLimit) {
  server_.route("/desktop/latest.json", Route{200, manifest("0.1.3", server_.url("/package"), "c2ln"), false, true});
  auto updater = facility();
  const auto reply = call(*updater, "check", {{"timeoutMs", 300}});
  ASSERT_TRUE(reply);
  EXPECT_EQ(error_of(reply), "检查更新超时");
}

TEST_F(UpdaterFacilityTest, CheckOfAnUnreachableServerFailsInChinese) {
  AppContext context;
  context.version_text = "0.1.2";
  context.updater_endpoint = "http://127.0.0.1:1/desktop/latest.json";
  context.updater_pubkey = base64_of(key_.public_file());
  auto updater = make_updater_facility(context, ProcessInfo{executable_.string(), {}}, [](auto&, auto&) {});
  const auto reply = call(*updater, "check", {{"timeoutMs", 15000}});
  EXPECT_TRUE(error_of(reply).starts_with("检查更新失败：")) << error_of(reply);
}

TEST_F(UpdaterFacilityTest, CheckNeedsAPositiveWholeTimeLimit) {
  auto updater = facility();
  for (const json& args : {json::object(), json{{"timeoutMs", 0}}, json{{"timeoutMs", -5}}, json{{"timeoutMs", "15000"}},
                           json{{"timeoutMs", 1.5}}, json{{"timeoutMs", nullptr}}}) {
    SCOPED_TRACE(args.dump());
    EXPECT_EQ(error_of(call(*updater, "check", args)), "命令 updater.check 的参数 timeoutMs 无效：应为正整数（毫秒）");
  }
}

// ---- download and install

TEST_F(UpdaterFacilityTest, InstallsTheVerifiedPackageOverTheRunningBinary) {
  for (const bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "length not announced" : "length announced");
    write_file(executable_, running_binary_);
    pushes_.clear();
    offer("0.1.3", package_, "vemo-desktop 0.1.3 linux-x86_64", Route{200, {}, chunked});
    auto updater = facility();
    ASSERT_TRUE(call(*updater, "check", {{"timeoutMs", 15000}})->ok);

    const auto reply = call(*updater, "download_and_install", json::object());
    ASSERT_TRUE(reply && reply->ok) << error_of(reply);
    EXPECT_TRUE(reply->value.is_null());

    EXPECT_EQ(sha256_of(read_file(executable_)), sha256_of(package_));
    EXPECT_EQ(fs::status(executable_).permissions(), fs::perms(0755));
    EXPECT_EQ(files_beside_binary(), std::vector<std::string>{"vemo-desktop"});

    ASSERT_GE(pushes_.size(), 3u);
    for (const auto& push : pushes_) EXPECT_EQ(push.channel, "updater");
    EXPECT_EQ(pushes_.front().payload,
              (json{{"event", "Started"}, {"contentLength", chunked ? json(nullptr) : json(package_.size())}}));
    EXPECT_EQ(pushes_.back().payload, (json{{"event", "Finished"}}));
    std::uint64_t received = 0;
    for (std::size_t i = 1; i + 1 < pushes_.size(); ++i) {
      ASSERT_EQ(pushes_[i].payload["event"], "Progress");
      EXPECT_GT(pushes_[i].payload["chunkLength"].get<std::uint64_t>(), 0u);
      received += pushes_[i].payload["chunkLength"].get<std::uint64_t>();
    }
    EXPECT_EQ(received, package_.size());
    EXPECT_GT(pushes_.size(), 3u) << "a package of several chunks";
  }
}

struct InstallRefusal {
  const char* name;
  std::function<void(UpdaterFacilityTest&)> arrange;
  bool signed_by_another_key;
  const char* error_part;
};

TEST_F(UpdaterFacilityTest, RefusedPackagesLeaveTheRunningBinaryAlone) {
  const std::vector<InstallRefusal> cases = {
      {"package_tampered_after_signing",
       [](UpdaterFacilityTest& t) {
         t.offer("0.1.3", t.package_, "vemo-desktop 0.1.3 linux-x86_64");
         std::string tampered = t.package_;
         tampered[tampered.size() / 3] ^= 0x20;
         t.server_.route("/package", Route{200, tampered});
       },
       false, "签名无效"},
      {"signed_by_a_key_the_program_does_not_trust",
       [](UpdaterFacilityTest& t) { t.offer("0.1.3", t.package_, "vemo-desktop 0.1.3 linux-x86_64"); }, true,
       "不是用本程序的更新密钥签名的"},
      {"old_package_offered_as_newer",
       [](UpdaterFacilityTest& t) { t.offer("0.1.3", t.package_, "vemo-desktop 0.1.1 linux-x86_64"); }, false,
       "不属于此版本"},
      {"signed_package_that_is_not_an_x86_64_program",
       [](UpdaterFacilityTest& t) { t.offer("0.1.3", "#!/bin/sh\nexit 0\n", "vemo-desktop 0.1.3 linux-x86_64"); }, false,
       "不是可在本机运行的 x86-64 程序"},
      {"package_missing_on_the_server",
       [](UpdaterFacilityTest& t) {
         t.offer("0.1.3", t.package_, "vemo-desktop 0.1.3 linux-x86_64");
         t.server_.route("/package", Route{404, "gone"});
       },
       false, "下载更新失败（HTTP 404）"},
  };
  MinisignKey stranger(dir_ / "stranger");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(*this);
    auto updater = facility(c.signed_by_another_key ? &stranger : nullptr);
    ASSERT_TRUE(call(*updater, "check", {{"timeoutMs", 15000}})->ok);
    const auto reply = call(*updater, "download_and_install", json::object());
    ASSERT_TRUE(reply && !reply->ok) << error_of(reply);
    EXPECT_NE(reply->error.find(c.error_part), std::string::npos) << reply->error;
    EXPECT_EQ(read_file(executable_), running_binary_);
    EXPECT_EQ(files_beside_binary(), std::vector<std::string>{"vemo-desktop"});
  }
}

TEST_F(UpdaterFacilityTest, FolderThatCannotBeWrittenIsNamedAndTheBinaryKept) {
  offer("0.1.3", package_, "vemo-desktop 0.1.3 linux-x86_64");
  auto updater = facility();
  ASSERT_TRUE(call(*updater, "check", {{"timeoutMs", 15000}})->ok);
  // Root writes anywhere, so the folder is replaced by a regular file instead of being locked.
  const fs::path moved = dir_ / "moved-app";
  fs::rename(executable_.parent_path(), moved);
  write_file(executable_.parent_path(), "a file where the folder was");

  const auto reply = call(*updater, "download_and_install", json::object());
  EXPECT_TRUE(error_of(reply).starts_with("无法写入程序所在的文件夹 " + executable_.parent_path().string() + "："))
      << error_of(reply);
  EXPECT_EQ(read_file(moved / "vemo-desktop"), running_binary_);
  EXPECT_EQ(read_file(executable_.parent_path()), "a file where the folder was");
  EXPECT_TRUE(pushes_.empty());
}

TEST_F(UpdaterFacilityTest, InstallNeedsAnOfferFromTheLastCheck) {
  auto updater = facility();
  EXPECT_EQ(error_of(call(*updater, "download_and_install", json::object())), "没有可安装的更新，请先检查更新");

  // A later answer that there is nothing newer withdraws an earlier offer.
  offer("0.1.3", package_, "vemo-desktop 0.1.3 linux-x86_64");
  ASSERT_TRUE(call(*updater, "check", {{"timeoutMs", 15000}})->ok);
  server_.route("/desktop/latest.json", Route{200, manifest("0.1.2", server_.url("/package"), "c2ln")});
  ASSERT_TRUE(call(*updater, "check", {{"timeoutMs", 15000}})->ok);
  EXPECT_EQ(error_of(call(*updater, "download_and_install", json::object())), "没有可安装的更新，请先检查更新");
  EXPECT_EQ(read_file(executable_), running_binary_);
}

TEST_F(UpdaterFacilityTest, OneDownloadAtATimeAndItOutlivesThePage) {
  offer("0.1.3", package_, "vemo-desktop 0.1.3 linux-x86_64", Route{200, {}, false, true});
  auto updater = facility();
  ASSERT_TRUE(call(*updater, "check", {{"timeoutMs", 15000}})->ok);

  const PendingReply first = start(*updater, "download_and_install", json::object());
  ASSERT_TRUE(run_until([&] { return server_.held_count() > 0; }, kReplyDeadline));
  EXPECT_EQ(error_of(call(*updater, "download_and_install", json::object())), "更新正在下载，请等待完成");
  updater->page_unloaded();

  server_.release();
  ASSERT_TRUE(run_until([&] { return first.arrived(); }, kReplyDeadline));
  EXPECT_TRUE(first.get().ok) << first.get().error;
  EXPECT_EQ(sha256_of(read_file(executable_)), sha256_of(package_));
}

// ---- the size cap of a fetched body

TEST(BodyFetch, BodyBeyondTheCapIsRefusedWhetherAnnouncedOrNot) {
  TestServer server;
  const std::string body(30'000, 'x');
  server.route("/announced", Route{200, body});
  server.route("/chunked", Route{200, body, true});
  server.route("/fits", Route{200, body, true});
  struct Case {
    const char* path;
    std::uint64_t max_bytes;
    bool too_large;
  };
  for (const Case& c : {Case{"/announced", 29'999, true}, Case{"/chunked", 29'999, true}, Case{"/fits", 30'000, false}}) {
    SCOPED_TRACE(c.path);
    std::optional<std::optional<FetchFailure>> outcome;
    bool started = false;
    std::uint64_t received = 0;
    FetchHandlers handlers;
    handlers.started = [&](std::optional<std::uint64_t>) -> Result<void> {
      started = true;
      return {};
    };
    handlers.chunk = [&](std::span<const std::uint8_t> chunk) -> Result<void> {
      received += chunk.size();
      return {};
    };
    handlers.finished = [&](std::optional<FetchFailure> failure) { outcome = std::move(failure); };
    const auto cancellable = adopt(g_cancellable_new());
    start_body_fetch(client_session(), server.url(c.path), FetchLimits{std::nullopt, c.max_bytes}, cancellable.get(),
                     std::move(handlers));
    ASSERT_TRUE(run_until([&] { return outcome.has_value(); }, kReplyDeadline));
    if (c.too_large) {
      ASSERT_TRUE(outcome->has_value());
      EXPECT_EQ((*outcome)->kind, FetchFailure::Kind::too_large);
      EXPECT_LE(received, c.max_bytes);
    } else {
      EXPECT_FALSE(outcome->has_value());
      EXPECT_TRUE(started);
      EXPECT_EQ(received, body.size());
    }
  }
}

}  // namespace
}  // namespace vemo::shell
