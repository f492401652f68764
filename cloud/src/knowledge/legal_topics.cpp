#include "knowledge/legal_topics.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/shipped.h"
#include "core/util.h"

namespace vemo::cloud::knowledge {

namespace {
std::vector<TopicArticle> articles_of(const json& rows) {
  std::vector<TopicArticle> out;
  for (const json& row : rows) out.push_back({row.at("law").get<std::string>(), row.at("article").get<std::string>()});
  return out;
}

struct Table {
  std::vector<LegalTopic> topics;
  std::vector<std::pair<std::string, std::vector<size_t>>> causes;  // cause → its topics, best first
};

Table read_table() {
  json doc = shipped_json("knowledge/legal-topics.json");
  Table out;
  for (const json& t : doc.at("topics")) {
    out.topics.push_back(LegalTopic{t.at("id").get<std::string>(), t.at("title").get<std::string>(),
                                    t.at("triggers").get<std::vector<std::string>>(),
                                    t.at("unless").get<std::vector<std::string>>(), {}, articles_of(t.at("controlling")),
                                    articles_of(t.at("supporting"))});
  }
  for (const auto& entry : doc.at("causes").items()) {
    const std::string cause = entry.key();
    std::vector<size_t> topics;
    for (const json& row : entry.value()) {
      const std::string id = row.get<std::string>();
      auto it = std::find_if(out.topics.begin(), out.topics.end(), [&](const LegalTopic& t) { return t.id == id; });
      if (it == out.topics.end()) throw std::runtime_error("legal topics: cause " + cause + " names no topic " + id);
      it->causes.push_back(cause);
      topics.push_back(static_cast<size_t>(it - out.topics.begin()));
    }
    out.causes.emplace_back(cause, std::move(topics));
  }
  return out;
}

const Table& table() {
  static const Table t = read_table();
  return t;
}

// ASCII letters folded, so that "LPR" meets the trigger "lpr".
std::string folded(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool holds_all_words(const std::string& text, std::string_view trigger) {
  bool any = false;
  size_t from = 0;
  while (from < trigger.size()) {
    size_t blank = std::min(trigger.find(' ', from), trigger.size());
    if (blank > from) {
      if (text.find(folded(trigger.substr(from, blank - from))) == std::string::npos) return false;
      any = true;
    }
    from = blank + 1;
  }
  return any;
}
}  // namespace

const std::vector<LegalTopic>& legal_topics() { return table().topics; }

std::vector<const LegalTopic*> topics_for_question(std::string_view question) {
  const std::string text = folded(question);
  std::vector<const LegalTopic*> out;
  for (const LegalTopic& t : legal_topics()) {
    bool excluded = std::any_of(t.unless.begin(), t.unless.end(),
                                [&](const std::string& w) { return text.find(folded(w)) != std::string::npos; });
    if (excluded) continue;
    if (std::any_of(t.triggers.begin(), t.triggers.end(), [&](const std::string& tr) { return holds_all_words(text, tr); })) {
      out.push_back(&t);
    }
  }
  return out;
}

std::vector<const LegalTopic*> topics_for_cause(std::string_view cause) {
  const std::string name = trim(cause);
  std::vector<const LegalTopic*> out;
  for (const auto& [listed, topics] : table().causes) {
    if (listed != name) continue;
    for (size_t i : topics) out.push_back(&table().topics[i]);
  }
  return out;
}

}  // namespace vemo::cloud::knowledge
