// The case overview: queued once every material is analysed, assembled from the case with citations to
// its materials, edited and locked by the lawyer, regenerated, versioned and rolled back.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ai/conversations.h"
#include "file_calls.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

// The assertions quote this wording: the summary cites the title 民事起诉状, and the claims paragraph
// repeats 判令被告归还借款十万元. The text names parties and a date, yet the overview still reports both as
// unregistered, because registration comes from the case record and not from the text of a
// material.
const char* kComplaint =
    "民事起诉状\n原告：张三\n被告：李四\n诉讼请求：1. 判令被告归还借款十万元；2. 判令被告支付利息。\n"
    "事实与理由：2023年6月30日被告向原告借款十万元，到期未还。";
// The proof in the case. The evidence map is expected to anchor the first issue to this material
// alone, so it must stay the second one added in the first test, where it is cited as M2.
const char* kIou = "借条\n今借到张三人民币十万元整，约定于2024年6月30日前归还。借款人：李四";

// The status check is an EXPECT, so a refused call is recorded with its body and the caller still
// goes on with whatever data came back. Calls that are meant to be refused use main_call directly.
json ok(Stand& s, const Account& a, const std::string& method, const std::string& path, const json& body = nullptr) {
  Reply r = main_call(s, a, method, path, body);
  EXPECT_LT(r.status, 300) << method << " " << path << " " << r.body;
  return r.data();
}

// Uploads the text, attaches it to the matter and waits until its analysis has ended. The ASSERT
// leaves only this helper, since a fatal failure returns from the current function; the calling
// test runs on.
void add_material(Stand& s, const Account& a, const std::string& matter, const std::string& name, const std::string& text) {
  std::string file = upload_file(s, a, name, "text/plain", text);
  json m = ok(s, a, "POST", "/materials", {{"containerType", "matter"}, {"containerId", matter}, {"fileId", file}});
  json entry = wait_until(s, a, "/materials/" + m["id"].get<std::string>(), [](const json& e) {
    // Failure also ends the wait, so a broken analysis shows up in the check below with its entry
    // printed and does not look like a slow one.
    return e["analysis"]["status"] == "completed" || e["analysis"]["status"] == "failed";
  });
  ASSERT_EQ(entry["analysis"]["status"], "completed") << entry.dump();
  // Puts a second between materials added one after the other. It is too short for the overview to
  // be generated: the first test still reads "generating" after it.
  s.ctx().clock.advance_ms(1000);
}

// The result points into the overview passed in, so that object has to outlive it. A key without a
// paragraph gives nullptr, which is how the absence of a defences paragraph is checked.
const json* paragraph(const json& overview, const std::string& key) {
  for (const json& p : overview["paragraphs"]) {
    if (p["key"] == key) return &p;
  }
  return nullptr;
}

// The overview once its paced generation is due.
json generated(Stand& s, const Account& a, const std::string& m) {
  // Three seconds carry the clock past the delay before generation, and only then is the view
  // read. Without the step the GET would still find the overview generating.
  s.ctx().clock.advance_ms(3000);
  json view = ok(s, a, "GET", "/matters/" + m + "/overview");
  EXPECT_EQ(view["overview"]["status"], "ready") << view.dump();
  return view;
}

