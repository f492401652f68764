// Drafting runs: the paced event stream, the version committed before run.finished, case facts and
// placeholders, locked sections on redraft, stop, and the revise table.

#include <gtest/gtest.h>

#include "event_reader.h"
#include "main/document_calls.h"

namespace vemo::cloud::testing {
namespace {

// The view must belong to a document with a drafting run, because runId is read as a string and a
// null there would throw.
std::string events_url(Stand& s, const Account& a, const json& view) {
  return s.api("/api/ai/tenants/" + a.personal_tenant + "/documents/" + view["document"]["id"].get<std::string>() +
               "/runs/" + view["drafting"]["runId"].get<std::string>() + "/events");
}

// Dumps the content to JSON so one substring search works for prose, lists, tables and form fields
// alike. Chinese stays readable in the dump, but quotes and line breaks are escaped, so a searched
// piece should contain neither.
std::string text_of(const json& section) {
  const json& c = section["content"];
  return c.dump();
}

// Follows one run event by event, keeping the open section's key and its streamed text, and reads
// the document back at the moment run.finished arrives. The checks after the loop then compare the
// collected order and the committed version with what the matter was given.
TEST(Drafting, EventsComeInOrderAndTheVersionIsCommittedBeforeRunFinished) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string matter = make_matter(s, a, "张三诉李四民间借贷纠纷",
                                   {{"causeCode", "MS04010902"}});
  // These fields must be set before the document is created, since the run drafts from them. The
  // title names 李四 as the opponent but counterparty names a company, and the parties section is
  // expected to follow counterparty.
  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + matter,
                      {{"court", "北京市海淀区人民法院"}, {"ourParty", "张三"}, {"counterparty", "北京某某科技有限公司"}})
                .status,
            200);
  json view = create_document(s, a, matter, {{"draft", {{"mode", "ai"}}}});
  ASSERT_EQ(view["drafting"]["status"], "requested");
  EXPECT_EQ(view["document"]["templateId"], "civil-complaint-private-lending");
  // The reader connects after the run was requested, yet the first event must carry seq 1, so
  // events emitted before the connection have to be delivered as well.
  EventReader events(s.client(), events_url(s, a, view), a.token);
  ASSERT_EQ(events.status, 200);

  std::vector<std::string> stages;
  std::vector<std::string> started;
  std::string live_key;
  std::string streamed;
  json sources;
  json finished;
  // Starting at 0 makes the first expected number 1; after that a gap, a repeat or a reordering
  // fails the check in the loop.
  int64_t last_seq = 0;
  while (true) {
    json e = events.next();
    // A null event means the stream has ended. The test has to leave here, because reading seq as
    // a string from null would throw.
    ASSERT_FALSE(e.is_null()) << "stream ended before run.finished";
    // seq travels as a string, so it is parsed before the comparison.
    EXPECT_EQ(std::stoll(e["seq"].get<std::string>()), last_seq + 1);
    last_seq = std::stoll(e["seq"].get<std::string>());
    std::string type = e["type"];
    const json& p = e["payload"];
    if (type == "stage.updated") stages.push_back(p["stage"]);
    if (type == "sources.updated") sources = p["sources"];
    if (type == "section.started") {
      // The index is compared before the key is pushed, which makes it zero-based: the first
      // section sees an empty list and must report 0.
      EXPECT_EQ(p["index"], started.size());
      started.push_back(p["sectionKey"]);
      live_key = p["sectionKey"];
      // Cleared for each section, so the non-empty check at section.finalized cannot be satisfied
      // by text left from the section before.
      streamed.clear();
    }
    if (type == "section.delta") {
      EXPECT_EQ(p["sectionKey"], live_key);
      streamed += p["text"].get<std::string>();
    }
    if (type == "section.finalized") {
      // Sections must not interleave: deltas and the final form both have to name the section
      // started last.
      EXPECT_EQ(p["section"]["key"], live_key);
      EXPECT_EQ(p["section"]["generatedBy"], "assembler");
      EXPECT_FALSE(streamed.empty()) << live_key;
    }
    if (type == "document.finalized") {
      // Creating the document made version 1, so the run's own result is version 2.
      EXPECT_EQ(p["document"]["currentVersionNo"], 2);
    }
    if (type == "run.finished") {
      // Copied because p refers into e, which is gone once this iteration ends.
      finished = p;
      // What a client reads on seeing run.finished is already the final state.
      json now = get_view(s, a, view["document"]["id"]);
      EXPECT_EQ(now["drafting"]["status"], "completed");
      EXPECT_EQ(now["version"]["versionNo"], 2);
      // The checks after the loop read this snapshot, taken without any waiting, so a version
      // committed later than run.finished would fail them.
      view = now;
      break;
    }
  }
  // A successful run still carries errorCode, as an explicit null; leaving the key out would make
  // the objects unequal.
  EXPECT_EQ(finished, json({{"status", "completed"}, {"errorCode", nullptr}}));
  EXPECT_EQ(stages, (std::vector<std::string>{"context", "plan", "drafting", "validate", "render", "finalize"}));
  EXPECT_EQ(started, (std::vector<std::string>{"parties", "claims", "facts", "evidence", "addressee", "signature"}));
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(sources[0]["kind"], "law");

  EXPECT_EQ(view["version"]["authorKind"], "ai");
  EXPECT_EQ(view["version"]["changeSummary"], "AI 起草");
  std::string parties = section_of(view, "parties")["content"]["text"];
  EXPECT_NE(parties.find("原告：张三"), std::string::npos) << parties;
  // No address was given for the company, so the sentence keeps its shape and holds a placeholder
  // where the address belongs.
  EXPECT_NE(parties.find("被告：北京某某科技有限公司，住所地【待补：住所地】"), std::string::npos) << parties;
  EXPECT_EQ(section_of(view, "addressee")["content"]["text"], "北京市海淀区人民法院");
  const json& facts = section_of(view, "facts");
  // The link to the law is kept as a source id on the section, while the text names the law by its
  // title in 《》 and shows no [L marker.
  EXPECT_EQ(facts["sourceIds"][0], sources[0]["id"]);
  EXPECT_EQ(facts["content"]["text"].get<std::string>().find("[L"), std::string::npos);
  EXPECT_NE(facts["content"]["text"].get<std::string>().find("《" + sources[0]["title"].get<std::string>() + "》"),
            std::string::npos);
}

