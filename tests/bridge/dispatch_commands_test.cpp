// The dispatcher as the shell sees it: names, argument reading by key and kind, and replies.

#include "bridge/dispatcher.h"

#include <gtest/gtest.h>

#include "store/registry.h"
#include "support/fake_platform.h"
#include "support/temp_env.h"

namespace vemo {
namespace {

using testing::entries;
using testing::FakePlatform;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using nlohmann::json;
namespace fs = std::filesystem;

struct DispatchCase {
  const char* label;
  const char* command;
  std::string args;  // JSON text; "@" stands for the temporary folder
  // Expected reply: "unknown", "ok", "failed" or "bad:<key>" (the argument named in the shell's text).
  const char* reply;
  std::string value;  // for "ok": the reply JSON text; for "failed": the message ("@" as above)
};

void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.label; }

class Dispatch : public ::testing::TestWithParam<DispatchCase> {
 protected:
  TempDir tmp;
  FakePlatform app{tmp.path()};
  fs::path case_dir = tmp / "home" / "案件";

  std::string expand(std::string text) const {
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + tmp.path().string().size())) {
      text.replace(at, 1, tmp.path().string());
    }
    return text;
  }
};

TEST_P(Dispatch, AnswersAsTheShellExpects) {
  const auto& c = GetParam();
  write_file(case_dir / "a.txt", "hello");
  fs::create_directories(app.downloads_);
  CaseCandidate registered;
  registered.id = "reg-1";
  registered.sourcePath = case_dir.string();
  registered.suggestedName = "甲";
  registered.selected = true;
  ASSERT_TRUE(import_case_candidates(app, {registered}).ok());

  const auto reply = dispatch_command(c.command, json::parse(expand(c.args)), app, RegistrationScope::any_folder());
  const std::string expected = c.reply;
  if (expected == "unknown") {
    EXPECT_FALSE(reply.has_value());
    return;
  }
  ASSERT_TRUE(reply.has_value());
  if (expected == "ok") {
    ASSERT_EQ(reply->kind, ReplyKind::ok) << reply->text;
    EXPECT_EQ(reply->text, expand(c.value));
  } else if (expected == "failed") {
    ASSERT_EQ(reply->kind, ReplyKind::failed) << reply->text;
    EXPECT_EQ(reply->text, expand(c.value));
  } else {
    ASSERT_EQ(reply->kind, ReplyKind::bad_argument) << reply->text;
    const std::string key = expected.substr(4);
    const std::string lead = "命令 " + std::string(c.command) + " 的参数 " + key + " 无效：";
    EXPECT_TRUE(reply->text.starts_with(lead)) << reply->text;
    EXPECT_GT(reply->text.size(), lead.size()) << "the reason follows";
    // No body ran: nothing was opened, nothing saved, nothing registered.
    EXPECT_TRUE(app.calls.empty());
    EXPECT_TRUE(entries(app.downloads_).empty());
    EXPECT_EQ(entries(case_dir), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(load_local_cases(app)->size(), 1u);
  }
}

constexpr char kCandidate[] =
    R"({"id":"c-2","sourcePath":"@/home/案件","folderName":"案件","suggestedName":"乙","caseNumber":null,)"
    R"("role":"待确认","stage":"","fileCount":1,"totalBytes":5,"latestModified":null,"confidence":50,)"
    R"("status":"review","selected":true,"sampleFiles":[],"reasons":[]})";

INSTANTIATE_TEST_SUITE_P(
    Table, Dispatch,
    ::testing::Values(
        DispatchCase{"CapitalisedName", "Scan_case_root", R"({"rootPath":"@"})", "unknown", ""},
        DispatchCase{"UnknownName", "read_file", R"({"path":"@/home/案件/a.txt"})", "unknown", ""},
        DispatchCase{"SnakeCaseKey", "scan_case_root", R"({"root_path":"@"})", "bad:rootPath", ""},
        DispatchCase{"ReadNumberPath", "read_case_file", R"({"path":5})", "bad:path", ""},
        DispatchCase{"ReadNullPath", "read_case_file", R"({"path":null})", "bad:path", ""},
        DispatchCase{"Read", "read_case_file", R"({"path":"@/home/案件/a.txt","extra":1})", "ok", R"("aGVsbG8=")"},
        DispatchCase{"OpenWithoutReveal", "open_case_path", R"({"path":"@/home/案件/a.txt"})", "bad:reveal", ""},
        DispatchCase{"OpenRevealAsText", "open_case_path", R"({"path":"@/home/案件/a.txt","reveal":"true"})",
                     "bad:reveal", ""},
        DispatchCase{"OpenPathBeforeReveal", "open_case_path", R"({"reveal":1})", "bad:path", ""},
        DispatchCase{"Open", "open_case_path", R"({"path":"@/home/案件/a.txt","reveal":false})", "ok", "null"},
        DispatchCase{"OpenMissing", "open_case_path", R"({"path":"@/home/案件/无.txt","reveal":true})", "failed",
                     "路径不存在，源文件可能已移动或删除"},
        DispatchCase{"SaveTargetNumber", "save_case_file", R"({"targetDir":5,"fileName":"x.txt","contentBase64":""})",
                     "bad:targetDir", ""},
        DispatchCase{"SaveWithoutFileName", "save_case_file", R"({"targetDir":"@/home/案件","contentBase64":""})",
                     "bad:fileName", ""},
        DispatchCase{"SaveContentNull", "save_case_file", R"({"fileName":"x.txt","contentBase64":null})",
                     "bad:contentBase64", ""},
        DispatchCase{"SaveTargetAbsent", "save_case_file", R"({"fileName":"x.txt","contentBase64":"eA=="})", "ok",
                     R"("@/home/Downloads/x.txt")"},
        DispatchCase{"SaveTargetNull", "save_case_file", R"({"targetDir":null,"fileName":"x.txt","contentBase64":""})",
                     "ok", R"("@/home/Downloads/x.txt")"},
        DispatchCase{"SaveTargetEmpty", "save_case_file", R"({"targetDir":"","fileName":"x.txt","contentBase64":""})",
                     "ok", R"("@/home/Downloads/x.txt")"},
        DispatchCase{"SaveIntoCase", "save_case_file",
                     R"({"targetDir":"@/home/案件","fileName":"a.txt","contentBase64":""})", "ok",
                     R"("@/home/案件/a（1）.txt")"},
        DispatchCase{"SaveBadBase64", "save_case_file", R"({"fileName":"x.txt","contentBase64":"x"})", "failed",
                     "base64 数据非法：长度 1 不是 4 的倍数"},
        DispatchCase{"CreateNotAList", "create_cases", R"({"candidates":{}})", "bad:candidates", ""},
        DispatchCase{"CreateOneBadElement", "create_cases",
                     std::string(R"({"candidates":[)") + kCandidate + R"(,{"id":"c-3"}]})", "bad:candidates", ""},
        DispatchCase{"CreateEmpty", "create_cases", R"({"candidates":[]})", "ok",
                     R"({"created":0,"updated":0,"skipped":0,"cases":[]})"},
        DispatchCase{"BindNotAList", "bind_cloud_case_ids", R"({"bindings":"reg-1"})", "bad:bindings", ""},
        DispatchCase{"Bind", "bind_cloud_case_ids", R"({"bindings":[["reg-1","m-1"]]})", "ok", "null"},
        DispatchCase{"BindUnknown", "bind_cloud_case_ids", R"({"bindings":[{"localCaseId":"x","cloudCaseId":"m"}]})",
                     "failed", "有 1 条云端绑定未命中本地案件（可能已被删除），重新导入同一文件夹可补齐"},
        DispatchCase{"DeleteUnknown", "delete_local_case", R"({"id":"no-such-id"})", "ok", "null"},
        DispatchCase{"DeleteIdNumber", "delete_local_case", R"({"id":1})", "bad:id", ""},
        DispatchCase{"UpdateUnknown", "update_local_case", R"({"id":"no-such-id"})", "failed", "本地案件不存在"},
        DispatchCase{"UpdateOnlyId", "update_local_case", R"({"id":"reg-1"})", "ok", "null"},
        DispatchCase{"UpdateNameNumber", "update_local_case", R"({"id":"reg-1","name":1})", "bad:name", ""},
        DispatchCase{"UpdateStageBeforeId", "update_local_case", R"({"stage":"二审"})", "bad:id", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// update_local_case stores a name or stage only when it can serve as one: no control character, at most
// 255 bytes. A refused one leaves the stored registration as it was.
struct UpdateNameCase {
  const char* label;
  json args;            // besides the id
  std::string refusal;  // empty: stored
};

void PrintTo(const UpdateNameCase& c, std::ostream* os) { *os << c.label; }

class UpdateNames : public ::testing::TestWithParam<UpdateNameCase> {};

TEST_P(UpdateNames, StoresOnlyUsableNames) {
  const auto& c = GetParam();
  TempDir tmp;
  FakePlatform app{tmp.path()};
  fs::create_directories(tmp / "案件");
  CaseCandidate registered;
  registered.id = "reg-1";
  registered.sourcePath = (tmp / "案件").string();
  registered.suggestedName = "甲";
  registered.stage = "一审";
  registered.selected = true;
  ASSERT_TRUE(import_case_candidates(app, {registered}).ok());

  json args = c.args;
  args["id"] = "reg-1";
  const auto reply = dispatch_command("update_local_case", args, app, RegistrationScope::any_folder());
  ASSERT_TRUE(reply.has_value());
  const auto listed = load_local_cases(app);
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_EQ(listed->size(), 1u);
  if (c.refusal.empty()) {
    ASSERT_EQ(reply->kind, ReplyKind::ok) << reply->text;
    EXPECT_EQ(listed->front().name, c.args.value("name", std::string("甲")));
    EXPECT_EQ(listed->front().stage, c.args.value("stage", std::string("一审")));
  } else {
    ASSERT_EQ(reply->kind, ReplyKind::failed) << reply->text;
    EXPECT_EQ(reply->text, c.refusal);
    EXPECT_EQ(listed->front().name, "甲");
    EXPECT_EQ(listed->front().stage, "一审");
  }
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

constexpr char kNameControl[] = "案件名称不能包含换行等控制字符";
constexpr char kNameLong[] = "案件名称过长：最多 255 字节（约 85 个汉字）";

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateNames,
    ::testing::Values(UpdateNameCase{"Plain", {{"name", "张明诉华远物业"}, {"stage", "二审"}}, ""},
                      UpdateNameCase{"EmptyName", {{"name", ""}}, ""},
                      UpdateNameCase{"NoBreakSpaceIsNoControl", {{"name", "张明\u00A0案"}}, ""},
                      UpdateNameCase{"At255Bytes", {{"name", repeated("甲", 85)}}, ""},
                      UpdateNameCase{"LineBreak", {{"name", "报\n告"}}, kNameControl},
                      UpdateNameCase{"Nul", {{"name", std::string("a\0b", 3)}}, kNameControl},
                      UpdateNameCase{"Escape", {{"name", "a\x1B[2J"}}, kNameControl},
                      UpdateNameCase{"C1Control", {{"name", "a\u0085b"}}, kNameControl},
                      UpdateNameCase{"Over255Bytes", {{"name", repeated("甲", 86)}}, kNameLong},
                      UpdateNameCase{"HundredThousandCharacters", {{"name", repeated("a", 100000)}}, kNameLong},
                      UpdateNameCase{"StageWithTab", {{"name", "乙"}, {"stage", "一\t审"}}, "案件阶段不能包含换行等控制字符"},
                      UpdateNameCase{"LongStage", {{"stage", repeated("审", 86)}}, "案件阶段过长：最多 255 字节（约 85 个汉字）"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DispatchRecords, ListAndCreateReplyWithRecords) {
  TempDir tmp;
  FakePlatform app{tmp.path()};
  const fs::path folder = tmp / "home" / "案件";
  fs::create_directories(folder);
  std::string candidate = kCandidate;
  candidate.replace(candidate.find('@'), 1, tmp.path().string());

  const auto created = dispatch_command("create_cases", json::parse(R"({"candidates":[)" + candidate + "]}"), app, RegistrationScope::any_folder());
  ASSERT_TRUE(created.has_value());
  ASSERT_EQ(created->kind, ReplyKind::ok) << created->text;
  const json created_value = json::parse(created->text);
  EXPECT_EQ(created_value["created"], 1);
  ASSERT_EQ(created_value["cases"].size(), 1u);
  EXPECT_EQ(created_value["cases"][0]["id"], "c-2");
  EXPECT_EQ(created_value["cases"][0]["sourcePath"], folder.string());

  const auto listed = dispatch_command("list_local_cases", json::parse(R"({"anything":[1,2]})"), app, RegistrationScope::any_folder());
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->kind, ReplyKind::ok) << listed->text;
  EXPECT_EQ(json::parse(listed->text), created_value["cases"]);
}

}  // namespace
}  // namespace vemo
