// The registry's commands as build/vemo-bridge runs them: arguments on stdin, reply on stdout,
// exit 0 / 1 / 2, with HOME and XDG_DATA_HOME pointing at temporary folders.

#include <regex>

#include "store/registry.h"
#include "store/store_fixture.h"
#include "support/bridge_process.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Starts the built program as a child process and checks its exit code, its streams and the stored
// rows together. Tests first seed the registry in this process, through the store functions or raw
// SQL, then run one command and reopen the same database file with RawDb. Exit 0 carries the
// reply, exit 1 a JSON string with the message, both on stdout; exit 2 means an unusable argument
// and writes to stderr alone. Seeding has to come before the run, as the child reads whatever the
// file holds at that moment.
TEST_F(StoreTest, ListOnAnEmptyDataHomeCreatesACurrentRegistry) {
  // Guards the premise: if the fixture had already made the folder, the test would not show that
  // listing creates it.
  ASSERT_FALSE(fs::exists(tmp_ / "data"));
  BridgeRun run = run_bridge(tmp_.path(), {"list_local_cases"}, "{}");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "[]\n");
  ASSERT_TRUE(fs::is_regular_file(db_file()));
  RawDb db(db_file());
  expect_current_schema(db);
  EXPECT_EQ(db.value("SELECT count(*) FROM cases"), "0");
}

struct CommandCase {
  const char* name;
  const char* command;
  const char* input;
  // Also decides how output is compared: in full against stdout for 0 and 1, as a prefix of stderr
  // for 2.
  int exit_code;
  // Exit 0 and 1: the exact stdout. Exit 2: the start of stderr.
  const char* output;
  // The registry afterwards.
  Rows rows;
};
// Keeps failure output to the row's name instead of a byte dump.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class RegistryCommandTest : public StoreTest, public ::testing::WithParamInterface<CommandCase> {};

// Two registrations: "a" bound to a cloud case, "b" pending.
TEST_P(RegistryCommandTest, AnswersAndStores) {
  const auto& c = GetParam();
  // The figures 4 and 1700000300 reappear in the listing row; b has no modification time, so its
  // latestModified is null there.
  CaseCandidate a = candidate("a", "/cases/甲", "甲案", true, 4, 1700000300);
  CaseCandidate b = candidate("b", "/cases/乙", "乙案", true, 2, std::nullopt);
  ASSERT_TRUE(import_case_candidates(platform_, {a, b}).ok());
  // The import stamps its own creation time, which would differ on every run, while the listing
  // row compares the whole of stdout.
  RawDb(db_file()).exec("UPDATE cases SET created_at = 1600000000");
  // Needs the imported row to exist. It gives a the cloud id m-a and the status synced; b stays
  // pending.
  ASSERT_TRUE(store_cloud_bindings(platform_, {{"a", "m-a"}}).ok());

  BridgeRun run = run_bridge(tmp_.path(), {c.command}, c.input);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
  if (c.exit_code == 2) {
    // Just the beginning is compared: the command and the argument at fault, up to the colon
    // before the reason.
    EXPECT_TRUE(starts_with(run.err, c.output)) << run.err;
    EXPECT_EQ(run.out, "");
  } else {
    EXPECT_EQ(run.out, c.output);
  }
  // Runs after failed commands as well, so each row also states what a failure leaves behind.
  // COALESCE makes an unset cloud id readable as the text NULL and distinct from an empty one; the
  // order by id keeps the comparison stable.
  EXPECT_EQ(RawDb(db_file()).rows("SELECT id, name, stage, COALESCE(cloud_case_id, 'NULL'), sync_status FROM cases "
                                  "ORDER BY id"),
            c.rows);
}

// The state right after seeding, expected wherever a command changes nothing.
const Rows kUnchanged = {{"a", "甲案", "一审", "m-a", "synced"}, {"b", "乙案", "一审", "NULL", "pending"}};

