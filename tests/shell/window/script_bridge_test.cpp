#include "shell/window/script_bridge.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/net/http_facility.h"
#include "shell/net/ws_facility.h"
#include "shell/updater/updater_facility.h"
#include "shell/window/process_facility.h"
#include "support/fake_platform.h"
#include "support/temp_env.h"
#include "vemo_deploy.h"

namespace vemo::shell {
namespace {

using nlohmann::json;

// A platform that must never be reached by the requests of these tests.
class UnusedPlatform : public Platform {
 public:
  Result<std::filesystem::path> app_data_dir() const override { return fail("unused"); }
  std::filesystem::path home_dir() const override { return "/nonexistent"; }
  std::filesystem::path downloads_dir() const override { return "/nonexistent"; }
  Result<void> open_path(const std::filesystem::path&) const override { return fail("unused"); }
  Result<void> reveal_path(const std::filesystem::path&) const override { return fail("unused"); }
};

// A lent facility that records the operation it was handed and answers its arguments back.
class EchoFacility : public LentFacility {
 public:
  explicit EchoFacility(std::vector<std::string>& calls) : calls_(calls) {}
  void handle(std::string_view operation, const json& args, std::function<void(Reply)> reply) override {
    calls_.push_back("http " + std::string(operation));
    reply(Reply::success(args));
  }

 private:
  std::vector<std::string>& calls_;
};

// Records every facility the bridge reaches; bridge commands go to the real dispatcher. This build
// "carries" the HTTP facility only.
class FakeFacilities : public Facilities {
 public:
  std::vector<std::string> calls;
  DialogOptions dialog;
  EchoFacility http{calls};

  void open_dialog(const DialogOptions& options, std::function<void(Reply)> done) override {
    calls.push_back("dialog");
    dialog = options;
    done(Reply::success("/home/lawyer/在办案件"));
  }
  Result<void> open_url(const std::string& url) override {
    calls.push_back("open_url " + url);
    return {};
  }
  void start_dragging() override { calls.push_back("start_dragging"); }
  void toggle_maximize() override { calls.push_back("toggle_maximize"); }
  void run_command(std::string name, json args, std::function<void(Reply)> done) override {
    calls.push_back("command " + name);
    done(run_bridge_command(name, args, platform_, *folder_grants()));
  }
  LentFacility* lent_facility(std::string_view group) override { return group == "http" ? &http : nullptr; }

