#include "main/consultation/analysis.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/shipped.h"
#include "knowledge/library.h"

namespace vemo::cloud::main {

namespace {
const size_t kMostQuestions = 3;
const int kLimitationYears = 3;

const json& causes_data() {
  static const json kData = shipped_json("consultation/causes.json");
  return kData;
}

bool mentions(const std::string& text, const json& keywords) {
  return std::any_of(keywords.begin(), keywords.end(),
                     [&](const json& k) { return text.find(k.get<std::string>()) != std::string::npos; });
}

size_t hits(const std::string& text, const json& keywords) {
  return static_cast<size_t>(std::count_if(keywords.begin(), keywords.end(), [&](const json& k) {
    return text.find(k.get<std::string>()) != std::string::npos;
  }));
}

const json* cause_of(const std::string& all_text) {
  const json* best = nullptr;
  size_t best_hits = 0;
  for (const json& cause : causes_data().at("causes")) {
    size_t n = hits(all_text, cause.at("keywords"));
    if (n > best_hits) {
      best = &cause;
      best_hits = n;
    }
  }
  return best;
}

struct Count {
  int value;
  size_t bytes;  // how long it is written
};

// A small count in a Chinese numeral or up to two ASCII digits ending right before `end`: "三", "两", "5".
std::optional<Count> count_before(const std::string& text, size_t end) {
  static const std::pair<const char*, int> kNumerals[] = {{"一", 1}, {"两", 2}, {"二", 2}, {"三", 3}, {"四", 4},
                                                          {"五", 5}, {"六", 6}, {"七", 7}, {"八", 8}, {"九", 9},
                                                          {"十", 10}};
  for (const auto& [numeral, value] : kNumerals) {
    size_t len = std::char_traits<char>::length(numeral);
    if (end >= len && text.compare(end - len, len, numeral) == 0) return Count{value, len};
  }
  size_t start = end;
  while (start > 0 && end - start < 2 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
  if (start == end) return std::nullopt;
  return Count{std::stoi(text.substr(start, end - start)), end - start};
}

// "2019年" three or more years back, or "五年前": the first such mention, as said.
std::optional<std::string> old_time(const std::string& text, int year) {
  const std::string kYear = "年";
  for (size_t at = text.find(kYear); at != std::string::npos; at = text.find(kYear, at + kYear.size())) {
    if (at >= 4 && std::all_of(text.begin() + static_cast<long>(at) - 4, text.begin() + static_cast<long>(at),
                               [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      int said = std::stoi(text.substr(at - 4, 4));
      if (said >= 1900 && said <= year - kLimitationYears) return text.substr(at - 4, 4) + kYear;
    }
    if (text.compare(at + kYear.size(), 3, "前") == 0) {
      if (auto n = count_before(text, at); n && n->value >= kLimitationYears) {
        return text.substr(at - n->bytes, n->bytes + kYear.size() + 3);
      }
    }
  }
  return std::nullopt;
}

json laws_of(const json& ids, const knowledge::StatuteLibrary* library) {
  json out = json::array();
  if (!library) return out;
  for (const json& id : ids) {
    if (const auto* a = library->find(id.get<std::string>())) {
      out.push_back({{"title", a->title}, {"article", a->article_no}});
    }
  }
  return out;
}
}  // namespace

std::string consultation_cause(const std::vector<TurnText>& turns) {
  std::string all;
  for (const auto& t : turns) all += t.text + "\n";
  const json* cause = cause_of(all);
  return cause ? cause->at("cause").get<std::string>() : std::string();
}

ConsultationAnalysis analyse_consultation(const std::vector<TurnText>& turns, int year,
                                          const knowledge::StatuteLibrary* library) {
  std::string all, said;
  for (const auto& t : turns) {
    all += t.text + "\n";
    if (t.speaker == "client") said += t.text + "\n";
  }
  const json* cause = cause_of(all);
  const json& facts = cause ? cause->at("facts") : causes_data().at("general").at("facts");

  json must_ask = json::array(), questions = json::array(), cues = json::array(), told = json::array();
  json missing = json::array();
  for (const json& fact : facts) {
    if (mentions(said, fact.at("keywords"))) {
      told.push_back(fact.at("label"));
      continue;
    }
    must_ask.push_back(fact.at("label"));
    missing.push_back({{"label", fact.at("label")}, {"question", fact.at("question")}});
    if (questions.size() < kMostQuestions) questions.push_back(fact.at("question"));
  }
  if (cause) {
    for (const json& risk : cause->at("risks")) {
      if (mentions(said, risk.at("keywords"))) cues.push_back(risk.at("cue"));
    }
  }
  // Only where the three-year limitation governs the cause: a divorce has none, labour its own.
  bool three_years = cause && cause->value("threeYearLimitation", false);
  if (auto when = three_years ? old_time(said, year) : std::nullopt) {
    cues.push_back("提到的「" + *when + "」距今已三年以上：注意诉讼时效是否届满，问清这期间有没有催要过、对方有没有承认过。");
  }

  json issues = json::array();
  if (cause) {
    const std::string name = cause->at("cause").get<std::string>();
    int n = 0;
    for (const json& issue : cause->at("issues")) {
      ++n;
      if (issue.contains("keywords") && !mentions(all, issue.at("keywords"))) continue;
      issues.push_back({{"id", name + "-" + std::to_string(n)},
                        {"title", issue.at("title")},
                        {"summary", issue.at("summary")},
                        {"laws", laws_of(issue.at("laws"), library)}});
    }
  }
  return {{{"mustAskFacts", must_ask}, {"riskCues", cues}, {"suggestedQuestions", questions}}, issues, told, missing};
}

}  // namespace vemo::cloud::main