// A null name keeps the old one, while an empty stage overwrites it. An unknown id fails an update
// but not a delete. Bindings may be objects or two-item arrays. With one unmatched binding the
// command exits 1, yet b is stored as m-b, so the matched part survives. An unreadable element
// such as ["a"] instead refuses the whole list before anything is written, and b stays pending.
INSTANTIATE_TEST_SUITE_P(
    Commands, RegistryCommandTest,
    ::testing::Values(
        CommandCase{"ListIgnoresExtraKeys", "list_local_cases", R"({"unused": 1})", 0,
                    R"([{"id":"a","name":"甲案","role":"原告代理","stage":"一审","sourcePath":"/cases/甲","fileCount":4,)"
                    R"("latestModified":1700000300,"createdAt":1600000000,"cloudCaseId":"m-a","syncStatus":"synced"},)"
                    R"({"id":"b","name":"乙案","role":"原告代理","stage":"一审","sourcePath":"/cases/乙","fileCount":2,)"
                    R"("latestModified":null,"createdAt":1600000000,"cloudCaseId":null,"syncStatus":"pending"}])"
                    "\n",
                    kUnchanged},
        CommandCase{"UpdateName", "update_local_case", R"({"id": "b", "name": "乙案（改）"})", 0, "null\n",
                    {{"a", "甲案", "一审", "m-a", "synced"}, {"b", "乙案（改）", "一审", "NULL", "pending"}}},
        CommandCase{"UpdateNullNameKeepsIt", "update_local_case", R"({"id": "a", "name": null, "stage": ""})", 0,
                    "null\n", {{"a", "甲案", "", "m-a", "synced"}, {"b", "乙案", "一审", "NULL", "pending"}}},
        CommandCase{"UpdateIdOnly", "update_local_case", R"({"id": "a"})", 0, "null\n", kUnchanged},
        CommandCase{"UpdateUnknownId", "update_local_case", R"({"id": "zzz", "name": "x"})", 1,
                    "\"本地案件不存在\"\n", kUnchanged},
        CommandCase{"UpdateWithoutId", "update_local_case", R"({"name": "x"})", 2,
                    "命令 update_local_case 的参数 id 无效：", kUnchanged},
        CommandCase{"UpdateNameOfWrongType", "update_local_case", R"({"id": "a", "name": 5})", 2,
                    "命令 update_local_case 的参数 name 无效：", kUnchanged},
        CommandCase{"DeleteOne", "delete_local_case", R"({"id": "b"})", 0, "null\n",
                    {{"a", "甲案", "一审", "m-a", "synced"}}},
        CommandCase{"DeleteUnknownId", "delete_local_case", R"({"id": "zzz"})", 0, "null\n", kUnchanged},
        CommandCase{"DeleteSnakeCaseKey", "delete_local_case", R"({"local_id": "b"})", 2,
                    "命令 delete_local_case 的参数 id 无效：", kUnchanged},
        CommandCase{"BindWithOneUnmatched", "bind_cloud_case_ids",
                    R"({"bindings": [{"localCaseId": "b", "cloudCaseId": "m-b"}, ["gone", "m-x"]]})", 1,
                    "\"有 1 条云端绑定未命中本地案件（可能已被删除），重新导入同一文件夹可补齐\"\n",
                    {{"a", "甲案", "一审", "m-a", "synced"}, {"b", "乙案", "一审", "m-b", "synced"}}},
        CommandCase{"BindOverwrites", "bind_cloud_case_ids", R"({"bindings": [["a", "m-a2"]]})", 0, "null\n",
                    {{"a", "甲案", "一审", "m-a2", "synced"}, {"b", "乙案", "一审", "NULL", "pending"}}},
        CommandCase{"BindUnreadableElement", "bind_cloud_case_ids",
                    R"({"bindings": [["b", "m-b"], ["a"]]})", 2, "命令 bind_cloud_case_ids 的参数 bindings 无效：",
                    kUnchanged},
        CommandCase{"BindNull", "bind_cloud_case_ids", R"({"bindings": null})", 2,
                    "命令 bind_cloud_case_ids 的参数 bindings 无效：", kUnchanged}),
    [](const auto& info) { return std::string(info.param.name); });

// The replies' JSON text, byte for byte as golden/ holds it: texts that need escaping or repair, nulls,
// negative and extreme figures. The golden files were written before the reply writers were rewritten,
// so these tests keep what callers receive unchanged.
TEST_F(StoreTest, ListingReplyMatchesGolden) {
  // Called for its side effect: it creates the tables that the SQL file then fills.
  ASSERT_TRUE(load_local_cases(platform_).ok());
  RawDb(db_file()).exec(read_file(VEMO_GOLDEN_DIR "/list_local_cases.sql"));
  const BridgeRun run = run_bridge(tmp_.path(), {"list_local_cases"}, "{}");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, read_file(VEMO_GOLDEN_DIR "/list_local_cases.json"));
}