// The matter has only a title, so the court, the facts and the plaintiff's name all have to come
// out as placeholders. The run still completes: missing data is reported on the section and does
// not fail the draft.
TEST(Drafting, MissingFactsBecomePlaceholdersWithTheirIssues) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string matter = make_matter(s, a, "合同纠纷");
  json view = settled_view(s, a, create_document(s, a, matter, {{"draft", {{"mode", "ai"}}}})["document"]["id"]);
  ASSERT_EQ(view["drafting"]["status"], "completed");
  const json& addressee = section_of(view, "addressee");
  EXPECT_EQ(addressee["content"]["text"], "【待补：受理法院】");
  // A placeholder is a warning only, so the section counts as passed while its issue list names
  // what is lacking.
  EXPECT_EQ(addressee["validation"], "passed");
  EXPECT_EQ(addressee["validationIssues"],
            json::parse(R"([{"code":"PLACEHOLDER_PRESENT","message":"缺少【待补：受理法院】","severity":"warning"}])"));
  EXPECT_NE(text_of(section_of(view, "facts")).find("【待补：事实经过】"), std::string::npos);
  EXPECT_NE(text_of(section_of(view, "parties")).find("【待补：原告姓名或名称】"), std::string::npos);

  // Once the matter knows its court, a redraft fills it in.
  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + matter, {{"court", "上海市浦东新区人民法院"}}).status, 200);
  // The version sent comes from the view read before the matter was patched and must still be
  // accepted: changing the matter does not move the document's version.
  ASSERT_EQ(main_call(s, a, "POST", doc_path(view["document"]["id"], "/redraft"), {{"version", doc_version(view)}}).status, 202);
  view = settled_view(s, a, view["document"]["id"]);
  EXPECT_EQ(section_of(view, "addressee")["content"]["text"], "上海市浦东新区人民法院");
  // The issue has to disappear with the placeholder, which shows that validation is redone for the
  // new text.
  EXPECT_EQ(section_of(view, "addressee")["validationIssues"], json::array());
  EXPECT_EQ(view["version"]["changeSummary"], "AI 重新起草");
}

