// The curated legal topics: every article they name is in the library and checked against the official text,
// questions raise the topic whose rule decides them (and not a topic that only shares a word), and causes find
// the topics their claims rest on.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/shipped.h"
#include "knowledge/legal_topics.h"
#include "knowledge/library.h"

namespace vemo::cloud::testing {
namespace {

std::vector<std::string> ids_of(const std::vector<const knowledge::LegalTopic*>& topics) {
  std::vector<std::string> out;
  for (const auto* t : topics) out.push_back(t->id);
  return out;
}

TEST(LegalTopics, NameOnlyCheckedArticlesOfTheLibrary) {
  std::string error;
  auto library = knowledge::load_library(shipped_files(), error);
  ASSERT_TRUE(library) << error;
  ASSERT_FALSE(knowledge::legal_topics().empty());
  std::vector<std::string> ids;
  for (const knowledge::LegalTopic& t : knowledge::legal_topics()) {
    EXPECT_EQ(std::count(ids.begin(), ids.end(), t.id), 0) << "topic id used twice: " << t.id;
    ids.push_back(t.id);
    EXPECT_FALSE(t.title.empty()) << t.id;
    EXPECT_FALSE(t.triggers.empty()) << t.id;
    EXPECT_FALSE(t.controlling.empty()) << t.id;
    for (const auto* list : {&t.controlling, &t.supporting}) {
      for (const knowledge::TopicArticle& a : *list) {
        const knowledge::Article* found = library->find(a.law, a.article);
        ASSERT_NE(found, nullptr) << t.id << ": " << a.law << a.article << " is not in the library";
        EXPECT_TRUE(found->verified) << t.id << ": " << found->chunk_id << " is not checked against the official text";
      }
    }
  }
}

struct QuestionRow {
  const char* question;
  std::vector<std::string> topics;  // best first
};
void PrintTo(const QuestionRow& row, std::ostream* os) { *os << row.question; }

class TopicsOfAQuestion : public ::testing::TestWithParam<QuestionRow> {};

TEST_P(TopicsOfAQuestion, AreTheOnesWhoseRuleDecidesIt) {
  EXPECT_EQ(ids_of(knowledge::topics_for_question(GetParam().question)), GetParam().topics);
}

INSTANTIATE_TEST_SUITE_P(
    Knowledge, TopicsOfAQuestion,
    ::testing::Values(
        QuestionRow{"民间借贷的诉讼时效是多久？", {"limitation"}},
        QuestionRow{"借款到期不还，诉讼时效怎么算", {"limitation", "loan"}},
        QuestionRow{"借款到期不还怎么办", {"loan"}},
        QuestionRow{"劳动争议仲裁时效多久？", {"labour-arbitration-limitation"}},
        QuestionRow{"劳动争议的诉讼时效", {"labour-arbitration-limitation"}},  // never the Civil Code's three years
        QuestionRow{"申请执行的时效", {}},                                      // neither: the library's rule is elsewhere
        QuestionRow{"利息上限怎么算？", {"interest-cap"}},
        QuestionRow{"LPR的四倍是多少", {"interest-cap"}},                       // letters folded
        QuestionRow{"借款时没有约定利息，还能要利息吗", {"interest-not-agreed"}},  // not the cap
        QuestionRow{"借钱不还去哪个法院起诉", {"jurisdiction", "loan"}},
        QuestionRow{"借款到期不还，利息怎么算", {"interest-cap", "loan"}},
        QuestionRow{"管辖权异议什么时候提", {"jurisdiction-objection"}},
        QuestionRow{"合同约定的违约金过高怎么办", {"liquidated-damages"}},
        QuestionRow{"劳动合同约定的违约金有效吗", {}},
        QuestionRow{"对方迟迟不交货，我能解除合同吗", {"termination"}},
        QuestionRow{"公司解除劳动合同要给经济补偿吗", {"severance"}},
        QuestionRow{"入职半年公司一直没签劳动合同", {"double-wage"}},
        QuestionRow{"二倍工资怎么算", {"double-wage"}},
        QuestionRow{"今天天气怎么样", {}}));

TEST(LegalTopics, CausesFindTheTopicsTheirClaimsRestOn) {
  EXPECT_EQ(ids_of(knowledge::topics_for_cause("民间借贷纠纷")), (std::vector<std::string>{"loan", "interest-cap"}));
  for (const auto* t : knowledge::topics_for_cause("民间借贷纠纷")) {
    EXPECT_NE(std::find(t->causes.begin(), t->causes.end(), "民间借贷纠纷"), t->causes.end()) << t->id;
  }
  EXPECT_EQ(ids_of(knowledge::topics_for_cause(" 经济补偿金纠纷 ")), std::vector<std::string>{"severance"});
  EXPECT_EQ(ids_of(knowledge::topics_for_cause("劳动合同纠纷")), (std::vector<std::string>{"severance", "double-wage"}));
  // A bank loan is not a private loan: the private lending rules do not serve it.
  EXPECT_TRUE(knowledge::topics_for_cause("金融借款合同纠纷").empty());
  EXPECT_TRUE(knowledge::topics_for_cause("").empty());
}

}  // namespace
}  // namespace vemo::cloud::testing