 private:
  UnusedPlatform platform_;
};

struct Exchange {
  std::optional<Reply> reply;
  int replies = 0;
};

Exchange send(FakeFacilities& facilities, const std::string& message) {
  Exchange exchange;
  handle_message(message, facilities, [&](Reply reply) {
    ++exchange.replies;
    exchange.reply = std::move(reply);
  });
  return exchange;
}

struct RefusalCase {
  const char* label;
  const char* message;
  const char* error;
  const char* reached;  // the one call that may happen ("" for none)
  bool exact = true;    // otherwise the text starts with error (the reason is the argument reader's)
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, AnswerOnceWithTheTextAndRunNoBody) {
  const auto& c = GetParam();
  FakeFacilities facilities;
  const Exchange exchange = send(facilities, c.message);
  ASSERT_EQ(exchange.replies, 1);
  ASSERT_FALSE(exchange.reply->ok);
  if (c.exact) {
    EXPECT_EQ(exchange.reply->error, c.error);
  } else {
    EXPECT_TRUE(exchange.reply->error.starts_with(c.error)) << exchange.reply->error;
    EXPECT_GT(exchange.reply->error.size(), std::string_view(c.error).size());
  }
  if (*c.reached) {
    EXPECT_EQ(facilities.calls, std::vector<std::string>{c.reached});
  } else {
    EXPECT_TRUE(facilities.calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        RefusalCase{"operation_allowed_elsewhere_but_not_here", R"({"name":"window.set_title","args":{"title":"x"}})",
                    "操作不被允许：window.set_title", ""},
        RefusalCase{"unknown_operation", R"({"name":"fs.read_file","args":{"path":"/etc/passwd"}})",
                    "操作不被允许：fs.read_file", ""},
        RefusalCase{"operation_name_in_other_case", R"({"name":"Window.toggle_maximize"})",
                    "操作不被允许：Window.toggle_maximize", ""},
        RefusalCase{"unknown_command", R"({"name":"scan_case_roots","args":{"rootPath":"/tmp"}})",
                    "未知命令：scan_case_roots", "command scan_case_roots"},
        RefusalCase{"command_with_capital", R"({"name":"Scan_case_root","args":{"rootPath":"/tmp"}})",
                    "未知命令：Scan_case_root", "command Scan_case_root"},
        RefusalCase{"websocket_not_in_this_build", R"({"name":"ws.connect","args":{"url":"wss://x"}})",
                    "此版本尚未提供该操作：ws.connect", ""},
        RefusalCase{"http_operation_not_on_the_list", R"({"name":"http.fetch_all","args":{}})",
                    "操作不被允许：http.fetch_all", ""},
        RefusalCase{"group_without_operation", R"({"name":"http.","args":{}})", "操作不被允许：http.", ""},
        RefusalCase{"operation_without_group", R"({"name":".fetch","args":{}})", "操作不被允许：.fetch", ""},
        RefusalCase{"listed_name_with_a_suffix", R"({"name":"http.read_body.all","args":{"rid":1}})",
                    "操作不被允许：http.read_body.all", ""},
        RefusalCase{"listed_name_with_trailing_space", R"({"name":"http.send ","args":{"rid":1}})",
                    "操作不被允许：http.send ", ""},
        RefusalCase{"restart_not_in_this_build", R"({"name":"process.restart"})", "此版本尚未提供该操作：process.restart", ""},
        RefusalCase{"file_url_outside_opener_scope", R"({"name":"opener.open_url","args":{"url":"file:///etc/passwd"}})",
                    "不允许打开该地址：file:///etc/passwd", ""},
        RefusalCase{"ftp_url_outside_opener_scope", R"({"name":"opener.open_url","args":{"url":"ftp://example.cn/a"}})",
                    "不允许打开该地址：ftp://example.cn/a", ""},
        RefusalCase{"opener_without_url", R"({"name":"opener.open_url","args":{}})", "命令 opener.open_url 的参数 url 无效：",
                    "", false},
        RefusalCase{"opener_url_not_text", R"({"name":"opener.open_url","args":{"url":5}})",
                    "命令 opener.open_url 的参数 url 无效：", "", false},
        RefusalCase{"dialog_flag_of_wrong_type", R"({"name":"dialog.open","args":{"directory":"yes","multiple":false}})",
                    "命令 dialog.open 的参数 directory 无效：", "", false},
        RefusalCase{"dialog_without_multiple", R"({"name":"dialog.open","args":{"title":"t","directory":true}})",
                    "命令 dialog.open 的参数 multiple 无效：", "", false},
        RefusalCase{"arguments_not_an_object", R"({"name":"app.version","args":[1]})",
                    "命令 app.version 的参数 args 无效：应为对象", ""},
        RefusalCase{"message_not_json", "scan_case_root", "无法读取页面的调用", ""},
        RefusalCase{"message_without_name", R"({"args":{}})", "无法读取页面的调用", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BridgeCommands, SnakeCaseKeyIsAMissingArgumentNamedInCamelCase) {
  FakeFacilities facilities;
  const Exchange exchange = send(facilities, R"({"name":"scan_case_root","args":{"root_path":"/nonexistent"}})");
  ASSERT_EQ(exchange.replies, 1);
  ASSERT_FALSE(exchange.reply->ok);
  EXPECT_NE(exchange.reply->error.find("rootPath"), std::string::npos) << exchange.reply->error;
  EXPECT_NE(exchange.reply->error.find("scan_case_root"), std::string::npos) << exchange.reply->error;
}

TEST(Facilities, AllowedOperationsReachTheirFacilityOnce) {
  struct Case {
    const char* message;
    const char* call;
    json value;
  };
  const Case cases[] = {
      {R"({"name":"opener.open_url","args":{"url":"https://www.court.gov.cn/"}})", "open_url https://www.court.gov.cn/", nullptr},
      {R"({"name":"opener.open_url","args":{"url":"mailto:office@example.cn"}})", "open_url mailto:office@example.cn", nullptr},
      {R"({"name":"window.start_dragging","args":{}})", "start_dragging", nullptr},
      {R"({"name":"window.toggle_maximize"})", "toggle_maximize", nullptr},
      {R"({"name":"http.read_body","args":{"rid":7}})", "http read_body", json{{"rid", 7}}},
      {R"({"name":"dialog.open","args":{"title":"选择在办案件的根文件夹","directory":true,"multiple":false}})", "dialog",
       "/home/lawyer/在办案件"},
  };
  for (const auto& c : cases) {
    FakeFacilities facilities;
    const Exchange exchange = send(facilities, c.message);
    ASSERT_EQ(exchange.replies, 1) << c.message;
    ASSERT_TRUE(exchange.reply->ok) << exchange.reply->error;
    EXPECT_EQ(json(exchange.reply->value), c.value) << c.message;
    EXPECT_EQ(facilities.calls, std::vector<std::string>{c.call});
  }
}

TEST(Facilities, DialogReceivesItsOptions) {
  FakeFacilities facilities;
  send(facilities, R"({"name":"dialog.open","args":{"title":"选择这个案件的案卷文件夹","directory":true,"multiple":false}})");
  EXPECT_EQ(facilities.dialog.title, "选择这个案件的案卷文件夹");
  EXPECT_TRUE(facilities.dialog.directory);
  EXPECT_FALSE(facilities.dialog.multiple);
}

// The real dispatcher on a platform inside a temporary folder, and a dialog that answers `answer`.
class DiskFacilities : public FakeFacilities {
 public:
  explicit DiskFacilities(const std::filesystem::path& base) : app(base) {}
  vemo::testing::FakePlatform app;
  json answer;

  void open_dialog(const DialogOptions& options, std::function<void(Reply)> done) override {
    dialog = options;
    done(Reply::success(answer));
  }
  void run_command(std::string name, json args, std::function<void(Reply)> done) override {
    done(run_bridge_command(name, args, app, *folder_grants()));
  }
};

std::string create_message(const std::filesystem::path& folder) {
  const json candidate = {{"id", "c-" + folder.filename().string()}, {"sourcePath", folder.string()},
                          {"folderName", folder.filename().string()}, {"suggestedName", "案件"},
                          {"caseNumber", nullptr}, {"role", "原告代理"}, {"stage", ""}, {"fileCount", 0},
                          {"totalBytes", 0}, {"latestModified", nullptr}, {"confidence", 100}, {"status", "ready"},
                          {"selected", true}, {"sampleFiles", json::array()}, {"reasons", json::array()}};
  return json{{"name", "create_cases"}, {"args", {{"candidates", json::array({candidate})}}}}.dump();
}

// A page registers a folder only after the user chose it (or one above it) in the folder dialog; what
// the page passes as the dialog's answer, or a file dialog's answer, grants nothing.
TEST(FolderGrants, OnlyTheFolderDialogsAnswerWidensWhatCanBeRegistered) {
  const vemo::testing::TempDir tmp;
  DiskFacilities facilities(tmp.path());
  const auto root = facilities.app.home_ / "在办案件";
  const auto other = facilities.app.home_ / "其他";
  std::filesystem::create_directories(root / "甲");
  std::filesystem::create_directories(root / "乙");
  std::filesystem::create_directories(other);
  const std::string refusal = "案件文件夹不在您选择的文件夹范围内，请重新选择：";

  Exchange before = send(facilities, create_message(root / "甲"));
  ASSERT_FALSE(before.reply->ok);
  EXPECT_EQ(before.reply->error, refusal + (root / "甲").string());

  facilities.answer = root.string();
  send(facilities, R"({"name":"dialog.open","args":{"title":"选择文件","directory":false,"multiple":false}})");
  Exchange after_file_dialog = send(facilities, create_message(root / "甲"));
  ASSERT_FALSE(after_file_dialog.reply->ok);
  EXPECT_EQ(after_file_dialog.reply->error, refusal + (root / "甲").string());

  facilities.answer = json::array({root.string()});
  send(facilities, R"({"name":"dialog.open","args":{"title":"选择文件夹","directory":true,"multiple":true}})");
  for (const auto& folder : {root / "甲", root / "乙", root}) {
    Exchange created = send(facilities, create_message(folder));
    ASSERT_TRUE(created.reply->ok) << created.reply->error;
  }
  Exchange outside = send(facilities, create_message(other));
  ASSERT_FALSE(outside.reply->ok);
  EXPECT_EQ(outside.reply->error, refusal + other.string());

  // A cancelled dialog keeps what was granted.
  facilities.answer = nullptr;
  send(facilities, R"({"name":"dialog.open","args":{"title":"选择文件夹","directory":true,"multiple":false}})");
  EXPECT_TRUE(send(facilities, create_message(root / "甲")).reply->ok);
}

TEST(Facilities, VersionIsTheDeploymentVersion) {
  FakeFacilities facilities;
  const Exchange exchange = send(facilities, R"({"name":"app.version"})");
  ASSERT_TRUE(exchange.reply->ok);
  EXPECT_EQ(exchange.reply->value, deploy::VEMO_VERSION);
  EXPECT_TRUE(facilities.calls.empty());
}

// The facilities' own declarations, as the page's contract lists them.
TEST(AllowList, IsTheUnionOfTheDeclaredOperationNames) {
  std::multiset<std::string> declared = {"dialog.open", "opener.open_url", "window.start_dragging",
                                         "window.toggle_maximize", "app.version"};
  for (const FacilityOperations& lent : {kHttpOperations, kWsOperations, kUpdaterOperations, kProcessOperations}) {
    for (std::string_view operation : lent.operations) declared.insert(std::string(lent.group) + "." + std::string(operation));
  }
  const std::multiset<std::string> allowed(allowed_operations().begin(), allowed_operations().end());
  EXPECT_EQ(allowed, declared);
  EXPECT_EQ(allowed, (std::multiset<std::string>{
                         "dialog.open", "opener.open_url", "window.start_dragging", "window.toggle_maximize",
                         "app.version", "http.fetch", "http.send", "http.read_body", "http.cancel", "http.cancel_body",
                         "ws.connect", "ws.send", "ws.close", "updater.check", "updater.download_and_install",
                         "process.restart"}));
}

// Lends every group a facility that records the operation it is handed.
class EveryGroupFacilities : public FakeFacilities {
 public:
  class Recorder : public LentFacility {
   public:
    Recorder(std::string group, std::vector<std::string>& calls) : group_(std::move(group)), calls_(calls) {}
    void handle(std::string_view operation, const json&, std::function<void(Reply)> reply) override {
      calls_.push_back(group_ + "." + std::string(operation));
      reply(Reply::success(nullptr));
    }

   private:
    std::string group_;
    std::vector<std::string>& calls_;
  };

  LentFacility* lent_facility(std::string_view group) override {
    auto [it, added] = lent_.try_emplace(std::string(group), std::string(group), calls);
    return &it->second;
  }

 private:
  std::map<std::string, Recorder> lent_;
};

TEST(AllowList, EveryListedOperationIsAdmittedAndALentOneReachesItsFacilityOnce) {
  const std::set<std::string> own = {"dialog.open", "opener.open_url", "window.start_dragging", "window.toggle_maximize",
                                     "app.version"};
  for (const std::string& name : allowed_operations()) {
    EveryGroupFacilities facilities;
    const Exchange exchange = send(facilities, json{{"name", name}, {"args", json::object()}}.dump());
    ASSERT_EQ(exchange.replies, 1) << name;
    EXPECT_NE(exchange.reply->error, not_allowed_text(name)) << name;
    if (!own.contains(name)) {
      EXPECT_EQ(facilities.calls, std::vector<std::string>{name});
    }
  }
}

TEST(ReplyEnvelope, CarriesValueOrPlainMessage) {
  EXPECT_EQ(reply_envelope(Reply::success(nullptr)), R"({"ok":null})");
  EXPECT_EQ(reply_envelope(Reply::success(nlohmann::ordered_json{{"b", 1}, {"a", "案"}})), R"({"ok":{"b":1,"a":"案"}})");
  EXPECT_EQ(reply_envelope(Reply::failure("本地案件不存在")), R"({"err":"本地案件不存在"})");
  // Texts, plain or not, come out as the JSON serialiser writes them.
  for (const std::string& text : {std::string(3000, 'A') + "+/==", std::string("引号\"与\\反斜杠\n"), std::string("\x01")}) {
    const std::string expected = nlohmann::ordered_json{{"ok", text}}.dump();
    EXPECT_EQ(reply_envelope(Reply::success(text)), expected) << text;
  }
  // An envelope written ahead is handed on as it is.
  Reply prepared = Reply::success("ignored");
  prepared.envelope = std::make_shared<const std::string>(R"({"ok":1})");
  EXPECT_EQ(reply_envelope(prepared), R"({"ok":1})");
  EXPECT_EQ(shared_envelope(prepared), prepared.envelope);
  // a message with broken UTF-8 still makes a readable envelope
  EXPECT_EQ(reply_envelope(Reply::failure("bad \xff")), "{\"err\":\"bad \xEF\xBF\xBD\"}");
}

}  // namespace
}  // namespace vemo::shell