// Counts matches that do not overlap by resuming after the end of each one, so "aa" occurs once in
// "aaa". The piece must not be empty, or the search would never advance.
size_t count_of(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// States lender, borrower, principal, rate, both dates and the non-payment, then a last sentence
// about where to sue. That sentence supplies the court but must not reach the complaint, which is
// why 拟向 is among the unwanted pieces later.
const char* kLoanNarrative = "张三于2023年3月1日借给李四20万元，约定年利率12%，2024年3月1日到期，李四至今未还。我方拟向北京市海淀区人民法院起诉。";

// A loan case as a lawyer opens it: the narrative pasted into the new-case dialog (its court read by the
// case-meta rules, the narrative saved as the intake draft), our client's party record, and the court's
// steps recorded since.
std::string loan_case(Stand& s, const Account& a) {
  // This helper returns a string, and GoogleTest's ASSERT macros work only in functions returning
  // void, so failures are recorded with EXPECT and the setup carries on.
  Reply meta = main_call(s, a, "POST", "/practice/case-meta", {{"sourceText", kLoanNarrative}});
  EXPECT_EQ(meta.status, 200) << meta.body;
  EXPECT_EQ(meta.data()["court"], "北京市海淀区人民法院");
  std::string matter = make_matter(s, a, "张三诉李四民间借贷纠纷", {{"causeCode", "MS04010902"}});
  EXPECT_EQ(main_call(s, a, "PATCH", "/matters/" + matter, {{"court", meta.data()["court"]}}).status, 200);
  EXPECT_EQ(main_call(s, a, "POST", "/matters/" + matter + "/intake-drafts", {{"sourceText", kLoanNarrative}}).status, 201);
  // Only the plaintiff gets a party record, and it lacks birth date, ethnicity and employer. The
  // defendant is known from the narrative alone, so nearly all of his details are expected as
  // placeholders.
  EXPECT_EQ(main_call(s, a, "POST", "/matters/" + matter + "/parties",
                      {{"name", "张三"}, {"role", "plaintiff"}, {"side", "ours"}, {"entityType", "natural"},
                       {"details", {{"gender", "男"}, {"address", "北京市海淀区某路1号"}, {"phone", "13800000000"}}}})
                .status,
            201);
  // Both events record what the court did, not what happened between the parties, so the drafts
  // below must not tell them as facts. Each post carries a fresh requestId.
  for (const auto& [type, payload] : {std::pair<const char*, json>{"case_filed", {{"docketNo", "(2025)京0108民初1号"}}},
                                      {"first_judgment_served", json::object()}}) {
    Reply r = main_call(s, a, "POST", "/matters/" + matter + "/events",
                        {{"type", type}, {"occurredAt", "2025-06-01"}, {"payload", payload}, {"requestId", new_uuid()}});
    EXPECT_EQ(r.status, 201) << r.body;
  }
  return matter;
}

// Checks the loan complaint from three sides: pieces that must appear, each in its own section,
// pieces that must not appear anywhere, and the closing formula that may appear once only.
TEST(Drafting, LoanComplaintIsDraftedFromWhatTheCaseKnows) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string matter = loan_case(s, a);
  json view = settled_view(s, a, create_document(s, a, matter, {{"draft", {{"mode", "ai"}}}})["document"]["id"]);
  ASSERT_EQ(view["drafting"]["status"], "completed");
  ASSERT_EQ(view["document"]["templateId"], "civil-complaint-private-lending");
  Reply md = main_call(s, a, "GET", doc_path(view["document"]["id"], "/markdown"));
  ASSERT_EQ(md.status, 200) << md.body;
  std::string text = md.data()["markdown"];

  struct Wanted {
    const char* section;
    const char* piece;
  };
  // The amounts trace back to 20万元 in the narrative, written out as 200,000.00元. Interest is
  // claimed from the loan date, 2023年3月1日, with no end date but actual repayment. The plaintiff's
  // details come from the party record and the defendant's name from the narrative.
  for (const Wanted& w : std::initializer_list<Wanted>{
           {"parties", "原告：张三，男，【待补：出生日期】出生，【待补：民族】，【待补：工作单位和职务或者职业】，住北京市海淀区某路1号，联系方式：13800000000。"},
           {"parties", "被告：李四，【待补：性别】，【待补：出生日期】出生，【待补：民族】，【待补：工作单位和职务或者职业】，住【待补：住址】，联系方式：【待补：联系方式】。"},
           {"claims", "判令被告李四偿还借款本金人民币200,000.00元；"},
           {"claims", "判令被告以借款本金人民币200,000.00元为基数，按年利率12%，支付自2023年3月1日起至实际清偿之日止的利息；"},
           {"claims", "判令被告承担本案诉讼费用。"},
           {"facts", "原告张三与被告李四系民间借贷关系。2023年3月1日，原告向被告出借借款人民币200,000.00元，双方约定年利率为12%，借款到期日为2024年3月1日。借款到期后，被告至今未偿还借款本金及利息。"},
           // The controlling articles of the cause, never the rule on unagreed interest.
           {"facts", "本案应当适用《中华人民共和国民法典》第六百七十五条、第六百七十六条、《最高人民法院关于审理民间借贷案件适用法律若干问题的规定》第二十五条的规定。"},
           {"addressee", "北京市海淀区人民法院"},
       }) {
    // Searched in the rendered Markdown and again in the section itself, so a sentence that is
    // present but landed in the wrong section fails the second check.
    EXPECT_NE(text.find(w.piece), std::string::npos) << w.piece << "\n" << text;
    EXPECT_NE(text_of(section_of(view, w.section)).find(w.piece), std::string::npos) << w.section;
  }
  // Besides leftover markers and court steps, this rules out placeholders for principal, rate and
  // interest start, which the narrative already answers. The document's title must not be in the
  // Markdown either.
  for (const char* unwanted : {"[L", "[M", "拟向", "第二十四条", "法院立案受理", "判决书送达", "【待补：借款本金】",
                               "【待补：约定年利率】", "【待补：利息起算日】", "民事起诉状"}) {
    EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted << "\n" << text;
  }
  // Guards against the closing words being written both by the addressee section and by the
  // rendering around it.
  EXPECT_EQ(count_of(text, "此致"), 1u) << text;
  // With every loan term known, the claims hold no placeholder and therefore no warning.
  EXPECT_EQ(section_of(view, "claims")["validationIssues"], json::array());
}