// One case goes through the whole life of an overview, and each stage builds on the one before:
// the version numbers, the missing facts and the restored text at the end all depend on the
// earlier calls and their order.
TEST(CaseOverview, AssembledFromTheCaseAndKeepsALockedParagraphThroughRegeneration) {
  Stand s;
  Account a = s.account("overview@example.cn");
  std::string m = make_matter(s, a, "张三诉李四民间借贷纠纷", {{"causeCode", "MS04010902"}});
  // Before there is a material the answer has no overview key at all, and an overview that does
  // not exist does not count as stale.
  json none = ok(s, a, "GET", "/matters/" + m + "/overview");
  EXPECT_FALSE(none.contains("overview"));
  EXPECT_EQ(none["stale"], false);

  add_material(s, a, m, "起诉状.txt", kComplaint);
  add_material(s, a, m, "借条.txt", kIou);
  // Nobody has asked for a generation at this point; the two finished analyses are enough for the
  // view to show one under way.
  json queued = ok(s, a, "GET", "/matters/" + m + "/overview");
  EXPECT_EQ(queued["overview"]["status"], "generating");
  // Even force does not start a second generation while one is pending. The same request is
  // accepted further down, once the first has finished.
  Reply twice = main_call(s, a, "POST", "/matters/" + m + "/overview/regenerate", {{"force", true}});
  EXPECT_EQ(twice.status, 409);

  json view = generated(s, a, m);
  // A copy, so the first generation's text, version and ids stay at hand after the overview has
  // been edited and regenerated.
  json o = view["overview"];
  EXPECT_EQ(view["stale"], false);
  // The stored hash stands for the input the overview was built from, the other for the case as it
  // is now. Equal hashes go with stale being false; the second test shows them drifting apart.
  EXPECT_EQ(o["inputHash"], view["currentInputHash"]);
  const json* summary = paragraph(o, "summary");
  ASSERT_NE(summary, nullptr);
  std::string summary_text = (*summary)["text"];
  // Citation numbers follow the order in which the materials were added: the complaint is M1 and
  // the loan note M2. Swapping the two add_material calls would break this check and those on the
  // claims and the evidence map.
  EXPECT_NE(summary_text.find("民事起诉状 [M1]"), std::string::npos) << summary_text;
  EXPECT_NE(summary_text.find("[M2]"), std::string::npos) << summary_text;
  const json* claims = paragraph(o, "claims");
  ASSERT_NE(claims, nullptr);
  EXPECT_NE((*claims)["text"].get<std::string>().find("判令被告归还借款十万元"), std::string::npos);
  // Only the complaint states claims, so the paragraph cites M1 and leaves out the loan note.
  EXPECT_EQ((*claims)["sourceIds"], json::array({"M1"}));
  EXPECT_EQ(paragraph(o, "defenses"), nullptr);  // no material labels a defence
  ASSERT_FALSE(o["issues"].empty());
  EXPECT_EQ(o["issues"][0]["title"], "借贷关系是否成立");
  EXPECT_EQ(o["evidenceMap"][0]["issueId"], o["issues"][0]["id"]);
  EXPECT_EQ(o["evidenceMap"][0]["anchors"], json::array({"M2"}));
  // Missing: no case number, no parties, no dated event; the complaint is there.
  EXPECT_EQ(o["missingFacts"], json::array({"案号还没有登记", "当事人还没有登记", "还没有记录带日期的案件事件（如立案、送达、开庭）"}));

  // Edit and lock the summary; a stale version is refused.
  std::string id = (*summary)["sourceId"];
  // A paragraph is addressed by its sourceId, while sourceIds lists the materials it cites. The
  // version sent is one behind the stored one, so the edit must be refused and its text "x" must
  // not show up later.
  Reply stale = main_call(s, a, "PATCH", "/matters/" + m + "/overview",
                          {{"version", o["version"].get<int64_t>() - 1}, {"paragraphs", {{{"id", id}, {"text", "x"}}}}});
  EXPECT_EQ(stale.status, 409);
  // Only the summary is named in the request. The reply is the overview itself with no wrapper
  // around it, which is why paragraph() can read it directly.
  json edited = ok(s, a, "PATCH", "/matters/" + m + "/overview",
                   {{"version", o["version"]}, {"paragraphs", {{{"id", id}, {"text", "律师改写的摘要"}, {"locked", true}}}}});
  EXPECT_EQ((*paragraph(edited, "summary"))["text"], "律师改写的摘要");

  // Fills one of the three missing facts, so that the next generation has a visible effect
  // although the summary is locked.
  ok(s, a, "PATCH", "/matters/" + m, {{"caseNo", "(2024)京0105民初1号"}});
  json again = ok(s, a, "POST", "/matters/" + m + "/overview/regenerate", {{"force", true}});
  EXPECT_EQ(again["queued"], true);
  json regenerated = generated(s, a, m)["overview"];
  // The regenerated overview keeps both the lawyer's words and the lock, so the paragraph stays
  // protected in later generations too.
  EXPECT_EQ((*paragraph(regenerated, "summary"))["text"], "律师改写的摘要");
  EXPECT_EQ((*paragraph(regenerated, "summary"))["locked"], true);
  // Three facts were missing and the case number is now registered: 3 - 1 = 2, the parties and the
  // dated event.
  EXPECT_EQ(regenerated["missingFacts"].size(), 2u);

  json versions = ok(s, a, "GET", "/matters/" + m + "/overview/versions")["versions"];
  ASSERT_EQ(versions.size(), 3u);
  // Newest first: the regeneration is version 3, the lawyer's edit 2, the first generation 1. The
  // refused edit left no version behind.
  EXPECT_EQ(strings_of(versions, "authorKind"), (std::vector<std::string>{"ai", "user", "ai"}));
  EXPECT_EQ(versions[0]["versionNo"], 3);
  EXPECT_EQ(regenerated["currentVersionNo"], 3);

  // Restoring version 1 brings back the generated summary although the paragraph was locked since:
  // the lock holds against regeneration, not against a restore.
  json restored = ok(s, a, "POST", "/matters/" + m + "/overview/versions/1/restore");
  EXPECT_EQ((*paragraph(restored, "summary"))["text"], summary_text);
  EXPECT_EQ(main_call(s, a, "POST", "/matters/" + m + "/overview/versions/9/restore").status, 404);

  // Read after the restore, so the export is compared with the generated summary and not with the
  // lawyer's text.
  std::string md = ok(s, a, "GET", "/matters/" + m + "/overview/markdown")["markdown"];
  EXPECT_EQ(md.rfind("# 案情概览\n", 0), 0u);
  // The export (and the 办案小结 drawn from it) carries the summary's words without its markers.
  ASSERT_NE(summary_text.find("[M1]"), std::string::npos);
  // The pattern takes the marker together with one space before it, so "民事起诉状 [M1]" is expected as
  // "民事起诉状" with no gap left behind.
  EXPECT_NE(md.find("## 案情摘要\n\n" + std::regex_replace(summary_text, std::regex(R"( ?\[M\d+\])"), "")), std::string::npos) << md;
  EXPECT_EQ(md.find("[M"), std::string::npos) << md;
}

