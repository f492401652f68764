#include "ai/answer.h"

#include <algorithm>
#include <set>

#include "knowledge/legal_topics.h"
#include "knowledge/quotes.h"
#include "knowledge/text_index.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::ai {

namespace {
using knowledge::Article;
using knowledge::Scored;
using knowledge::TextIndex;

constexpr size_t kMaxTopics = 2;
constexpr size_t kMaxTopicLaws = 4;
constexpr size_t kMaxLaws = 3;
constexpr size_t kMaxMaterials = 2;
constexpr size_t kMaxQuestions = 3;
constexpr size_t kLawQuoteChars = 240;
constexpr size_t kMaterialQuoteChars = 160;
constexpr size_t kQuestionEchoChars = 40;
// Keyword hits below this share of the question's weight, or with fewer than two of its terms (one when the
// question has only one term the index knows), are left out: a near article quoted as if it answered the
// question misleads more than no article at all. Weaker ones may still be offered as follow-up questions.
constexpr double kMinCoverage = 0.5;
constexpr double kFollowUpCoverage = 0.15;

const char* const kTopicClosing =
    "以上条文按问题所属的法律领域从法规库选出，引文是条文原句，省略处以“……”标明，全文见参考资料。"
    "这不是对具体案件的法律意见，请结合案情核对后再引用。";
const char* const kKeywordClosing = "以上是按关键词匹配摘出的原文片段，不是对具体案件的法律意见，请回原文核对后再引用。";

std::string first_chars(const std::string& text, size_t n) {
  size_t chars = 0, pos = 0;
  while (pos < text.size() && chars < n) {
    auto ch = decode_utf8_at(text, pos);
    pos += ch ? ch->length : 1;
    ++chars;
  }
  return text.substr(0, pos);
}

// Text of the user's (a question, a file name) as an answer shows it: what reads as a citation marker would
// become a chip pointing at one of this answer's sources, so it is left out.
std::string without_markers(const std::string& text) { return std::regex_replace(text, knowledge::marker_pattern(), ""); }

// The question as an answer echoes it: one line, shortened.
std::string echo_of(const std::string& question) {
  std::string flat;
  for (char c : without_markers(question)) flat += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  std::string cut = first_chars(flat, kQuestionEchoChars);
  return cut.size() < flat.size() ? cut + "…" : cut;
}

// Words that ask rather than name what is asked about; left out before ranking, so that they neither match
// nor count as missing. Longer ones first.
const char* const kAskingWords[] = {"可不可以", "要不要", "能不能", "是不是", "有没有", "怎么办", "怎么样", "怎么", "怎样",
                                    "如何", "什么", "多少", "多久", "是否", "能否", "可否", "请问", "吗", "呢", "吧"};

std::string subject_of(const std::string& question) {
  std::string out = question;
  for (std::string_view w : kAskingWords) {
    for (size_t at = out.find(w); at != std::string::npos; at = out.find(w, at + 1)) out.replace(at, w.size(), " ");
  }
  return out;
}

// The share of the question's weight a hit holds, scaled down by the share of the question's terms the index does
// not know at all: a question about 股权 is not answered by an article that shares only its 转让 and 同意.
bool relevant(const Scored& s, size_t known_terms, size_t all_terms) {
  double known_share = all_terms ? static_cast<double>(known_terms) / static_cast<double>(all_terms) : 0;
  return s.coverage * known_share >= kMinCoverage && s.matched >= std::min<size_t>(2, known_terms);
}

// A statute is sure only when its text was checked against the official one; the reader is told to check
// the others.
json law_source(const Article& a, const std::string& anchor) {
  return {{"sourceId", anchor},
          {"anchors", {anchor}},
          {"kind", "law"},
          {"title", a.title},
          {"articleNo", a.article_no},
          {"legalStatus", "现行有效"},
          {"effectiveDate", a.effective_date},
          {"text", a.text},
          {"url", nullptr},
          {"applicability", a.verified ? json(nullptr) : json("uncertain")},
          {"chunkId", a.chunk_id}};
}

json material_source(const Passage& p, const std::string& anchor) {
  json s = {{"sourceId", anchor},
            {"anchors", {anchor}},
            {"kind", "material"},
            {"title", p.title},
            {"articleNo", nullptr},
            {"legalStatus", nullptr},
            {"effectiveDate", nullptr},
            {"text", p.text},
            {"url", nullptr},
            {"applicability", nullptr}};
  if (p.ref.is_object()) s.update(p.ref);
  return s;
}

struct TopicLaws {
  std::vector<const Article*> controlling, supporting, left_over;
};

// The articles of the topics a question raises: every topic's controlling ones first, then the supporting ones.
TopicLaws topic_laws(const knowledge::StatuteLibrary& library, const std::string& question) {
  std::vector<const knowledge::LegalTopic*> topics = knowledge::topics_for_question(question);
  if (topics.size() > kMaxTopics) topics.resize(kMaxTopics);
  TopicLaws out;
  std::vector<const Article*> seen;
  auto take = [&](const std::vector<knowledge::TopicArticle>& list, std::vector<const Article*>& into) {
    for (const knowledge::TopicArticle& t : list) {
      const Article* a = library.find(t.law, t.article);
      if (!a || std::find(seen.begin(), seen.end(), a) != seen.end()) continue;
      seen.push_back(a);
      (seen.size() <= kMaxTopicLaws ? into : out.left_over).push_back(a);
    }
  };
  for (const auto* t : topics) take(t->controlling, out.controlling);
  for (const auto* t : topics) take(t->supporting, out.supporting);
  return out;
}

class AnswerWriter {
 public:
  explicit AnswerWriter(const std::string& question) : question_(question) {}