// The import's reply carries its registrations: the temporary folder reads "<tmp>", the creation time 0.
TEST_F(StoreTest, ImportReplyMatchesGolden) {
  const std::string tmp = tmp_.path().string();
  // Quotes, backslashes, tabs and newlines are legal in file names on Linux. The folders must
  // really exist, because create_cases refuses missing ones.
  const fs::path quoted = tmp_ / "案件" / "\"甲\"\\乙";
  const fs::path controls = tmp_ / "案件" / "制表\t换行\n";
  fs::create_directories(quoted);
  fs::create_directories(controls);
  nlohmann::json first = nlohmann::json::parse(R"({"id":"imp-1","folderName":"x","suggestedName":"",)"
                                               R"("caseNumber":null,"role":"原告代理","stage":"一审","fileCount":2,)"
                                               R"("totalBytes":10,"latestModified":1700000002,"confidence":90,)"
                                               R"("status":"ready","selected":true,"sampleFiles":[],"reasons":[]})");
  // Copied before the path and name are set, so second has no sourcePath until it gets its own
  // below.
  nlohmann::json second = first;
  first["sourcePath"] = quoted.string();
  // Covers the JSON escaping cases: quotes, a backslash, control characters 01 and 1f, then 7f,
  // the line separator U+2028 and a four-byte emoji.
  first["suggestedName"] = "张三\"诉\"李四\\\x01\x1f\x7f\u2028😀";
  second["id"] = "imp-2";
  second["sourcePath"] = controls.string();
  second["suggestedName"] = "\b\f\r尾";
  second["stage"] = "";
  second["latestModified"] = nullptr;
  // Copied after first is complete, so it repeats that path. Being unselected, it must not add a
  // registration.
  nlohmann::json skipped = first;
  skipped["id"] = "imp-3";
  skipped["selected"] = false;
  // The outer braces become an object because their one element is a pair starting with a string;
  // the three objects inside become an array.
  const nlohmann::json input{{"candidates", {first, second, skipped}}};

  const BridgeRun run = run_bridge(tmp_.path(), {"create_cases"}, input.dump());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The creation time comes from the clock and would never match a stored file.
  std::string out = std::regex_replace(run.out, std::regex("\"createdAt\":[0-9]+"), "\"createdAt\":0");
  // Works on the JSON text, so it relies on the temporary path containing nothing that JSON would
  // escape.
  for (std::size_t at = out.find(tmp); at != std::string::npos; at = out.find(tmp, at)) out.replace(at, tmp.size(), "<tmp>");
  EXPECT_EQ(out, read_file(VEMO_GOLDEN_DIR "/create_cases.json"));
}

TEST_F(StoreTest, RegistryFailuresAreMessagesOnStdout) {
  ASSERT_TRUE(load_local_cases(platform_).ok());
  // SQLite keeps 2.5 as a real number even in an integer column, so the insert succeeds and the
  // failure appears when the listing decodes the row.
  RawDb(db_file()).exec("INSERT INTO cases VALUES ('x', 'n', 'r', 's', '/x', 2.5, NULL, 1, NULL, 'pending')");
  BridgeRun run = run_bridge(tmp_.path(), {"list_local_cases"}, "{}");
  EXPECT_EQ(run.exit_code, 1);
  // The leading quote shows that the message is a JSON string and not bare text.
  EXPECT_TRUE(starts_with(run.out, "\"解析案件列表失败：")) << run.out;

  write_file(tmp_ / "plain", "x");
  // The data folder would have to be made below a regular file, which cannot succeed.
  env_.set("XDG_DATA_HOME", (tmp_ / "plain" / "data").string());
  for (const char* command : {"list_local_cases", "delete_local_case"}) {
    // One input serves both commands, since listing ignores the extra id.
    run = run_bridge(tmp_.path(), {command}, R"({"id": "x"})");
    EXPECT_EQ(run.exit_code, 1) << command;
    EXPECT_TRUE(starts_with(run.out, "\"无法创建应用数据目录：")) << command << ": " << run.out;
  }
}

}  // namespace
}  // namespace vemo::testing
