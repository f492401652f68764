// Party candidates read from analysed materials: labelled lines of pleadings and contracts, the lines that
// describe the party above them, sides from the matter's role, and the extraction route over a matter's
// materials.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "file_calls.h"
#include "harness.h"
#include "main/matters/party_extraction.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

// Each line tests one reading rule. Agents, credit code and legal representative belong to the
// party above them, the bracketed 原审被告 must not turn the third party into a defendant, and 被告辩称 in
// the last line starts with a party word without being a label.
const char* const kComplaint =
    "民事起诉状\n"
    "原告：张三，男，1980年1月1日出生，汉族，住北京市朝阳区建国路1号。\n"
    "委托诉讼代理人：李律师，北京某某律师事务所律师。\n"
    "被告：北京某某科技有限公司，住所地北京市海淀区中关村大街2号。\n"
    "统一社会信用代码：91110108MA00000000。\n"
    "法定代表人：王五，总经理。\n"
    "委托代理人：赵六，该公司员工。\n"
    "第三人（原审被告）：孙七\n"
    "诉讼请求：被告辩称：与本案无关。";

// One material text, the role our client has in the matter, and the parties expected from it.
// Without a role, plaintiff and defendant cannot be told apart as ours and opposing.
struct ExtractionCase {
  const char* name;
  std::string text;
  std::optional<std::string> matter_role;
  json expected;  // the candidates without their sourceRefs
};
// GoogleTest finds this overload by the argument's type and prints the row's name in place of its
// contents.
void PrintTo(const ExtractionCase& row, std::ostream* os) { *os << row.name; }

// Takes its argument by value, so the caller's candidates keep their references for the failure
// message.
json without_refs(json candidates) {
  for (auto& c : candidates) c.erase("sourceRefs");
  return candidates;
}

// Builds a candidate in exactly the form expected. The comparison covers whole objects, so
// serviceAddress is added only when an address is given: a party without one must lack the key and
// not carry a null.
json candidate(const std::string& name, json role, json side, const std::string& type, const std::string& confidence,
               json details = json::object(), json agents = json::array(), json address = nullptr) {
  json c = {{"name", name},       {"role", role},         {"side", side},    {"entityType", type},
            {"confidence", confidence}, {"details", details}, {"agents", agents}};
  if (!address.is_null()) c["serviceAddress"] = {{"address", address}};
  return c;
}

class PartyExtraction : public ::testing::TestWithParam<ExtractionCase> {};

TEST_P(PartyExtraction, ReadsLabelledParties) {
  // The material id only reaches sourceRefs, which are removed before the comparison; the quoting
  // test below checks them.
  json got = main::extract_parties(GetParam().text, GetParam().matter_role, "m-1");
  EXPECT_EQ(without_refs(got), GetParam().expected) << got.dump(2);
}

// Sides follow the role: in a plaintiff's matter 原告 is ours and 被告 opposing, in a defendant's
// matter the reverse, while a third party is "third" even without a role. Contract labels give
// neither role nor side and only medium confidence. In the complaint the company's 住所地 becomes a
// service address, but 张三's 住北京市… does not.
INSTANTIATE_TEST_SUITE_P(
    Main, PartyExtraction,
    ::testing::Values(
        ExtractionCase{"PleadingOfOurPlaintiff", kComplaint, "plaintiff",
                       {candidate("张三", "plaintiff", "ours", "natural", "high", json::object(),
                                  {{{"name", "李律师"}, {"kind", "lawyer"}, {"firm", "北京某某律师事务所"}}}),
                        candidate("北京某某科技有限公司", "defendant", "opposing", "organization", "high",
                                  {{"creditCode", "91110108MA00000000"}, {"legalRepresentative", "王五"}},
                                  {{{"name", "赵六"}, {"kind", "citizen"}}}, "北京市海淀区中关村大街2号"),
                        candidate("孙七", "third_party", "third", "natural", "high")}},
        ExtractionCase{"SidesFollowADefendantsMatter", "原告：张三。被告：李四。", "defendant",
                       {candidate("张三", "plaintiff", "opposing", "natural", "high"),
                        candidate("李四", "defendant", "ours", "natural", "high")}},
        ExtractionCase{"NoRoleNoSide", "原告：张三；第三人：王五", std::nullopt,
                       {candidate("张三", "plaintiff", nullptr, "natural", "high"),
                        candidate("王五", "third_party", "third", "natural", "high")}},
        ExtractionCase{"ContractPartiesHaveNoRole",
                       "借款合同\n甲方（出借人）：张三\n乙方：上海某某贸易有限公司\n住所地：上海市浦东新区世纪大道3号",
                       "plaintiff",
                       {candidate("张三", nullptr, nullptr, "natural", "medium"),
                        candidate("上海某某贸易有限公司", nullptr, nullptr, "organization", "medium", json::object(),
                                  json::array(), "上海市浦东新区世纪大道3号")}},
        ExtractionCase{"UnlabelledMentionsAreNotParties",
                       "被告辩称：原告的请求没有依据。法定代表人：无主。原告张三未到庭。被告：", "plaintiff",
                       json::array()}));

