// Intake interviews: the analysis of the turns (cause, facts still to ask, risk cues, questions, issues
// with statutes from the shipped library), turns pending until the job worker has read them, and the
// refusals of a finished, read-only or other kind of workspace, and the summary the finish writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "knowledge/library.h"
#include "main/consultation/analysis.h"
#include "main/document_calls.h"
#include "main/recordings/hints.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

using main::TurnText;

bool has(const json& list, const std::string& text) {
  for (const auto& v : list) {
    if (v.get<std::string>().find(text) != std::string::npos) return true;
  }
  return false;
}

struct AnalysisRow {
  const char* name;
  std::vector<TurnText> turns;
  const char* cause;           // "" when none
  const char* open_fact;       // a fact still listed ("" for none to check)
  const char* closed_fact;     // a fact no longer listed ("" for none to check)
  const char* risk;            // part of a cue that must be there ("" when there must be none)
  const char* issue;           // the title of an issue that must be there ("" when there must be none)
};
void PrintTo(const AnalysisRow& row, std::ostream* os) { *os << row.name; }

class ConsultationAnalysis : public ::testing::TestWithParam<AnalysisRow> {};

TEST_P(ConsultationAnalysis, FollowsWhatTheClientSaid) {
  Stand s;
  const AnalysisRow& row = GetParam();
  auto result = main::analyse_consultation(row.turns, 2026, s.ctx().statutes.get());
  EXPECT_EQ(main::consultation_cause(row.turns), row.cause);
  const json& line = result.fast_line;
  if (*row.open_fact) {
    EXPECT_TRUE(has(line["mustAskFacts"], row.open_fact)) << line.dump();
  }
  if (*row.closed_fact) {
    EXPECT_FALSE(has(line["mustAskFacts"], row.closed_fact)) << line.dump();
  }
  if (*row.risk) {
    EXPECT_TRUE(has(line["riskCues"], row.risk)) << line.dump();
  } else {
    EXPECT_TRUE(line["riskCues"].empty()) << line.dump();
  }
  // Questions come from the facts still open, at most three.
  EXPECT_LE(line["suggestedQuestions"].size(), 3u);
  EXPECT_EQ(line["suggestedQuestions"].size(), std::min<size_t>(3, line["mustAskFacts"].size()));
  if (*row.issue) {
    std::vector<std::string> titles;
    for (const auto& i : result.issues) titles.push_back(i["title"]);
    EXPECT_NE(std::find(titles.begin(), titles.end(), row.issue), titles.end()) << result.issues.dump();
  } else {
    EXPECT_TRUE(result.issues.empty()) << result.issues.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ConsultationAnalysis,
    ::testing::Values(
        AnalysisRow{"lending without an IOU",
                    {{"client", "我借给朋友五万元，没有借条，是微信转账的。"}},
                    "民间借贷", "约定的还款期限", "借款金额与交付方式", "没有借条", "借贷关系是否成立并生效"},
        AnalysisRow{"a year three or more back",
                    {{"client", "2021年借给他十万，借条在我这儿，一直没还。"}},
                    "民间借贷", "利息约定", "借条或借款合同", "2021年", "诉讼时效"},
        AnalysisRow{"years ago in words", {{"client", "五年前借给他钱，有借条。"}}, "民间借贷", "", "", "五年前",
                    "诉讼时效"},
        AnalysisRow{"two years back is no cue", {{"client", "2024年借给他钱，有借条。"}}, "民间借贷", "", "", "", "诉讼时效"},
        // A lawyer's question mentions a fact without establishing it.
        AnalysisRow{"lawyer's question",
                    {{"client", "朋友向我借钱一直不还。"}, {"lawyer", "有没有约定利息？利率是多少？"}},
                    "民间借贷", "利息约定", "", "", "借贷关系是否成立并生效"},
        AnalysisRow{"lease", {{"client", "房东不退押金，我已经退租了。"}}, "房屋租赁", "租赁合同及其期限", "", "",
                    "违约责任与押金处理"},
        AnalysisRow{"labour without a contract",
                    {{"client", "公司口头辞退了我，我在那里上班两年，没签劳动合同。"}},
                    "劳动争议", "工资标准与发放方式", "是否签订书面劳动合同", "没有书面劳动合同", "未签书面劳动合同的二倍工资"},
        AnalysisRow{"divorce with a child", {{"client", "我想和老公离婚，孩子三岁，婚后买了房子。"}}, "离婚",
                    "结婚时间与婚姻状况", "子女情况", "", "子女抚养"},
        AnalysisRow{"traffic accident", {{"client", "我骑电动车被一辆车撞了，交警认定对方全责，我住院两周。"}},
                    "机动车交通事故", "肇事车辆的保险情况", "交警的事故责任认定", "", "赔偿责任主体与保险顺序"},
        AnalysisRow{"nothing recognised", {{"client", "您好，我想咨询一下。"}}, "", "对方当事人是谁", "", "", ""},
        // Limitation does not run against a divorce, and labour disputes have their own one-year cue.
        AnalysisRow{"a divorce years back has no limitation cue",
                    {{"client", "我们2015年结婚，想和老公离婚，孩子八岁。"}}, "离婚", "夫妻共同财产", "结婚时间与婚姻状况", "",
                    "子女抚养"},
        AnalysisRow{"labour years back gets only its own cue",
                    {{"client", "2019年公司把我辞退了，工资还欠着。"}}, "劳动争议", "社会保险缴纳情况", "离职或被解除的经过", "",
                    "仲裁时效"},
        AnalysisRow{"a lease years back", {{"client", "2020年房东扣了押金一直不退。"}}, "房屋租赁", "", "", "2020年",
                    "违约责任与押金处理"}));

// A recorded interview's prompts follow the same cause: limitation is raised for a loan, never for a divorce.
TEST(RecordingHints, RaiseLimitationOnlyWhereTheCauseHasIt) {
  auto risks_of = [](const std::string& said) {
    json transcript = json::array({{{"segmentIndex", 1},
                                    {"speakerRoles", {{"1", "client"}}},
                                    {"sentences", json::array({{{"index", 0}, {"speaker", 1}, {"text", said}}})}}});
    return main::recordings::hints_of(transcript, 1, 2026)["risks"].dump();
  };
  EXPECT_NE(risks_of("2019年我借给他十万，借条在我这儿。").find("诉讼时效"), std::string::npos);
  EXPECT_EQ(risks_of("我们2015年结婚，现在想离婚，孩子八岁。").find("诉讼时效"), std::string::npos);
}

// The ways a client says there is no IOU to show.
class NoIouCue : public ::testing::TestWithParam<const char*> {};

TEST_P(NoIouCue, RaisesTheCue) {
  auto result = main::analyse_consultation({{"client", GetParam()}}, 2026, nullptr);
  EXPECT_TRUE(has(result.fast_line["riskCues"], "没有借条：")) << result.fast_line.dump();
}

INSTANTIATE_TEST_SUITE_P(Phrasings, NoIouCue,
                         ::testing::Values("我借给他三万块钱，当时没有写借条。", "借给朋友两万，没打借条。",
                                           "我借给他五万元，借条丢了。", "借给同事一万，也没有打借条。"));

TEST(ConsultationAnalysis, IssuesCiteTheLibraryByLawAndArticle) {
  Stand s;
  auto result = main::analyse_consultation({{"client", "我借给他五万元，约定月息两分。"}}, 2026, s.ctx().statutes.get());
  json laws;
  for (const auto& issue : result.issues) {
    if (issue["title"] == "利息能否主张及其上限") laws = issue["laws"];
  }
  ASSERT_EQ(laws.size(), 2u) << result.issues.dump();
  EXPECT_EQ(laws[0], json({{"title", "中华人民共和国民法典"}, {"article", "第六百八十条"}}));
  EXPECT_EQ(laws[1]["article"], "第二十五条");
  // Every law of every cause is in the library.
  for (const char* said : {"借钱 借条 利息 还款", "租金 押金 房东 卖房", "工资 辞退 没签 劳动合同", "离婚 孩子 房子",
                           "车祸 交警 借车"}) {
    for (const auto& issue : main::analyse_consultation({{"client", said}}, 2026, s.ctx().statutes.get()).issues) {
      EXPECT_FALSE(issue["laws"].empty()) << said << " " << issue.dump();
    }
  }
}

// GETs the state every 50 ms until no turn is pending, at most 15 s (the analysis waits a second, then
// queues behind other work on the job worker).
json settled_state(Stand& s, const Account& a, const std::string& path) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  json state;
  while (std::chrono::steady_clock::now() < deadline) {
    state = main_call(s, a, "GET", path).data();
    bool pending = false;
    for (const auto& t : state["turns"]) pending = pending || t["fastLineStatus"] == "pending";
    if (!pending) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return state;
}

TEST(Consultation, TurnsArePendingUntilTheAnalysisHasReadThem) {
  Stand s;
  Account a = s.account("intake@example.cn");
  std::string w = make_workspace(s, a, "张三 · 民间借贷来访", "consultation");
  std::string base = "/workspaces/" + w + "/consultation";

  json empty = main_call(s, a, "GET", base + "/state").data();
  EXPECT_EQ(empty, json({{"turns", json::array()}, {"fastLine", nullptr}, {"issues", json::array()},
                         {"finishedAt", nullptr}, {"summaryDocumentId", nullptr}}));

  Reply first = main_call(s, a, "POST", base + "/turns", {{"speaker", "client"}, {"text", " 我借给朋友五万元，没有借条。 "}});
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(first.data()["seq"], 1);
  EXPECT_EQ(first.data()["text"], "我借给朋友五万元，没有借条。");
  EXPECT_EQ(first.data()["fastLineStatus"], "pending");
  // A second turn while the first is still pending.
  Reply second = main_call(s, a, "POST", base + "/turns", {{"speaker", "lawyer"}, {"text", "是转账还是现金？"}});
  EXPECT_EQ(second.data()["seq"], 2);
  EXPECT_EQ(second.data()["fastLineStatus"], "pending");

  json state = settled_state(s, a, base + "/state");
  ASSERT_EQ(state["turns"].size(), 2u);
  for (const auto& t : state["turns"]) EXPECT_EQ(t["fastLineStatus"], "done") << state.dump();
  EXPECT_EQ(state["turns"][0]["speaker"], "client");
  EXPECT_EQ(state["turns"][1]["speaker"], "lawyer");
  EXPECT_TRUE(has(state["fastLine"]["riskCues"], "没有借条"));
  EXPECT_FALSE(has(state["fastLine"]["mustAskFacts"], "借条或借款合同"));
  EXPECT_FALSE(state["fastLine"]["suggestedQuestions"].empty());
  EXPECT_FALSE(state["issues"].empty());
  EXPECT_TRUE(state["finishedAt"].is_null());

  // A third turn closes a fact the analysis listed.
  ASSERT_TRUE(has(state["fastLine"]["mustAskFacts"], "利息约定"));
  main_call(s, a, "POST", base + "/turns", {{"speaker", "client"}, {"text", "约定了月息一分。"}});
  json later = settled_state(s, a, base + "/state");
  EXPECT_EQ(later["turns"].size(), 3u);
  EXPECT_FALSE(has(later["fastLine"]["mustAskFacts"], "利息约定")) << later.dump();
}

TEST(Consultation, RefusesBadTurnsOtherKindsAndReadOnlyWorkspaces) {
  Stand s;
  Account a = s.account("refuse@example.cn");
  std::string w = make_workspace(s, a, "来访", "consultation");
  std::string path = "/workspaces/" + w + "/consultation/turns";
  std::string long_text;
  for (int i = 0; i < 4001; ++i) long_text += "字";
  struct Bad {
    json body;
    const char* field;
  };
  for (const Bad& bad : {Bad{{{"speaker", "client"}}, "text"}, Bad{{{"speaker", "client"}, {"text", "  "}}, "text"},
                         Bad{{{"speaker", "client"}, {"text", long_text}}, "text"},
                         Bad{{{"speaker", "judge"}, {"text", "你好"}}, "speaker"}}) {
    Reply r = main_call(s, a, "POST", path, bad.body);
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_EQ(r.data()["field"], bad.field);
  }
  EXPECT_TRUE(main_call(s, a, "GET", "/workspaces/" + w + "/consultation/state").data()["turns"].empty());

  std::string general = make_workspace(s, a, "通用");
  for (const auto& [method, p] : {std::pair{"GET", "/consultation/state"}, std::pair{"POST", "/consultation/turns"}}) {
    json body = std::string(method) == "POST" ? json{{"speaker", "client"}, {"text", "你好"}} : json(nullptr);
    Reply r = main_call(s, a, method, "/workspaces/" + general + p, body);
    EXPECT_EQ(r.status, 409) << r.body;
    EXPECT_EQ(r.data()["code"], "WORKSPACE_KIND_MISMATCH");
  }
  EXPECT_EQ(main_call(s, a, "GET", "/workspaces/" + new_uuid() + "/consultation/state").status, 404);

  ASSERT_EQ(main_call(s, a, "POST", path, {{"speaker", "client"}, {"text", "借钱不还"}}).status, 201);
  ASSERT_EQ(main_call(s, a, "POST", "/workspaces/" + w + "/archive").status, 200);
  Reply archived = main_call(s, a, "POST", path, {{"speaker", "client"}, {"text", "再说一句"}});
  EXPECT_EQ(archived.status, 409);
  EXPECT_EQ(archived.data()["code"], "WORKSPACE_READ_ONLY");
  // The turns can still be read.
  EXPECT_EQ(main_call(s, a, "GET", "/workspaces/" + w + "/consultation/state").data()["turns"].size(), 1u);
}

TEST(Consultation, FinishWritesOneSummaryIntoTheWorkspace) {
  Stand s;
  Account a = s.account("finish@example.cn");
  std::string w = make_workspace(s, a, "张三 · 民间借贷来访", "consultation");
  std::string base = "/workspaces/" + w + "/consultation";
  Reply empty = main_call(s, a, "POST", base + "/finish", {{"idempotencyKey", new_uuid()}});
  EXPECT_EQ(empty.status, 409);
  EXPECT_EQ(empty.data()["code"], "CONSULTATION_EMPTY");
  for (const json& bad : {json::object(), json{{"idempotencyKey", " "}}}) {
    Reply r = main_call(s, a, "POST", base + "/finish", bad);
    EXPECT_EQ(r.status, 400) << r.body;
    EXPECT_EQ(r.data()["field"], "idempotencyKey");
  }

  main_call(s, a, "POST", base + "/turns", {{"speaker", "client"}, {"text", "2021年借给朋友五万元，没有借条，是微信转账的。"}});
  main_call(s, a, "POST", base + "/turns", {{"speaker", "lawyer"}, {"text", "有没有约定利息？"}});
  const std::string key = new_uuid();
  // Finishing at once: the summary reads the turns the worker has not analysed yet.
  Reply done = main_call(s, a, "POST", base + "/finish", {{"idempotencyKey", key}});
  ASSERT_EQ(done.status, 200) << done.body;
  json result = done.data();
  const json& view = result["document"];
  json doc = view["document"];
  EXPECT_EQ(doc["title"], "接谈纪要 · 张三 · 民间借贷来访");
  EXPECT_EQ(doc["form"], "consultation-summary");
  EXPECT_EQ(doc["containerType"], "workspace");
  EXPECT_EQ(doc["containerId"], w);
  EXPECT_EQ(view["version"]["authorKind"], "ai");
  EXPECT_EQ(view["drafting"]["status"], "completed");
  EXPECT_TRUE(result["state"]["finishedAt"].is_string());
  EXPECT_EQ(result["state"]["summaryDocumentId"], doc["id"]);
  ASSERT_EQ(result["state"]["turns"].size(), 2u);
  for (const auto& t : result["state"]["turns"]) EXPECT_EQ(t["fastLineStatus"], "done");
  EXPECT_FALSE(result["state"]["fastLine"].is_null());

  // The sections in the template's order; no notes without instructions.
  EXPECT_EQ(strings_of(view["version"]["sections"], "key"),
            (std::vector<std::string>{"record", "told", "to-ask", "risks", "issues"}));
  EXPECT_EQ(section_items(view, "record"),
            (std::vector<std::string>{"来访人：2021年借给朋友五万元，没有借条，是微信转账的。", "律师：有没有约定利息？"}));
  EXPECT_EQ(section_of(view, "record")["title"], "接谈经过");
  EXPECT_TRUE(has(json(section_items(view, "risks")), "没有借条"));
  EXPECT_TRUE(has(json(section_items(view, "risks")), "2021年"));
  // The lawyer asked about interest; only the client's words settle a fact.
  EXPECT_TRUE(has(json(section_items(view, "to-ask")), "利息约定"));
  EXPECT_TRUE(has(json(section_items(view, "told")), "借款金额与交付方式"));
  EXPECT_FALSE(has(json(section_items(view, "to-ask")), "借款金额与交付方式"));
  EXPECT_TRUE(has(json(section_items(view, "issues")), "《中华人民共和国民法典》第六百七十九条"));

  // A second finish, with its own key, answers the same summary; the same key replays the first answer.
  Reply again = main_call(s, a, "POST", base + "/finish", {{"idempotencyKey", new_uuid()}});
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(again.data()["document"]["document"]["id"], doc["id"]);
  EXPECT_EQ(again.data()["state"]["finishedAt"], result["state"]["finishedAt"]);
  EXPECT_EQ(main_call(s, a, "POST", base + "/finish", {{"idempotencyKey", key}}).data(), result);
  json documents = main_call(s, a, "GET", "/documents?containerType=workspace&containerId=" + w).data();
  EXPECT_EQ(documents["total"], 1) << documents.dump();

  Reply late = main_call(s, a, "POST", base + "/turns", {{"speaker", "client"}, {"text", "还有一件事"}});
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(late.data()["code"], "CONSULTATION_FINISHED");
  EXPECT_EQ(main_call(s, a, "GET", base + "/state").data()["summaryDocumentId"], doc["id"]);

  // Once the workspace is read-only, finishing still answers the summary it has.
  ASSERT_EQ(main_call(s, a, "POST", "/workspaces/" + w + "/archive").status, 200);
  Reply archived = main_call(s, a, "POST", base + "/finish", {{"idempotencyKey", new_uuid()}});
  ASSERT_EQ(archived.status, 200) << archived.body;
  EXPECT_EQ(archived.data()["document"]["document"]["id"], doc["id"]);
}

TEST(Consultation, InstructionsGoIntoTheSummary) {
  Stand s;
  Account a = s.account("notes@example.cn");
  std::string w = make_workspace(s, a, "李四 · 租房押金", "consultation");
  std::string base = "/workspaces/" + w + "/consultation";
  main_call(s, a, "POST", base + "/turns", {{"speaker", "client"}, {"text", "房东不退押金，我已经退租了。"}});
  std::string too_long;
  for (int i = 0; i < 2001; ++i) too_long += "注";
  Reply refused = main_call(s, a, "POST", base + "/finish", {{"idempotencyKey", new_uuid()}, {"instructions", too_long}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.data()["field"], "instructions");

  Reply r = main_call(s, a, "POST", base + "/finish",
                      {{"idempotencyKey", new_uuid()}, {"instructions", "  下周三前请来访人带齐租赁合同与转账记录。 "}});
  ASSERT_EQ(r.status, 200) << r.body;
  json view = r.data()["document"];
  const json& notes = section_of(view, "notes");
  EXPECT_EQ(notes["title"], "律师补充说明");
  EXPECT_EQ(notes["content"], json({{"kind", "prose"}, {"text", "下周三前请来访人带齐租赁合同与转账记录。"}}));
  // Nothing said about risks or issues of its own: the lists say so rather than stay empty.
  EXPECT_EQ(section_items(view, "risks"), std::vector<std::string>{"暂未发现"});
}

TEST(Consultation, FinishRefusesReadOnlyAndOtherKinds) {
  Stand s;
  Account a = s.account("ro-finish@example.cn");
  std::string w = make_workspace(s, a, "来访", "consultation");
  main_call(s, a, "POST", "/workspaces/" + w + "/consultation/turns", {{"speaker", "client"}, {"text", "借钱不还"}});
  ASSERT_EQ(main_call(s, a, "POST", "/workspaces/" + w + "/archive").status, 200);
  Reply r = main_call(s, a, "POST", "/workspaces/" + w + "/consultation/finish", {{"idempotencyKey", new_uuid()}});
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.data()["code"], "WORKSPACE_READ_ONLY");
  EXPECT_TRUE(main_call(s, a, "GET", "/workspaces/" + w + "/consultation/state").data()["finishedAt"].is_null());
  EXPECT_EQ(main_call(s, a, "GET", "/documents?containerType=workspace&containerId=" + w).data()["total"], 0);

  std::string diligence = make_workspace(s, a, "尽调", "diligence");
  Reply other = main_call(s, a, "POST", "/workspaces/" + diligence + "/consultation/finish", {{"idempotencyKey", new_uuid()}});
  EXPECT_EQ(other.status, 409);
  EXPECT_EQ(other.data()["code"], "WORKSPACE_KIND_MISMATCH");
}

}  // namespace
}  // namespace vemo::cloud::testing