TEST(Drafting, ElementsModeTellsTheLoanRowByRow) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string matter = loan_case(s, a);
  json created = create_document(s, a, matter, {{"renderMode", "elements"}, {"draft", {{"mode", "ai"}}}});
  json view = settled_view(s, a, created["document"]["id"]);
  // Group 1 is the defendant's side; group 0 holds the plaintiff.
  const json& defendant = section_of(view, "parties")["content"]["groups"][1]["entries"][0];
  json fields = json::object();
  // Turns the list of key and value pairs into an object, so the checks below do not depend on the
  // order of the fields.
  for (const json& f : defendant["fields"]) fields[f["key"].get<std::string>()] = f["value"];
  EXPECT_EQ(fields["name"], "李四");
  EXPECT_EQ(fields["employer"], "【待补：工作单位和职务或者职业】");
  EXPECT_EQ(fields["phone"], "【待补：联系方式】");
  // A key that is absent reads as null here too, so this accepts the field being left out or
  // present without a value.
  EXPECT_TRUE(fields["idNumber"].is_null());  // asked for by courts, not by the law: left out when unknown
  std::string facts = text_of(section_of(view, "facts"));
  EXPECT_NE(facts.find("借款到期日为2024年3月1日"), std::string::npos) << facts;
  EXPECT_EQ(facts.find("判决书送达"), std::string::npos) << facts;
}

