#include "ai/answer.h"

#include <algorithm>
#include <regex>
#include <set>

#include "knowledge/text_index.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::ai {

namespace {
using knowledge::Scored;
using knowledge::TextIndex;

constexpr size_t kMaxLaws = 3;
constexpr size_t kMaxMaterials = 2;
constexpr size_t kMaxQuestions = 3;
constexpr size_t kLawQuoteChars = 240;
constexpr size_t kMaterialQuoteChars = 160;
constexpr size_t kQuestionEchoChars = 40;
// A passage is relevant when it holds this share of the question's weight and at least two of its terms
// (one when the question has only one term the index knows); below the second share it is quoted but
// flagged for checking.
constexpr double kMinCoverage = 0.3;
constexpr double kSureCoverage = 0.5;
// Follow-up questions may name articles that match less.
constexpr double kFollowUpCoverage = 0.15;

const char* const kClosing = "以上是按关键词匹配摘出的原文片段，不是对具体案件的法律意见，请回原文核对后再引用。";

// Code-point offsets of a text, so that pieces are never cut inside a character.
std::vector<size_t> char_starts(const std::string& text) {
  std::vector<size_t> starts;
  size_t pos = 0;
  while (pos < text.size()) {
    starts.push_back(pos);
    auto ch = decode_utf8_at(text, pos);
    pos += ch ? ch->length : 1;
  }
  return starts;
}

std::string first_chars(const std::string& text, size_t n) {
  std::vector<size_t> starts = char_starts(text);
  if (starts.size() <= n) return text;
  return text.substr(0, starts[n]);
}

bool ends_sentence(std::string_view ch) {
  return ch == "。" || ch == "！" || ch == "？" || ch == "；" || ch == "\n";
}

// The question as the first paragraph echoes it: one line, shortened.
std::string echo_of(const std::string& question) {
  std::string flat;
  for (char c : question) flat += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  std::string cut = first_chars(flat, kQuestionEchoChars);
  return cut.size() < flat.size() ? cut + "…" : cut;
}

bool relevant(const Scored& s, size_t query_terms) {
  return s.coverage >= kMinCoverage && s.matched >= std::min<size_t>(2, query_terms);
}

json law_source(const knowledge::Article& a, const std::string& anchor, bool sure) {
  return {{"sourceId", anchor},
          {"anchors", {anchor}},
          {"kind", "law"},
          {"title", a.title},
          {"articleNo", a.article_no},
          {"legalStatus", "现行有效"},
          {"effectiveDate", a.effective_date},
          {"text", a.text},
          {"url", nullptr},
          {"applicability", sure ? json(nullptr) : json("uncertain")},
          {"chunkId", a.chunk_id}};
}

json material_source(const Passage& p, const std::string& anchor, bool sure) {
  json s = {{"sourceId", anchor},
            {"anchors", {anchor}},
            {"kind", "material"},
            {"title", p.title},
            {"articleNo", nullptr},
            {"legalStatus", nullptr},
            {"effectiveDate", nullptr},
            {"text", p.text},
            {"url", nullptr},
            {"applicability", sure ? json(nullptr) : json("uncertain")}};
  if (p.ref.is_object()) s.update(p.ref);
  return s;
}
}  // namespace

std::string Answer::text() const {
  std::string out;
  for (size_t i = 0; i < paragraphs.size(); ++i) out += (i ? "\n\n" : "") + paragraphs[i];
  return out;
}

std::string best_excerpt(const std::string& text, const std::string& query, size_t max_chars) {
  std::vector<size_t> starts = char_starts(text);
  starts.push_back(text.size());
  // Sentences as [first char, end char) in code points.
  std::vector<std::pair<size_t, size_t>> sentences;
  size_t begin = 0;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    if (ends_sentence(std::string_view(text).substr(starts[i], starts[i + 1] - starts[i]))) {
      sentences.emplace_back(begin, i + 1);
      begin = i + 1;
    }
  }
  if (begin + 1 < starts.size()) sentences.emplace_back(begin, starts.size() - 1);
  auto ends_line = [&](size_t sentence) { return text[starts[sentences[sentence].second] - 1] == '\n'; };
  std::vector<knowledge::Term> q = knowledge::terms_of(query);
  std::set<knowledge::Term> wanted(q.begin(), q.end());
  auto hits_in = [&](size_t from, size_t to) {
    std::vector<knowledge::Term> t = knowledge::terms_of(std::string_view(text).substr(starts[from], starts[to] - starts[from]));
    size_t n = 0;
    for (knowledge::Term term : std::set<knowledge::Term>(t.begin(), t.end())) n += wanted.count(term);
    return n;
  };
  size_t best_from = 0, best_to = std::min(max_chars, starts.size() - 1), best_hits = 0;
  bool found = false;
  for (size_t i = 0; i < sentences.size(); ++i) {
    size_t from = sentences[i].first;
    size_t to = std::min(sentences[i].second, from + max_chars);
    // A window never runs past a line end: a quote stays inside its paragraph.
    for (size_t j = i + 1; j < sentences.size() && sentences[j].second - from <= max_chars && !ends_line(j - 1); ++j) {
      to = sentences[j].second;
    }
    size_t hits = hits_in(from, to);
    if (!found || hits > best_hits) {
      best_from = from, best_to = to, best_hits = hits, found = true;
    }
  }
  std::string piece = text.substr(starts[best_from], starts[best_to] - starts[best_from]);
  std::string_view trimmed = trim_white_space(piece);
  return std::string(trimmed);
}