// A material that arrives after generation makes the overview stale but does not touch what is
// stored: the old text stays readable together with the hash it was built from.
TEST(CaseOverview, TurnsStaleWhenTheMaterialsChange) {
  Stand s;
  Account a = s.account("stale@example.cn");
  std::string m = make_matter(s, a, "买卖合同纠纷");
  add_material(s, a, m, "借条.txt", kIou);
  ok(s, a, "GET", "/matters/" + m + "/overview");
  json view = generated(s, a, m);
  // No generated() call follows, so the next GET sees the new material while the overview is still
  // the one built from the loan note.
  add_material(s, a, m, "起诉状.txt", kComplaint);
  json later = ok(s, a, "GET", "/matters/" + m + "/overview");
  EXPECT_EQ(later["stale"], true);
  EXPECT_NE(later["currentInputHash"], view["currentInputHash"]);
  // Only the current hash has moved. Had the stored one moved with it, the two would match again
  // and the change would go unnoticed.
  EXPECT_EQ(later["overview"]["inputHash"], view["overview"]["inputHash"]);
  // The default checklist answers a cause without one of its own.
  EXPECT_EQ(view["overview"]["issues"][0]["title"], "法律关系的性质与成立");
}

TEST(AdoptedConclusions, ListedNewestFirstAndRemovable) {
  Stand s;
  Account a = s.account("conclusions@example.cn");
  std::string m = make_matter(s, a, "张三诉李四");
  std::string other = make_matter(s, a, "另一案");
  EXPECT_EQ(ok(s, a, "GET", "/matters/" + m + "/adopted-conclusions")["conclusions"], json::array());
  // The conversation belongs to the matter, and the answers are written into it directly, so the
  // conclusions have fixed texts and no question has to be asked.
  Record c = ai::create_conversation(s.ctx(), a.personal_tenant, "问本案", m);
  std::vector<std::string> adopted;
  for (const char* text : {"第一条结论", "第二条结论"}) {
    Record answer = ai::add_message(s.ctx(), a.personal_tenant, c.id, {{"role", "assistant"}, {"text", text}});
    adopted.push_back(ok(s, a, "POST", "/matters/" + m + "/adopted-conclusions",
                         {{"conversationId", c.id}, {"messageId", answer.id}})["id"]);
    // Gives the two conclusions different times, so that newest first has a definite order.
    s.ctx().clock.advance_ms(1000);
  }
  json listed = ok(s, a, "GET", "/matters/" + m + "/adopted-conclusions")["conclusions"];
  EXPECT_EQ(strings_of(listed, "text"), (std::vector<std::string>{"第二条结论", "第一条结论"}));
  // Adoption creates the record, so both times are the same moment.
  EXPECT_EQ(listed[0]["adoptedAt"], listed[0]["createdAt"]);
  EXPECT_EQ(ok(s, a, "GET", "/matters/" + m + "/adopted-conclusions/" + adopted[0])["text"], "第一条结论");

  // The id exists but belongs to the first matter, so deleting it through the other one finds
  // nothing. The 204 on the next line shows that it was still there.
  EXPECT_EQ(main_call(s, a, "DELETE", "/matters/" + other + "/adopted-conclusions/" + adopted[0]).status, 404);
  EXPECT_EQ(main_call(s, a, "DELETE", "/matters/" + m + "/adopted-conclusions/" + adopted[0]).status, 204);
  EXPECT_EQ(strings_of(ok(s, a, "GET", "/matters/" + m + "/adopted-conclusions")["conclusions"], "text"),
            (std::vector<std::string>{"第二条结论"}));
}

}  // namespace
}  // namespace vemo::cloud::testing