// A rewrite that yields the same text must finish as completed yet leave the version number at 2.
// The matter stays unchanged between the runs, so rebuilding from it gives the same sections
// again.
TEST(Drafting, ARunThatChangesNothingWritesNoVersion) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json view = settled_view(s, a, create_document(s, a, loan_case(s, a), {{"draft", {{"mode", "ai"}}}})["document"]["id"]);
  std::string id = view["document"]["id"];
  ASSERT_EQ(view["version"]["versionNo"], 2);
  // 语气更克制 is not one of the instructions with a text rule of its own, so the section is rebuilt
  // from the case data, just as in a redraft.
  for (const auto& [path, body] : {std::pair<std::string, json>{"/sections/facts/revise", {{"instruction", "语气更克制"}}},
                                   {"/redraft", json::object()}}) {
    // The loop variable is const, so the body is copied before the version is added.
    json b = body;
    b["version"] = doc_version(view);
    Reply r = main_call(s, a, "POST", doc_path(id, path), b);
    ASSERT_EQ(r.status, 202) << path << " " << r.body;
    // Refreshed on each pass, because the next request has to send the version of the current
    // view.
    view = settled_view(s, a, id);
    EXPECT_EQ(view["drafting"]["status"], "completed") << path;
    EXPECT_EQ(view["document"]["currentVersionNo"], 2) << path;
    EXPECT_EQ(view["version"]["versionNo"], 2) << path;
  }
  // The two records are the created document and the first draft; neither run in the loop added
  // one.
  EXPECT_EQ(main_call(s, a, "GET", doc_path(id, "/versions")).data()["records"].size(), 2u);
  // A rewrite that does change the text still writes its version.
  Reply shorten = main_call(s, a, "POST", doc_path(id, "/sections/facts/revise"),
                            {{"version", doc_version(view)}, {"instruction", "精简"}});
  ASSERT_EQ(shorten.status, 202) << shorten.body;
  // The facts section has paragraphs of several sentences, and shortening drops all but the first
  // of each, so the text really changes and version 3 follows.
  EXPECT_EQ(settled_view(s, a, id)["version"]["versionNo"], 3);
}

// Uses one party record and one dated event to show where each goes in elements mode: the party
// into a group of form fields, the event into a table row.
TEST(Drafting, ElementsModeFillsPartyGroupsAndAFactTable) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string matter = make_matter(s, a, "合同纠纷");
  ASSERT_EQ(main_call(s, a, "POST", "/matters/" + matter + "/parties",
                      {{"name", "王五"}, {"role", "plaintiff"}, {"side", "ours"}, {"entityType", "natural"},
                       {"details", {{"gender", "男"}, {"address", "北京市朝阳区某路1号"}}}})
                .status,
            201);
  ASSERT_EQ(main_call(s, a, "POST", "/matters/" + matter + "/events",
                      {{"type", "contract_signed"}, {"occurredAt", "2024-03-01"}, {"requestId", new_uuid()}})
                .status,
            201);
  json created = create_document(s, a, matter, {{"renderMode", "elements"}, {"draft", {{"mode", "ai"}}}});
  json view = settled_view(s, a, created["document"]["id"]);
  const json& parties = section_of(view, "parties")["content"];
  ASSERT_EQ(parties["kind"], "form-fields");
  const json& plaintiff = parties["groups"][0];
  EXPECT_EQ(plaintiff["key"], "plaintiff");
  ASSERT_EQ(plaintiff["entries"].size(), 1u);
  // The record's entityType "natural" selects the form variant "natural-person", which decides the
  // set of fields.
  EXPECT_EQ(plaintiff["entries"][0]["variant"], "natural-person");
  json fields = json::object();
  for (const json& f : plaintiff["entries"][0]["fields"]) fields[f["key"].get<std::string>()] = f["value"];
  EXPECT_EQ(fields["name"], "王五");
  EXPECT_EQ(fields["gender"], "男");
  EXPECT_EQ(fields["address"], "北京市朝阳区某路1号");
  EXPECT_TRUE(fields["idNumber"].is_null());
  const json& facts = section_of(view, "facts")["content"];
  ASSERT_EQ(facts["kind"], "table");
  // The event was posted without a payload, so its row is built from the date and the label for
  // contract_signed alone.
  EXPECT_EQ(facts["rows"][0], json({"2024-03-01", "签订合同"}));
  const json& signature = section_of(view, "signature")["content"];
  ASSERT_EQ(signature["kind"], "form-fields");
  EXPECT_EQ(signature["fields"][1]["key"], "date");
  // Only the form of the date is checked, since the test supplies no signing date to compare it
  // with.
  EXPECT_TRUE(is_iso_date(signature["fields"][1]["value"].get<std::string>()));
}