// The quote is the labelled line alone: the heading above it is left out and so is the closing 。,
// while the address after the name is kept.
TEST(PartyExtraction, QuotesTheLineOfTheMaterial) {
  json got = main::extract_parties("首页\n被告：李四，住所地北京市。", "plaintiff", "m-9");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["sourceRefs"], json::array({{{"materialId", "m-9"}, {"quote", "被告：李四，住所地北京市"}}}));
}

// Returns the material as it was at creation, not the analysed entry, which is enough because
// callers only take its id. The checks are EXPECTs because ASSERT cannot be used in a function
// that returns a value.
json analysed_material(Stand& s, const Account& a, const std::string& matter, const std::string& name,
                       const std::string& text) {
  std::string file = upload_file(s, a, name, "text/plain", text);
  Reply m = main_call(s, a, "POST", "/materials", {{"containerType", "matter"}, {"containerId", matter}, {"fileId", file}});
  EXPECT_EQ(m.status, 201) << m.body;
  std::string id = m.data()["id"];
  json entry = wait_until(s, a, "/materials/" + id, [](const json& e) {
    return e["analysis"]["status"] == "completed" || e["analysis"]["status"] == "failed";
  });
  EXPECT_EQ(entry["analysis"]["status"], "completed") << entry.dump();
  return m.data();
}

// Two materials are read in one request, and a party named in both must come out once, with both
// places as its sources.
TEST(PartyExtractionRoute, ReadsTheMattersMaterialsAndKeepsANameOnce) {
  Stand s;
  Account a = s.account("extract@example.cn");
  std::string matter = make_matter(s, a, "张三诉某某科技");
  std::string complaint = analysed_material(s, a, matter, "起诉状.txt", kComplaint)["id"];
  // Repeats 张三 from the complaint and brings one new name, so the list can show both the merging
  // and the adding.
  std::string notice = analysed_material(s, a, matter, "通知.txt", "应诉通知书\n原告：张三\n被告：周八")["id"];
  std::string path = "/matters/" + matter + "/parties/extract";

  Reply r = main_call(s, a, "POST", path, {{"materialIds", {complaint, notice}}});
  ASSERT_EQ(r.status, 200) << r.body;
  json found = r.data()["candidates"];
  // Three names from the complaint and two from the notice, less the repeated 张三, make four, in
  // the order in which they are first met.
  EXPECT_EQ(strings_of(found, "name"), (std::vector<std::string>{"张三", "北京某某科技有限公司", "孙七", "周八"}));
  EXPECT_EQ(found[0]["sourceRefs"].size(), 2u);
  // The references follow the order of the requested ids, so the notice comes second.
  EXPECT_EQ(found[0]["sourceRefs"][1]["materialId"], notice);
  EXPECT_EQ(found[3]["side"], "opposing");
  // Extraction only reads: the register stays empty until candidates are added.
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + matter + "/parties").data()["parties"], json::array());

  std::string other = make_matter(s, a, "另一个案件");
  // The complaint is readable by this user but belongs to another matter. The materials must be
  // part of the matter in the path, or the request finds nothing.
  EXPECT_EQ(main_call(s, a, "POST", "/matters/" + other + "/parties/extract", {{"materialIds", {complaint}}}).status,
            404);
  // A missing key, an empty list and a value that is no list are all refused, and each refusal
  // names materialIds.
  for (const json& bad : {json::object(), json{{"materialIds", json::array()}}, json{{"materialIds", "x"}}}) {
    Reply refused = main_call(s, a, "POST", path, bad);
    EXPECT_EQ(refused.status, 400) << bad.dump();
    EXPECT_EQ(refused.data()["field"], "materialIds");
  }
  Account b = s.account("stranger@example.cn");
  // The stranger uses their own tenant with someone else's matter and material ids. The answer is
  // a plain 404, and its body must not give away a name from the complaint.
  Reply foreign = s.call("POST", tenant_path(b.personal_tenant, path), {{"materialIds", {complaint}}}, b.token);
  EXPECT_EQ(foreign.status, 404);
  EXPECT_EQ(foreign.body.find("张三"), std::string::npos);
}

}  // namespace
}  // namespace vemo::cloud::testing
