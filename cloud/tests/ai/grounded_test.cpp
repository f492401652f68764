// What an answer holds: quotes of the statutes and case passages that match the question, each with a
// marker naming its source, sources as the answer drawer reads them, follow-up questions, the check of
// markers and quotes; adopting an answer as a matter's conclusion; and what another tenant may reach.

#include <gtest/gtest.h>

#include <regex>

#include "ai/answer.h"
#include "main/materials/material_index.h"
#include "chat_calls.h"
#include "knowledge/quotes.h"
#include "harness.h"
#include "main/files/files.h"
#include "main/main_calls.h"
#include "main/materials/materials.h"

namespace vemo::cloud::testing {
namespace {

const char* const kLoanText =
    "借款合同\n出借人李四向借款人张三出借人民币伍万元整，借款期限自2024年3月1日起至2024年9月1日止。"
    "双方约定月利率百分之一点五，借款人到期未还的，每日按未还金额的万分之五支付违约金。";

// A file of the tenant whose text was read out already; its id.
std::string recognised_file(Stand& s, const Account& a, const std::string& name, const std::string& text) {
  main::StoredFile f = main::create_file(s.ctx(), a.personal_tenant, name, "text/plain", static_cast<int64_t>(text.size()));
  main::set_recognition(s.ctx(), f.id, "completed", {}, text);
  return f.id;
}

// A material of the matter whose text is indexed for questions; its id.
std::string indexed_material(Stand& s, const Account& a, const std::string& matter, const std::string& title,
                             const std::string& text) {
  std::string file = recognised_file(s, a, title, text);
  Record m = main::add_material(s.ctx(), a.personal_tenant, {"matter", matter}, *main::find_file(s.ctx(), a.personal_tenant, file),
                                title, nullptr);
  main::write_chunks(s.ctx(), m.id, main::chunks_of(text));
  return m.id;
}

// Every marker of the text names a source, and the quote before it is whole sentences of that source, verbatim,
// its omissions marked; the answer is checked unless a source it cites is still to be checked.
void expect_grounded(const json& answer) {
  const std::string text = answer["text"];
  std::vector<Citation> cited = citations_of(text);
  ASSERT_FALSE(cited.empty()) << text;
  static const std::regex kMarker(R"(\[([LCM])(\d{1,3})\])");
  auto markers = std::distance(std::sregex_iterator(text.begin(), text.end(), kMarker), std::sregex_iterator());
  EXPECT_EQ(static_cast<size_t>(markers), cited.size()) << "a marker without a quote: " << text;
  bool unsure = false;
  for (const Citation& c : cited) {
    const json* source = nullptr;
    for (const json& s : answer["sources"]) {
      if (s["sourceId"] == c.anchor) source = &s;
    }
    ASSERT_NE(source, nullptr) << c.anchor;
    EXPECT_EQ((*source)["anchors"], json::array({c.anchor}));
    EXPECT_TRUE(knowledge::is_faithful_quote(c.quote, (*source)["text"].get<std::string>())) << c.anchor << ": " << c.quote;
    unsure |= (*source)["applicability"] == "uncertain";
  }
  EXPECT_EQ(answer["validation"], unsure ? "provisional" : "verified");
}

struct LawRow {
  const char* question;
  const char* chunk;  // must be among the sources
  const char* title;
  const char* article_no;
};
void PrintTo(const LawRow& row, std::ostream* os) { *os << row.question; }

class LawAnswers : public ::testing::TestWithParam<LawRow> {};

TEST_P(LawAnswers, QuoteTheMatchingArticlesWithResolvedMarkers) {
  Stand s;
  Account a = s.account("law@example.cn");
  std::string c = new_conversation(s, a);
  json answer = settled(s, a, c, asked(s, a, c, GetParam().question))["message"]["answer"];
  expect_grounded(answer);
  const json* found = nullptr;
  for (const json& src : answer["sources"]) {
    EXPECT_EQ(src["kind"], "law");
    EXPECT_EQ(src["legalStatus"], "现行有效");
    EXPECT_TRUE(src["url"].is_null());
    EXPECT_TRUE(is_iso_date(src["effectiveDate"].get<std::string>()));
    if (src["chunkId"] == GetParam().chunk) found = &src;
  }
  ASSERT_NE(found, nullptr) << answer.dump();
  EXPECT_EQ((*found)["title"], GetParam().title);
  EXPECT_EQ((*found)["articleNo"], GetParam().article_no);
  for (const json& q : answer["questions"]) {
    // 《…》第…条的内容是什么？ of an article not quoted already
    const std::string text = q;
    const std::string tail = "条的内容是什么？";
    size_t close = text.find("》第");
    EXPECT_EQ(text.rfind("《", 0), 0u) << text;
    ASSERT_NE(close, std::string::npos) << text;
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    std::string article = text.substr(0, text.size() - tail.size() + std::string("条").size());
    EXPECT_EQ(answer["text"].get<std::string>().find(article), std::string::npos) << "already quoted: " << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chat, LawAnswers,
    ::testing::Values(LawRow{"约定的违约金过分高于损失怎么办", "cc-585", "中华人民共和国民法典", "第五百八十五条"},
                      LawRow{"收受定金的一方违约，定金要双倍返还吗", "cc-587", "中华人民共和国民法典", "第五百八十七条"},
                      LawRow{"解除劳动合同的经济补偿怎么计算", "lcl-47", "中华人民共和国劳动合同法", "第四十七条"},
                      LawRow{"因合同纠纷提起的诉讼由哪个法院管辖", "cpl-24", "中华人民共和国民事诉讼法", "第二十四条"},
                      LawRow{"民间借贷的利率上限是多少", "loans-25",
                             "最高人民法院关于审理民间借贷案件适用法律若干问题的规定", "第二十五条"}));

struct TopicRow {
  const char* question;
  const char* first;     // the chunk of the first citation
  const char* sentence;  // a whole sentence the first quote must hold
  std::vector<std::string> never;  // chunks that must not be cited
};
void PrintTo(const TopicRow& row, std::ostream* os) { *os << row.question; }

class TopicAnswers : public ::testing::TestWithParam<TopicRow> {};

TEST_P(TopicAnswers, OpenWithTheControllingRuleInItsOwnWords) {
  const TopicRow& row = GetParam();
  Stand s;
  Account a = s.account("topic@example.cn");
  std::string c = new_conversation(s, a);
  json answer = settled(s, a, c, asked(s, a, c, row.question))["message"]["answer"];
  expect_grounded(answer);
  EXPECT_EQ(answer["validation"], "verified");  // every article of a topic is checked against the official text
  const std::string text = answer["text"];
  ASSERT_FALSE(answer["sources"].empty()) << text;
  const json& first = answer["sources"][0];
  EXPECT_EQ(first["chunkId"], row.first) << text;
  EXPECT_TRUE(first["applicability"].is_null());
  // The answer opens with the article named and quoted.
  std::string opening = "《" + first["title"].get<std::string>() + "》" + first["articleNo"].get<std::string>() + "规定：“";
  EXPECT_EQ(text.rfind(opening, 0), 0u) << text;
  std::vector<Citation> cited = citations_of(text);
  ASSERT_FALSE(cited.empty());
  EXPECT_EQ(cited[0].anchor, "L1");
  EXPECT_NE(cited[0].quote.find(row.sentence), std::string::npos) << cited[0].quote;
  for (const json& src : answer["sources"]) {
    for (const std::string& never : row.never) EXPECT_NE(src["chunkId"], never) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chat, TopicAnswers,
    ::testing::Values(
        TopicRow{"民间借贷的诉讼时效是多久？", "cc-188", "向人民法院请求保护民事权利的诉讼时效期间为三年。",
                 {"loans-1", "loans-24", "loans-25"}},
        TopicRow{"利息上限怎么算？", "loans-25",
                 "出借人请求借款人按照合同约定利率支付利息的，人民法院应予支持，但是双方约定的利率超过合同成立时一年期"
                 "贷款市场报价利率四倍的除外。",
                 {"loans-24"}},
        TopicRow{"借款时没有约定利息，出借人能主张利息吗？", "loans-24",
                 "借贷双方没有约定利息，出借人主张支付利息的，人民法院不予支持。", {"loans-25"}},
        TopicRow{"借钱不还应该去哪个法院起诉？", "cpl-22",
                 "对公民提起的民事诉讼，由被告住所地人民法院管辖；", {"loans-25", "loans-24"}},
        TopicRow{"管辖权异议什么时候提出？", "cpl-130",
                 "人民法院受理案件后，当事人对管辖权有异议的，应当在提交答辩状期间提出。", {}},
        TopicRow{"劳动争议仲裁时效多久？", "ldml-27", "劳动争议申请仲裁的时效期间为一年。", {"cc-188"}},
        TopicRow{"公司解除劳动合同，经济补偿怎么算？", "lcl-46",
                 "有下列情形之一的，用人单位应当向劳动者支付经济补偿：", {"cc-563"}},
        TopicRow{"入职半年公司一直没签劳动合同，能要二倍工资吗？", "lcl-82",
                 "用人单位自用工之日起超过一个月不满一年未与劳动者订立书面劳动合同的，应当向劳动者每月支付二倍的工资。", {}},
        TopicRow{"合同约定的违约金过高，能请求减少吗？", "cc-585",
                 "约定的违约金过分高于造成的损失的，人民法院或者仲裁机构可以根据当事人的请求予以适当减少。", {}},
        TopicRow{"对方迟迟不交货，经催告还不履行，我能解除合同吗？", "cc-563",
                 "有下列情形之一的，当事人可以解除合同：", {}},
        TopicRow{"借款到期不还怎么办？", "cc-675", "借款人应当按照约定的期限返还借款。", {"loans-24"}}));

TEST(CaseAnswers, ALongArticleKeepsItsRuleAndMarksWhatItLeavesOut) {
  Stand s;
  Account a = s.account("long@example.cn");
  std::string c = new_conversation(s, a);
  json answer = settled(s, a, c, asked(s, a, c, "拖欠劳动报酬的仲裁时效怎么算"))["message"]["answer"];
  expect_grounded(answer);
  std::vector<Citation> cited = citations_of(answer["text"]);
  ASSERT_FALSE(cited.empty());
  // The article's first sentence leads, then the sentence on unpaid pay; the rest is marked as left out and
  // stays whole in the source.
  EXPECT_EQ(cited[0].quote.rfind("劳动争议申请仲裁的时效期间为一年。", 0), 0u) << cited[0].quote;
  EXPECT_NE(cited[0].quote.find("……"), std::string::npos) << cited[0].quote;
  EXPECT_NE(cited[0].quote.find("劳动关系存续期间因拖欠劳动报酬发生争议的，劳动者申请仲裁不受本条第一款规定的仲裁时效期间的限制；"),
            std::string::npos)
      << cited[0].quote;
  EXPECT_GT(answer["sources"][0]["text"].get<std::string>().size(), cited[0].quote.size());
}

TEST(CaseAnswers, QuoteTheCaseMaterialsAndTheSentFiles) {
  Stand s;
  Account a = s.account("case@example.cn");
  std::string matter = make_matter(s, a, "张三借款纠纷");
  std::string material = indexed_material(s, a, matter, "借款合同.pdf", kLoanText);
  std::string c = new_conversation(s, a, {{"title", "借款"}, {"matterId", matter}});
  json answer = settled(s, a, c, asked(s, a, c, "张三借款到期未还，违约金怎么约定的"))["message"]["answer"];
  expect_grounded(answer);
  const json* m = nullptr;
  for (const json& src : answer["sources"]) {
    if (src["kind"] == "material") m = &src;
  }
  ASSERT_NE(m, nullptr) << answer.dump();
  EXPECT_EQ((*m)["sourceId"], "M1");
  EXPECT_EQ((*m)["title"], "借款合同.pdf");
  EXPECT_EQ((*m)["materialId"], material);
  EXPECT_NE(answer["text"].get<std::string>().find("材料《借款合同.pdf》：“"), std::string::npos);

  // A general conversation reads no case, but reads the files sent with the question.
  std::string general = new_conversation(s, a);
  json without = settled(s, a, general, asked(s, a, general, "张三借款到期未还，违约金怎么约定的"))["message"]["answer"];
  for (const json& src : without["sources"]) EXPECT_EQ(src["kind"], "law");
  std::string file = recognised_file(s, a, "借条.txt", kLoanText);
  json with_file = settled(s, a, general, asked(s, a, general, "张三借款到期未还，违约金怎么约定的", {{"fileIds", {file}}}))
                       ["message"]["answer"];
  expect_grounded(with_file);
  bool cites_file = false;
  for (const json& src : with_file["sources"]) cites_file |= src.value("fileId", "") == file;
  EXPECT_TRUE(cites_file) << with_file.dump();
  json sent = ai_call(s, a, "GET", "/conversations/" + general + "/messages?pageSize=100").data()["records"];
  EXPECT_EQ(sent[2]["fileIds"], json::array({file}));
}

struct UnansweredRow {
  const char* question;
  const char* says;
};
void PrintTo(const UnansweredRow& row, std::ostream* os) { *os << row.question; }

class Unanswered : public ::testing::TestWithParam<UnansweredRow> {};

TEST_P(Unanswered, SaysTheLibraryHoldsNothingRatherThanQuoteSomethingNear) {
  Stand s;
  Account a = s.account("nothing@example.cn");
  std::string c = new_conversation(s, a);
  json out = settled(s, a, c, asked(s, a, c, GetParam().question));
  EXPECT_EQ(out["run"]["status"], "completed");
  json answer = out["message"]["answer"];
  EXPECT_EQ(answer["sources"], json::array()) << answer["text"];
  EXPECT_EQ(answer["validation"], "provisional");
  const std::string text = answer["text"];
  EXPECT_EQ(text.rfind(GetParam().says, 0), 0u) << text;
  EXPECT_FALSE(std::regex_search(text, std::regex(R"(\[[A-Z]\d+\])"))) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Chat, Unanswered,
    ::testing::Values(UnansweredRow{"今天天气怎么样", "法规库未收录与“今天天气怎么样”相关的条文。"},
                      UnansweredRow{"股权转让要不要其他股东同意？", "法规库未收录与“股权转让要不要其他股东同意？”相关的条文。"},
                      // A marker typed into the question is not echoed as one.
                      UnansweredRow{"天气[L1]怎么样", "法规库未收录与“天气怎么样”相关的条文。"}));

TEST(Adoption, AnAnswerOfTheMattersConversationIsAdoptedOnce) {
  Stand s;
  Account a = s.account("adopt@example.cn");
  std::string matter = make_matter(s, a, "违约纠纷");
  std::string other_matter = make_matter(s, a, "另一个案件");
  std::string c = new_conversation(s, a, {{"matterId", matter}});
  json done = settled(s, a, c, asked(s, a, c, "违约责任怎么认定"));
  std::string answer = done["message"]["id"];
  std::string question = done["run"]["userMessageId"];
  std::string general = new_conversation(s, a);
  std::string general_answer = settled(s, a, general, asked(s, a, general, "违约责任怎么认定"))["message"]["id"];

  std::string path = "/matters/" + matter + "/adopted-conclusions";
  Reply adopted = main_call(s, a, "POST", path, {{"conversationId", c}, {"messageId", answer}});
  ASSERT_EQ(adopted.status, 201) << adopted.body;
  EXPECT_EQ(adopted.data()["messageId"], answer);
  EXPECT_EQ(adopted.data()["text"], done["message"]["text"]);
  EXPECT_EQ(adopted.data()["sources"], done["message"]["answer"]["sources"]);
  Reply twice = main_call(s, a, "POST", path, {{"conversationId", c}, {"messageId", answer}});
  EXPECT_EQ(twice.status, 409);
  EXPECT_EQ(twice.data()["code"], "ALREADY_ADOPTED");
  EXPECT_EQ(twice.data()["message"], "这条回答已经采纳过了");

  struct Outside {
    std::string matter, conversation, message;
  };
  const Outside outside[] = {
      {other_matter, c, answer},            // the conversation belongs to another matter
      {matter, general, general_answer},    // a general conversation
      {matter, c, question},                // a question is not an answer
      {matter, c, general_answer},          // a message of another conversation
      {matter, c, "no-such-message"},
  };
  for (const Outside& o : outside) {
    Reply r = main_call(s, a, "POST", "/matters/" + o.matter + "/adopted-conclusions",
                        {{"conversationId", o.conversation}, {"messageId", o.message}});
    EXPECT_EQ(r.status, 404) << o.matter << " " << o.message << " " << r.body;
  }
}

struct ForeignRoute {
  const char* method;
  const char* path;  // {c}, {r}, {m}, {a}: the other tenant's conversation, run, matter, answer
  json body;
};
void PrintTo(const ForeignRoute& row, std::ostream* os) { *os << row.method << " " << row.path; }

class ChatTenancy : public ::testing::TestWithParam<ForeignRoute> {};

TEST_P(ChatTenancy, AnotherTenantReachesNothing) {
  Stand s;
  Account a = s.account("owner@example.cn");
  Account b = s.account("stranger@example.cn");
  std::string matter = make_matter(s, a, "甲的案件");
  std::string c = new_conversation(s, a, {{"title", "甲的对话"}, {"matterId", matter}});
  json done = settled(s, a, c, asked(s, a, c, "违约责任怎么认定"));
  std::string run = done["run"]["id"];
  std::string path = GetParam().path;
  for (auto [key, value] : {std::pair<std::string, std::string>{"{c}", c}, {"{r}", run}, {"{m}", matter}}) {
    for (auto at = path.find(key); at != std::string::npos; at = path.find(key)) path.replace(at, key.size(), value);
  }
  json body = GetParam().body;
  if (body.is_object()) {
    std::string text = body.dump();
    std::string answer = done["message"]["id"];
    for (auto [key, value] : {std::pair<std::string, std::string>{"{c}", c}, {"{m}", matter}, {"{a}", answer}}) {
      for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), value);
    }
    body = json::parse(text);
  }
  std::string service = path.rfind("/matters", 0) == 0 ? "/api/main" : "/api/ai";
  auto in = [&](const std::string& tenant) { return service + "/tenants/" + tenant + path; };

  Reply own = s.call(GetParam().method, in(b.personal_tenant), body, b.token);
  EXPECT_EQ(own.status, 404) << own.body;
  EXPECT_EQ(own.body.find("甲的"), std::string::npos);
  Reply foreign = s.call(GetParam().method, in(a.personal_tenant), body, b.token);
  EXPECT_EQ(foreign.status, 403) << foreign.body;
  EXPECT_EQ(s.call(GetParam().method, in(a.personal_tenant), body).status, 401);

  // A's conversation is as it was.
  json detail = ai_call(s, a, "GET", "/conversations/" + c).data();
  EXPECT_EQ(detail["conversation"]["title"], "甲的对话");
  EXPECT_EQ(ai_call(s, a, "GET", "/conversations/" + c + "/runs/" + run).data()["run"]["status"], "completed");
  EXPECT_EQ(ai_call(s, a, "GET", "/conversations/" + c + "/messages").data()["total"], 2);
  // B's own list stays empty.
  EXPECT_EQ(s.call("GET", "/api/ai/tenants/" + b.personal_tenant + "/conversations", nullptr, b.token).data()["total"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chat, ChatTenancy,
    ::testing::Values(
        ForeignRoute{"GET", "/conversations/{c}", nullptr},
        ForeignRoute{"PATCH", "/conversations/{c}", {{"title", "乙改的"}}},
        ForeignRoute{"DELETE", "/conversations/{c}", nullptr},
        ForeignRoute{"POST", "/conversations/batch-delete", {{"ids", {"{c}"}}}},
        ForeignRoute{"GET", "/conversations/{c}/messages", nullptr},
        ForeignRoute{"POST", "/conversations/{c}/messages",
                     {{"text", "乙的问题"}, {"expectedContextVersion", 2}, {"idempotencyKey", "b-1"}}},
        ForeignRoute{"GET", "/conversations/{c}/runs/{r}", nullptr},
        ForeignRoute{"POST", "/conversations/{c}/runs/{r}/stop", nullptr},
        ForeignRoute{"POST", "/conversations/{c}/runs/{r}/retry", {{"idempotencyKey", "b-2"}, {"expectedContextVersion", 2}}},
        ForeignRoute{"GET", "/conversations/{c}/runs/{r}/events", nullptr},
        ForeignRoute{"POST", "/conversations", {{"matterId", "{m}"}}},
        ForeignRoute{"POST", "/matters/{m}/adopted-conclusions", {{"conversationId", "{c}"}, {"messageId", "{a}"}}}));

}  // namespace
}  // namespace vemo::cloud::testing