// Writes two sections by hand and locks only one, so a single redraft shows both outcomes. Each
// change returns a new view, and the following request must carry that view's version.
TEST(Drafting, RedraftKeepsLockedSections) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json view = settled_view(s, a, create_document(s, a, make_matter(s, a, "合同纠纷"), {{"draft", {{"mode", "ai"}}}})["document"]["id"]);
  std::string id = view["document"]["id"];
  // The edit comes before the lock, so it is the handwritten text that gets locked.
  view = edit_section(s, a, view, "claims", {{"kind", "list"}, {"items", {"律师亲自写的请求"}}});
  Reply locked = main_call(s, a, "PATCH", doc_path(id, "/sections"),
                           {{"version", doc_version(view)}, {"sections", {{{"key", "claims"}, {"locked", true}}}}});
  ASSERT_EQ(locked.status, 200) << locked.body;
  view = locked.data();
  view = edit_section(s, a, view, "facts", {{"kind", "prose"}, {"text", "没锁的手写内容"}});
  Reply redraft = main_call(s, a, "POST", doc_path(id, "/redraft"), {{"version", doc_version(view)}, {"instructions", "语气更克制"}});
  ASSERT_EQ(redraft.status, 202) << redraft.body;
  EXPECT_TRUE(redraft.data()["runId"].is_string());
  json after = settled_view(s, a, id);
  // Compares the whole section, not just its text, so the lock and the record of who wrote it must
  // survive as well.
  EXPECT_EQ(section_of(after, "claims"), section_of(view, "claims"));
  EXPECT_NE(section_of(after, "facts")["content"]["text"], "没锁的手写内容");
  // The instructions are appended to the standard summary after a full-width colon; a redraft
  // without them has the bare summary.
  EXPECT_EQ(after["version"]["changeSummary"], "AI 重新起草：语气更克制");
}

TEST(Drafting, StopEndsTheRunAsCancelledWithoutANewVersion) {
  // Steps of 200 ms keep the run alive long enough to be seen running and then stopped.
  Stand s({}, 3600, [](Options& o) { o.drafting_step_ms = 200; });
  Account a = s.account("a@example.cn");
  json view = create_document(s, a, make_matter(s, a, "合同纠纷"), {{"draft", {{"mode", "ai"}}}});
  std::string id = view["document"]["id"];
  std::string run = view["drafting"]["runId"];
  EventReader events(s.client(), events_url(s, a, view), a.token);
  // Waiting for run.started before reading the view matters: until then the status could still be
  // requested.
  json first = events.next();
  ASSERT_EQ(first["type"], "run.started");
  EXPECT_EQ(get_view(s, a, id)["drafting"]["status"], "running");
  Reply stop = s.call("POST", "/api/ai/tenants/" + a.personal_tenant + "/documents/" + id + "/runs/" + run + "/stop",
                      nullptr, a.token);
  ASSERT_EQ(stop.status, 204) << stop.body;
  json last;
  // Reads on until the stream closes and keeps the last event, so run.finished must be the final
  // one and nothing may follow the stop.
  for (json e = events.next(); !e.is_null(); e = events.next()) last = e;
  EXPECT_EQ(last["type"], "run.finished");
  // A cancelled run has no status of its own: it is reported as failed, and only the error code
  // tells it from a real failure.
  EXPECT_EQ(last["payload"], json({{"status", "failed"}, {"errorCode", "RUN_CANCELLED"}}));
  json now = get_view(s, a, id);
  EXPECT_EQ(now["drafting"]["status"], "failed");
  EXPECT_EQ(now["drafting"]["error"]["code"], "RUN_CANCELLED");
  EXPECT_EQ(now["version"]["versionNo"], 1);
  // A stopped run stays stopped; a new redraft may start.
  EXPECT_EQ(s.call("POST", "/api/ai/tenants/" + a.personal_tenant + "/documents/" + id + "/runs/" + run + "/stop", nullptr,
                   a.token).status, 204);
  EXPECT_EQ(get_view(s, a, id)["version"]["versionNo"], 1);
}

