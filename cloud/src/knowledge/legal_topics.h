#pragma once
// The curated legal topics (cloud/data/knowledge/legal-topics.json): for the common questions of each area the
// statute library covers, the words that raise the topic and the articles that control it, in order. Answers
// and drafts take these ahead of keyword ranking, so that the rule that decides a question comes first and an
// article that only shares its words never does.

#include <string>
#include <string_view>
#include <vector>

namespace vemo::cloud::knowledge {

struct TopicArticle {
  std::string law;      // the law's title as the library names it
  std::string article;  // "第一百八十八条"
};

struct LegalTopic {
  std::string id;
  std::string title;
  // A trigger is one or more words separated by blanks; it matches a question that holds all of them.
  std::vector<std::string> triggers;
  // A question that holds any of these is not this topic's, whatever it triggers (a labour question is not
  // answered by the Civil Code's limitation).
  std::vector<std::string> unless;
  std::vector<std::string> causes;  // the causes (案由) whose claims rest on its controlling articles
  std::vector<TopicArticle> controlling;
  std::vector<TopicArticle> supporting;
};

// In order of precedence: a question that raises several topics is answered by the first one first.
const std::vector<LegalTopic>& legal_topics();

// The topics a question raises, best first.
std::vector<const LegalTopic*> topics_for_question(std::string_view question);

// The topics a cause's claims rest on, best first (the main claim's first); the cause's name as the cause
// dictionary spells it, and only that cause: a bank loan (金融借款合同纠纷) is not a private loan.
std::vector<const LegalTopic*> topics_for_cause(std::string_view cause);

}  // namespace vemo::cloud::knowledge