  void law(const Article& a, const std::string& lead_in) {
    std::string anchor = "L" + std::to_string(++laws_);
    out_.sources.push_back(law_source(a, anchor));
    out_.paragraphs.push_back("《" + a.title + "》" + a.article_no + lead_in + "“" +
                              knowledge::quote_of(a.text, question_, kLawQuoteChars, true) + "”[" + anchor + "]");
  }
  void material(const Passage& p) {
    std::string quote = knowledge::quote_of(p.text, question_, kMaterialQuoteChars, false);
    std::string anchor = "M" + std::to_string(++materials_);
    out_.sources.push_back(material_source(p, anchor));
    out_.paragraphs.push_back("材料《" + without_markers(p.title) + "》：“" + quote + "”[" + anchor + "]");
  }
  void paragraph(std::string text) { out_.paragraphs.push_back(std::move(text)); }
  void question_about(const Article& a) { out_.questions.push_back("《" + a.title + "》" + a.article_no + "的内容是什么？"); }
  Answer finish() {
    out_.validation = validation_of(out_.text(), out_.sources);
    return std::move(out_);
  }

 private:
  const std::string& question_;
  Answer out_;
  size_t laws_ = 0, materials_ = 0;
};
}  // namespace

std::string Answer::text() const {
  std::string out;
  for (size_t i = 0; i < paragraphs.size(); ++i) out += (i ? "\n\n" : "") + paragraphs[i];
  return out;
}