// While a run is live, redraft, revise and convert must all be refused, since each would change
// the sections the run is writing. The slow step keeps the run going through all three requests.
TEST(Drafting, LiveRunsBlockRewrites) {
  Stand s({}, 3600, [](Options& o) { o.drafting_step_ms = 200; });
  Account a = s.account("a@example.cn");
  json view = create_document(s, a, make_matter(s, a, "合同纠纷"), {{"draft", {{"mode", "ai"}}}});
  std::string id = view["document"]["id"];
  for (const auto& [path, body] : {std::pair<std::string, json>{"/redraft", json::object()},
                                   {"/sections/claims/revise", {{"instruction", "精简"}}},
                                   {"/convert", {{"to", "elements"}}}}) {
    json b = body;
    // The same view serves all three requests, because a refused one changes nothing.
    b["version"] = doc_version(view);
    Reply r = main_call(s, a, "POST", doc_path(id, path), b);
    EXPECT_EQ(r.status, 409) << path << " " << r.body;
    // Checked along with the 409, so a conflict for another reason does not pass for this one.
    EXPECT_EQ(r.data()["code"], "DRAFTING_IN_PROGRESS") << path;
  }
  std::string run = view["drafting"]["runId"];
  EXPECT_EQ(s.call("POST", "/api/ai/tenants/" + a.personal_tenant + "/documents/" + id + "/runs/" + run + "/stop", nullptr,
                   a.token).status, 204);
}

// An instruction with the content of the facts section before and after it. The contents are whole
// JSON objects, so a row can also expect the kind to change, from prose to list or back.
struct ReviseRow {
  const char* name;
  std::string instruction;
  json before;
  json after;  // null: rebuilt from the case data
};
void PrintTo(const ReviseRow& row, std::ostream* os) { *os << row.name; }

class Revise : public ::testing::TestWithParam<ReviseRow> {};

// Starts from a document created without a draft, so its facts hold exactly the row's text and the
// only run is the revision under test.
TEST_P(Revise, RewritesOneSectionByItsInstruction) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json view = create_document(s, a, make_matter(s, a, "合同纠纷"));
  std::string id = view["document"]["id"];
  view = edit_section(s, a, view, "facts", GetParam().before);
  // Taken after the edit and before the revision, so that any difference found at the end comes
  // from the revision.
  json claims_before = section_of(view, "claims");
  Reply r = main_call(s, a, "POST", doc_path(id, "/sections/facts/revise"),
                      {{"version", doc_version(view)}, {"instruction", GetParam().instruction}});
  ASSERT_EQ(r.status, 202) << r.body;
  json after = settled_view(s, a, id);
  ASSERT_EQ(after["drafting"]["status"], "completed");
  EXPECT_EQ(after["version"]["authorKind"], "ai");
  EXPECT_EQ(after["version"]["changeSummary"], "AI 改写「事实与理由」：" + GetParam().instruction);
  const json& facts = section_of(after, "facts");
  EXPECT_EQ(facts["generatedBy"], "assembler");
  // A rebuild replaces the handwritten sentence. This matter has no recorded facts, so the new
  // text must contain the placeholder for them.
  if (GetParam().after.is_null()) {
    EXPECT_EQ(facts["content"]["kind"], "prose");
    EXPECT_NE(facts["content"]["text"].get<std::string>().find("【待补：事实经过】"), std::string::npos) << facts;
  } else {
    EXPECT_EQ(facts["content"], GetParam().after);
  }
  EXPECT_EQ(section_of(after, "claims"), claims_before);  // only the one section moves
}