Answer GroundedEngine::answer(const Question& q) const {
  const auto& articles = library_->articles();
  TextIndex index;
  for (const auto& a : articles) index.add(a.title + " " + a.article_no + " " + a.text);
  for (const Passage& p : q.passages) index.add(p.title + " " + p.text);
  size_t query_terms = index.known_terms(q.text);

  std::vector<const knowledge::Article*> laws;
  std::vector<bool> laws_sure;
  std::vector<const Passage*> passages;
  std::vector<bool> passages_sure;
  std::vector<const knowledge::Article*> further;
  for (const Scored& s : index.search(q.text, index.size())) {
    if (!relevant(s, query_terms)) {
      if (s.doc < articles.size() && s.coverage >= kFollowUpCoverage && further.size() < kMaxQuestions) {
        further.push_back(&articles[s.doc]);
      }
      continue;
    }
    bool sure = s.coverage >= kSureCoverage;
    if (s.doc < articles.size()) {
      if (laws.size() < kMaxLaws) {
        laws.push_back(&articles[s.doc]);
        laws_sure.push_back(sure);
      } else if (further.size() < kMaxQuestions) {
        further.push_back(&articles[s.doc]);
      }
    } else if (passages.size() < kMaxMaterials) {
      passages.push_back(&q.passages[s.doc - articles.size()]);
      passages_sure.push_back(sure);
    }
  }

  Answer out;
  if (laws.empty() && passages.empty()) {
    out.paragraphs = {"没有在法规库" + std::string(q.passages.empty() ? "" : "和所附材料") + "中找到与“" + echo_of(q.text) +
                          "”相关的内容。",
                      "可以换个说法，写明涉及的法律关系、法规名称或关键事实后再问。"};
    out.validation = validation_of(out.text(), out.sources);
    return out;
  }
  std::vector<std::string> counts;
  if (!laws.empty()) counts.push_back(std::to_string(laws.size()) + " 条法规");
  if (!passages.empty()) counts.push_back(std::to_string(passages.size()) + " 份材料");
  std::string summary = counts[0] + (counts.size() > 1 ? "、" + counts[1] : "");
  out.paragraphs.push_back("就“" + echo_of(q.text) + "”，按关键词检索到 " + summary + "，摘录原文如下：");
  for (size_t i = 0; i < laws.size(); ++i) {
    std::string anchor = "L" + std::to_string(i + 1);
    out.sources.push_back(law_source(*laws[i], anchor, laws_sure[i]));
    out.paragraphs.push_back("《" + laws[i]->title + "》" + laws[i]->article_no + "：“" +
                             best_excerpt(laws[i]->text, q.text, kLawQuoteChars) + "”[" + anchor + "]");
  }
  for (size_t i = 0; i < passages.size(); ++i) {
    std::string anchor = "M" + std::to_string(i + 1);
    out.sources.push_back(material_source(*passages[i], anchor, passages_sure[i]));
    out.paragraphs.push_back("材料《" + passages[i]->title + "》：“" +
                             best_excerpt(passages[i]->text, q.text, kMaterialQuoteChars) + "”[" + anchor + "]");
  }
  out.paragraphs.push_back(kClosing);
  for (const auto* a : further) out.questions.push_back("《" + a->title + "》" + a->article_no + "的内容是什么？");
  out.validation = validation_of(out.text(), out.sources);
  return out;
}

std::string validation_of(const std::string& text, const json& sources) {
  if (!sources.is_array() || sources.empty()) return "provisional";
  static const std::regex kMarker(R"(\[([LCM])(\d{1,3})\])");
  size_t markers = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kMarker); it != std::sregex_iterator(); ++it) {
    ++markers;
    std::string anchor = (*it)[1].str() + (*it)[2].str();
    const json* source = nullptr;
    for (const json& s : sources) {
      if (s.value("sourceId", "") == anchor) {
        source = &s;
        break;
      }
    }
    if (!source) return "failed";
    // The quote is the text from the paragraph's first opening mark to the closing mark right before the marker.
    size_t at = static_cast<size_t>(it->position());
    static const std::string kOpen = "“", kClose = "”";
    if (at < kClose.size() || text.compare(at - kClose.size(), kClose.size(), kClose) != 0) continue;
    size_t line = text.rfind('\n', at);
    size_t from = line == std::string::npos ? 0 : line + 1;
    size_t open = text.find(kOpen, from);
    if (open == std::string::npos || open >= at) return "failed";
    std::string quote = text.substr(open + kOpen.size(), at - kClose.size() - open - kOpen.size());
    if (quote.empty() || source->value("text", "").find(quote) == std::string::npos) return "failed";
  }
  return markers > 0 ? "verified" : "failed";
}

}  // namespace vemo::cloud::ai