Answer GroundedEngine::answer(const Question& q) const {
  const auto& articles = library_->articles();
  TextIndex index;
  for (const auto& a : articles) index.add(a.title + " " + a.article_no + " " + a.text);
  for (const Passage& p : q.passages) index.add(p.title + " " + p.text);
  const std::string subject = subject_of(q.text);
  const std::vector<knowledge::Term> terms = knowledge::terms_of(subject);
  const size_t all_terms = std::set<knowledge::Term>(terms.begin(), terms.end()).size();
  const size_t known_terms = index.known_terms(subject);

  std::vector<const Article*> laws;
  std::vector<const Passage*> passages;
  std::vector<const Article*> further;
  for (const Scored& s : index.search(subject, index.size())) {
    bool is_law = s.doc < articles.size();
    if (!relevant(s, known_terms, all_terms)) {
      if (is_law && s.coverage >= kFollowUpCoverage && further.size() < kMaxQuestions) further.push_back(&articles[s.doc]);
    } else if (is_law && laws.size() < kMaxLaws) {
      laws.push_back(&articles[s.doc]);
    } else if (is_law && further.size() < kMaxQuestions) {
      further.push_back(&articles[s.doc]);
    } else if (!is_law && passages.size() < kMaxMaterials) {
      const Passage& p = q.passages[s.doc - articles.size()];
      // A passage made only of sentences that carry markers has nothing that can be quoted.
      if (!knowledge::quote_of(p.text, q.text, kMaterialQuoteChars, false).empty()) passages.push_back(&p);
    }
  }

  AnswerWriter w(q.text);
  const std::string echo = echo_of(q.text);
  TopicLaws topic = topic_laws(*library_, q.text);
  if (!topic.controlling.empty()) {
    // The rule that decides the question first, in its own words; keyword hits do not stand beside it.
    for (const Article* a : topic.controlling) w.law(*a, "规定：");
    if (!topic.supporting.empty()) w.paragraph("相关条文：");
    for (const Article* a : topic.supporting) w.law(*a, "：");
    if (!passages.empty()) w.paragraph("材料中与此相关的内容：");
    for (const Passage* p : passages) w.material(*p);
    w.paragraph(kTopicClosing);
    for (size_t i = 0; i < topic.left_over.size() && i < kMaxQuestions; ++i) w.question_about(*topic.left_over[i]);
    return w.finish();
  }
  if (laws.empty()) {
    w.paragraph("法规库未收录与“" + echo + "”相关的条文" +
                (passages.empty() ? std::string(q.passages.empty() ? "。" : "，所附材料中也没有找到相关内容。")
                                  : "。以下是材料中与此相关的内容："));
    for (const Passage* p : passages) w.material(*p);
    if (passages.empty()) w.paragraph("可以换个说法，写明涉及的法律关系、法规名称或关键事实后再问。");
    else w.paragraph(kKeywordClosing);
    return w.finish();
  }
  std::string summary = std::to_string(laws.size()) + " 条法规" +
                        (passages.empty() ? "" : "、" + std::to_string(passages.size()) + " 份材料");
  w.paragraph("就“" + echo + "”，按关键词检索到 " + summary + "，摘录原文如下：");
  for (const Article* a : laws) w.law(*a, "：");
  for (const Passage* p : passages) w.material(*p);
  w.paragraph(kKeywordClosing);
  for (const Article* a : further) w.question_about(*a);
  return w.finish();
}

std::string validation_of(const std::string& text, const json& sources) {
  if (!sources.is_array() || sources.empty()) return "provisional";
  const std::regex& marker = knowledge::marker_pattern();
  size_t markers = 0;
  bool unsure = false;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it) {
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
    unsure |= source->value("applicability", json()) == "uncertain";
    // The quote is the text from the paragraph's first opening mark to the closing mark right before the marker.
    size_t at = static_cast<size_t>(it->position());
    static const std::string kOpen = "“", kClose = "”";
    if (at < kClose.size() || text.compare(at - kClose.size(), kClose.size(), kClose) != 0) continue;
    size_t line = text.rfind('\n', at);
    size_t from = line == std::string::npos ? 0 : line + 1;
    size_t open = text.find(kOpen, from);
    if (open == std::string::npos || open >= at) return "failed";
    std::string quote = text.substr(open + kOpen.size(), at - kClose.size() - open - kOpen.size());
    if (!knowledge::is_faithful_quote(quote, source->value("text", ""))) return "failed";
  }
  if (markers == 0) return "failed";
  return unsure ? "provisional" : "verified";
}

}  // namespace vemo::cloud::ai