// Shortening keeps the first sentence of each paragraph or item. Chronological order sorts the
// dated sentences, while the undated 原告不服 keeps its place in the middle. Splitting into items goes
// by paragraph when there are line breaks, otherwise by sentence, and merging joins the items with
// nothing between them. Keywords also match inside longer wording, as in 请精简一些.
INSTANTIATE_TEST_SUITE_P(
    Drafting, Revise,
    ::testing::Values(
        ReviseRow{"Shorten", "精简",
                  {{"kind", "prose"}, {"text", "双方签订合同。约定三月付款。\n被告至今未付。原告多次催告。"}},
                  {{"kind", "prose"}, {"text", "双方签订合同。\n被告至今未付。"}}},
        ReviseRow{"ShortenList", "请精简一些",
                  {{"kind", "list"}, {"items", {"第一项。补充说明。", "第二项"}}},
                  {{"kind", "list"}, {"items", {"第一项。", "第二项"}}}},
        ReviseRow{"ChronologicalOrder", "按时间顺序",
                  {{"kind", "prose"}, {"text", "2024年5月1日，被告拒绝付款。原告不服。2023年1月2日，双方签约。"}},
                  {{"kind", "prose"}, {"text", "2023年1月2日，双方签约。原告不服。2024年5月1日，被告拒绝付款。"}}},
        ReviseRow{"ParagraphsToItems", "分条",
                  {{"kind", "prose"}, {"text", "被告欠款十万元。\n被告拒不还款。"}},
                  {{"kind", "list"}, {"items", {"被告欠款十万元。", "被告拒不还款。"}}}},
        ReviseRow{"SentencesToItems", "分条列出",
                  {{"kind", "prose"}, {"text", "被告欠款十万元。被告拒不还款。"}},
                  {{"kind", "list"}, {"items", {"被告欠款十万元。", "被告拒不还款。"}}}},
        ReviseRow{"ItemsToParagraph", "合并成段",
                  {{"kind", "list"}, {"items", {"被告欠款十万元。", "被告拒不还款。"}}},
                  {{"kind", "prose"}, {"text", "被告欠款十万元。被告拒不还款。"}}},
        ReviseRow{"OtherInstructionRebuilds", "语气更克制", {{"kind", "prose"}, {"text", "随手写的一句"}}, nullptr}));

// Three requests that must be turned down before any run starts, each with its own status: a
// locked section, a section key the document lacks, and a blank instruction.
TEST(Drafting, ReviseRefusesLockedAndUnknownSections) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json view = create_document(s, a, make_matter(s, a, "合同纠纷"));
  std::string id = view["document"]["id"];
  view = main_call(s, a, "PATCH", doc_path(id, "/sections"),
                   {{"version", doc_version(view)}, {"sections", {{{"key", "facts"}, {"locked", true}}}}}).data();
  Reply locked = main_call(s, a, "POST", doc_path(id, "/sections/facts/revise"), {{"version", doc_version(view)}, {"instruction", "精简"}});
  EXPECT_EQ(locked.status, 422) << locked.body;
  EXPECT_EQ(locked.data()["code"], "SECTION_LOCKED");
  Reply unknown = main_call(s, a, "POST", doc_path(id, "/sections/nothing/revise"), {{"version", doc_version(view)}, {"instruction", "精简"}});
  EXPECT_EQ(unknown.status, 404);
  // Aimed at claims, which is not locked, so the refusal can only come from the instruction: two
  // blanks count as empty.
  Reply blank = main_call(s, a, "POST", doc_path(id, "/sections/claims/revise"), {{"version", doc_version(view)}, {"instruction", "  "}});
  EXPECT_EQ(blank.status, 400);
  // The document was created without a draft, so idle shows that none of the refused requests left
  // a run behind.
  EXPECT_EQ(get_view(s, a, id)["drafting"]["status"], "idle");
}

}  // namespace
}  // namespace vemo::cloud::testing
