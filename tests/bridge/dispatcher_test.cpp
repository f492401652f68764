/*
 * Checks how a command that arrives as a name plus JSON arguments is answered, from reading one
 * argument to the whole reply. One table reads a single key through CommandArgs and compares
 * either the value or the refusal text. The other sends a command through dispatch_command and
 * hands the reply body to a check of its own. It runs on a small folder tree that Fixture builds
 * anew for each case, and Fixture's teardown then checks that the platform stayed unused. Separate
 * tests cover the wording, the rule that the first failure wins, and the exact comparison of
 * command names.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "bridge/command_args.h"
#include "bridge/dispatcher.h"
#include "bridge/shell_texts.h"
#include "support/fake_platform.h"
#include "support/temp_env.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The second text is a frame of command, parameter and reason. The argument and dispatch tables
// below spell out the same frame, so a change of wording has to be made there too.
TEST(ShellTexts, ExactWording) {
  EXPECT_EQ(vemo::unknown_command_text("Scan_case_root"), "未知命令：Scan_case_root");
  EXPECT_EQ(vemo::bad_argument_text("open_case_path", "reveal", "缺少参数 `reveal`"),
            "命令 open_case_path 的参数 reveal 无效：缺少参数 `reveal`");
}

// One argument of each kind read from `args`; the answer is the value read, or the refusal text.
struct KindCase {
  // Becomes part of the test's name through the lambda at the end of the table, so it must be
  // unique there and hold only letters, digits and underscores.
  const char* name;
  std::function<json(vemo::CommandArgs&)> read;
  // Need not be an object: `args_not_an_object` passes an array and expects the same refusal as
  // for an absent key.
  json args;
  json expected;  // the value read, or the failure text when `ok` is false
  bool ok;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase. Without it a failing case is shown as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class ArgumentKinds : public testing::TestWithParam<KindCase> {};

TEST_P(ArgumentKinds, ReadOrRefuse) {
  const auto& c = GetParam();
  vemo::CommandArgs in("cmd", c.args);
  // The read comes before ok() is asked, because reading is what records a failure in `in`. A
  // refused read still returns some value, which is why only the failure text is compared in that
  // case.
  const json got = c.read(in);
  ASSERT_EQ(in.ok(), c.ok) << (in.ok() ? got.dump() : in.failure());
  if (c.ok) {
    EXPECT_EQ(got, c.expected);
  } else {
    EXPECT_EQ(in.failure(), c.expected.get<std::string>());
  }
}

json read_text(vemo::CommandArgs& in) { return in.text("k"); }
// Turns "no value" into JSON null, so an absent key and an explicit null share one expected result
// while an empty text stays distinct from both.
json read_optional(vemo::CommandArgs& in) {
  auto v = in.optional_text("k");
  return v ? json(*v) : json(nullptr);
}
json read_bool(vemo::CommandArgs& in) { return in.boolean("k"); }
json read_positive(vemo::CommandArgs& in) { return in.positive_integer("k"); }
// The result is compared as an array of two-element arrays, so a change in the order of the pairs
// fails the test as well.
json read_pairs(vemo::CommandArgs& in) { return in.text_pairs("k"); }
// Only the number of elements is compared. The JSON library compares numbers by value, so the
// unsigned size matches the plain 0 in the table.
json read_candidates(vemo::CommandArgs& in) { return in.candidates("k").size(); }
json read_bindings(vemo::CommandArgs& in) { return in.bindings("k").size(); }

// Fits each reader because they all ask command `cmd` for key `k`.
const std::string kMissing = "命令 cmd 的参数 k 无效：缺少参数 `k`";

// Arrays are written with json::array because nlohmann reads a braced list of pairs that start
// with a string as an object: {{"a", "1"}} is {"a":"1"}, the very input `pairs_object` expects to
// be refused. Elements are counted from 1 in the texts, so a bad element at index 1 is reported as
// 第 2 项. A pair with a number in it is refused as a whole array, without naming the number.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentKinds,
    testing::Values(
        KindCase{"text", read_text, {{"k", "v"}}, "v", true},
        KindCase{"text_empty", read_text, {{"k", ""}}, "", true},
        KindCase{"text_absent", read_text, json::object(), kMissing, false},
        KindCase{"text_other_spelling", read_text, {{"K", "v"}}, kMissing, false},
        KindCase{"text_null", read_text, {{"k", nullptr}}, "命令 cmd 的参数 k 无效：类型无效：null，应为字符串", false},
        KindCase{"text_number", read_text, {{"k", 5}}, "命令 cmd 的参数 k 无效：类型无效：整数 5，应为字符串", false},
        KindCase{"args_not_an_object", read_text, json::array({"k"}), kMissing, false},
        KindCase{"optional_absent", read_optional, json::object(), nullptr, true},
        KindCase{"optional_null", read_optional, {{"k", nullptr}}, nullptr, true},
        KindCase{"optional_empty_is_a_value", read_optional, {{"k", ""}}, "", true},
        KindCase{"optional_number", read_optional, {{"k", 5}},
                 "命令 cmd 的参数 k 无效：类型无效：整数 5，应为字符串或 null", false},
        KindCase{"boolean_false", read_bool, {{"k", false}}, false, true},
        KindCase{"boolean_absent", read_bool, json::object(), kMissing, false},
        KindCase{"boolean_text", read_bool, {{"k", "true"}},
                 "命令 cmd 的参数 k 无效：类型无效：字符串 \"true\"，应为布尔值 true 或 false", false},
        KindCase{"boolean_null", read_bool, {{"k", nullptr}},
                 "命令 cmd 的参数 k 无效：类型无效：null，应为布尔值 true 或 false", false},
        KindCase{"positive_integer", read_positive, {{"k", 7}}, 7, true},
        KindCase{"positive_integer_largest", read_positive, {{"k", 18446744073709551615ull}}, 18446744073709551615ull, true},
        KindCase{"positive_integer_zero", read_positive, {{"k", 0}}, "命令 cmd 的参数 k 无效：类型无效：整数 0，应为正整数", false},
        KindCase{"positive_integer_negative", read_positive, {{"k", -3}},
                 "命令 cmd 的参数 k 无效：类型无效：整数 -3，应为正整数", false},
        KindCase{"positive_integer_fraction", read_positive, {{"k", 1.5}},
                 "命令 cmd 的参数 k 无效：类型无效：浮点数 1.5，应为正整数", false},
        KindCase{"positive_integer_text", read_positive, {{"k", "7"}},
                 "命令 cmd 的参数 k 无效：类型无效：字符串 \"7\"，应为正整数", false},
        KindCase{"positive_integer_absent", read_positive, json::object(), kMissing, false},
        KindCase{"pairs_in_order", read_pairs, {{"k", json::array({json::array({"b", "2"}), json::array({"a", ""})})}},
                 json::array({json::array({"b", "2"}), json::array({"a", ""})}), true},
        KindCase{"pairs_empty", read_pairs, {{"k", json::array()}}, json::array(), true},
        KindCase{"pairs_object", read_pairs, {{"k", {{"a", "1"}}}}, "命令 cmd 的参数 k 无效：类型无效：对象，应为数组", false},
        KindCase{"pairs_short_element", read_pairs, {{"k", json::array({json::array({"a", "1"}), json::array({"b"})})}},
                 "命令 cmd 的参数 k 无效：第 2 项：类型无效：数组，应为两个字符串组成的数组", false},
        KindCase{"pairs_long_element", read_pairs, {{"k", json::array({json::array({"a", "1", "x"})})}},
                 "命令 cmd 的参数 k 无效：第 1 项：类型无效：数组，应为两个字符串组成的数组", false},
        KindCase{"pairs_number_value", read_pairs, {{"k", json::array({json::array({"a", 1})})}},
                 "命令 cmd 的参数 k 无效：第 1 项：类型无效：数组，应为两个字符串组成的数组", false},
        KindCase{"candidates_empty", read_candidates, {{"k", json::array()}}, 0, true},
        KindCase{"candidates_absent", read_candidates, json::object(), kMissing, false},
        KindCase{"candidates_null", read_candidates, {{"k", nullptr}},
                 "命令 cmd 的参数 k 无效：类型无效：null，应为数组", false},
        KindCase{"candidates_bad_element", read_candidates, {{"k", json::array({1})}},
                 "命令 cmd 的参数 k 无效：第 1 项：类型无效：整数 1，应为对象或数组（CaseCandidate）", false},
        KindCase{"bindings_pair", read_bindings, {{"k", json::array({json::array({"l", "c"})})}}, 1, true},
        KindCase{"bindings_object_argument", read_bindings, {{"k", json::object()}},
                 "命令 cmd 的参数 k 无效：类型无效：对象，应为数组", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The second key is absent and the third has the wrong type, yet the failure names only the
// second. Reads after a failure return an empty text, so a caller can read its arguments in a row
// and ask ok() once at the end.
TEST(ArgumentKinds, StopsAtTheFirstUnreadableArgument) {
  const json args{{"targetDir", "/x"}, {"contentBase64", 5}};
  vemo::CommandArgs in("save_case_file", args);
  EXPECT_EQ(in.optional_text("targetDir"), "/x");
  EXPECT_EQ(in.text("fileName"), "");
  EXPECT_EQ(in.text("contentBase64"), "");
  ASSERT_FALSE(in.ok());
  EXPECT_EQ(in.failure(), "命令 save_case_file 的参数 fileName 无效：缺少参数 `fileName`");
}

class Fixture : public testing::Test {
 protected:
  void SetUp() override {
    // The folder has to come first, since an ofstream creates no folders and fails silently. Each
    // stream is a temporary that closes at the end of its statement, so the bytes are in the file
    // before a command runs.
    std::filesystem::create_directories(root_ + "/甲某诉乙某合同纠纷");
    std::ofstream(root_ + "/甲某诉乙某合同纠纷/起诉状.pdf") << "abc";
    std::ofstream(root_ + "/文件.pdf") << "x";
  }
  // The scan and listing never ask the platform for anything.
  void TearDown() override {
    EXPECT_TRUE(app_.calls.empty());
    // The fake's data folder must not have come into being either, so the check does not rest on
    // the recorded calls alone.
    EXPECT_FALSE(std::filesystem::exists(app_.data_));
  }
  // Must stay the first member: root_ and app_ are initialised from it, and it is destroyed after
  // them.
  vemo::testing::TempDir tmp_;
  std::string root_ = tmp_.path().string();
  vemo::testing::FakePlatform app_{tmp_ / "platform"};
};

struct DispatchCase {
  const char* name;
  std::string command;
  // A function rather than a value, because the root is a temporary folder known only once the
  // test runs.
  std::function<json(const std::string& root)> args;
  vemo::ReplyKind kind;
  // Receives the parsed body when `kind` is ok, otherwise a JSON string holding the refusal text.
  std::function<void(const ordered_json& value, const std::string& root)> check;
};
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

// Fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class Dispatch : public Fixture, public testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, AnswersByNameArgumentsAndBody) {
  const auto& c = GetParam();
  const auto reply = vemo::dispatch_command(c.command, c.args(root_), app_, vemo::RegistrationScope::any_folder());
  // An empty optional means the name is no command, so this has to hold before the reply is
  // dereferenced.
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->kind, c.kind) << reply->text;
  // The expected kind decides whether the text is parsed. If a refusal arrives where ok was
  // expected, the line above has already printed it before the parser throws.
  c.check(c.kind == vemo::ReplyKind::ok ? ordered_json::parse(reply->text) : ordered_json(reply->text), root_);
}

void is_text(const ordered_json& v, const std::string& expected) {
  ASSERT_TRUE(v.is_string()) << v.dump();
  EXPECT_EQ(v.get<std::string>(), expected);
}

// Two sorts of refusal are kept apart: bad_argument when a key is absent or of the wrong type,
// failed when the arguments could be read but the folder they name cannot be used.
INSTANTIATE_TEST_SUITE_P(
    Table, Dispatch,
    testing::Values(
        DispatchCase{"scan", "scan_case_root", [](const std::string& r) { return json{{"rootPath", r}, {"x", 1}}; },
                     vemo::ReplyKind::ok,
                     [](const ordered_json& v, const std::string& r) {
                       // The arguments also carry a key `x` that the command does not use, and the
                       // scan succeeds all the same.
                       EXPECT_EQ(v["rootPath"], r);
                       // Only the folder becomes a candidate; 文件.pdf lies beside it in the root
                       // and adds none.
                       ASSERT_EQ(v["candidates"].size(), 1u);
                       EXPECT_EQ(v["candidates"][0]["sourcePath"], r + "/甲某诉乙某合同纠纷");
                     }},
        DispatchCase{"scan_snake_case_key", "scan_case_root",
                     [](const std::string& r) { return json{{"root_path", r}}; }, vemo::ReplyKind::bad_argument,
                     [](const ordered_json& v, const std::string&) {
                       is_text(v, "命令 scan_case_root 的参数 rootPath 无效：缺少参数 `rootPath`");
                     }},
        DispatchCase{"scan_missing_root", "scan_case_root",
                     [](const std::string& r) { return json{{"rootPath", r + "/没有"}}; }, vemo::ReplyKind::failed,
                     [](const ordered_json& v, const std::string&) { is_text(v, "选择的文件夹不存在，请重新选择。"); }},
        DispatchCase{"scan_a_file", "scan_case_root",
                     [](const std::string& r) { return json{{"rootPath", r + "/文件.pdf"}}; }, vemo::ReplyKind::failed,
                     [](const ordered_json& v, const std::string&) { is_text(v, "请选择一个文件夹，而不是单个文件。"); }},
        DispatchCase{"list", "list_case_files",
                     [](const std::string& r) { return json{{"sourcePath", r + "/甲某诉乙某合同纠纷"}}; },
                     vemo::ReplyKind::ok,
                     [](const ordered_json& v, const std::string&) {
                       ASSERT_TRUE(v.is_array());
                       ASSERT_EQ(v.size(), 1u);
                       EXPECT_EQ(v[0]["relativePath"], "起诉状.pdf");
                       // The size travels as text, not as a JSON number: the three bytes "abc"
                       // give "3".
                       EXPECT_EQ(v[0]["sizeBytes"], "3");
                     }},
        DispatchCase{"list_number_path", "list_case_files", [](const std::string&) { return json{{"sourcePath", 1}}; },
                     vemo::ReplyKind::bad_argument,
                     [](const ordered_json& v, const std::string&) {
                       is_text(v, "命令 list_case_files 的参数 sourcePath 无效：类型无效：整数 1，应为字符串");
                     }},
        DispatchCase{"list_a_file", "list_case_files",
                     [](const std::string& r) { return json{{"sourcePath", r + "/文件.pdf"}}; },
                     vemo::ReplyKind::failed,
                     [](const ordered_json& v, const std::string&) {
                       // A file given as the folder gets the text for a folder that does not
                       // exist, whereas scan_case_root has a separate text for that case.
                       is_text(v, "案件源文件夹不存在，无法同步文件清单。");
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DispatchNames, ComparedExactly) {
  vemo::testing::TempDir tmp;
  const vemo::testing::FakePlatform app(tmp.path());
  // Near misses: a capital, a trailing space, camel case, nothing at all, and one letter short.
  // Both functions must agree on each. The arguments are empty, so a name matched too loosely
  // would give a bad_argument reply instead of none.
  for (const char* name : {"Scan_case_root", "scan_case_root ", "scanCaseRoot", "", "list_case_file"}) {
    EXPECT_FALSE(vemo::dispatch_command(name, json::object(), app, vemo::RegistrationScope::any_folder()).has_value()) << name;
    EXPECT_FALSE(vemo::is_command_name(name)) << name;
  }
  EXPECT_TRUE(vemo::is_command_name("scan_case_root"));
}

}  // namespace
