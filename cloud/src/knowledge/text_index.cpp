#include "knowledge/text_index.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "lib/text/utf8.h"

namespace vemo::cloud::knowledge {

namespace {
constexpr double kK1 = 1.2;
constexpr double kB = 0.75;

// Letters, digits and CJK characters carry meaning; everything else (punctuation, blanks, symbols) ends a run.
bool is_word_char(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
  if (c >= 0xFF00 && c <= 0xFF0F) return false;  // full-width ！＂＃…／
  if (c >= 0xFF1A && c <= 0xFF20) return false;  // full-width ：；＜＝＞？＠
  if (c >= 0xFF3B && c <= 0xFF40) return false;
  if (c >= 0xFF5B && c <= 0xFF65) return false;
  if (c >= 0x2000 && c <= 0x206F) return false;  // general punctuation: “ ” ‘ ’ — …
  if (c == 0x00B7 || c == 0x00A0 || c == 0xFEFF || c == 0xFFFD) return false;
  return !is_white_space(c);
}

char32_t fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  if (c >= 0xFF10 && c <= 0xFF19) return c - 0xFF10 + '0';  // full-width digits
  if (c >= 0xFF21 && c <= 0xFF3A) return c - 0xFF21 + 'a';
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0xFF41 + 'a';
  return c;
}

Term term(char32_t a, char32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }
// A single character's term: the second half can never be a word character.
Term single(char32_t a) { return term(a, 0); }
}  // namespace

std::vector<Term> terms_of(std::string_view text) {
  std::vector<Term> out;
  std::vector<char32_t> run;
  auto flush = [&] {
    if (run.size() == 1) out.push_back(single(run[0]));
    for (size_t i = 1; i < run.size(); ++i) out.push_back(term(run[i - 1], run[i]));
    run.clear();
  };
  size_t pos = 0;
  while (pos < text.size()) {
    auto ch = decode_utf8_at(text, pos);
    if (!ch) {
      flush();
      ++pos;
      continue;
    }
    pos += ch->length;
    if (is_word_char(ch->code_point)) {
      run.push_back(fold(ch->code_point));
    } else {
      flush();
    }
  }
  flush();
  return out;
}

size_t TextIndex::add(std::string_view text) {
  size_t doc = lengths_.size();
  std::vector<Term> terms = terms_of(text);
  std::unordered_map<Term, uint32_t> counts;
  for (Term t : terms) ++counts[t];
  for (const auto& [t, n] : counts) postings_[t].push_back({doc, n});
  lengths_.push_back(static_cast<uint32_t>(terms.size()));
  total_length_ += terms.size();
  return doc;
}

double TextIndex::idf(size_t df) const {
  double n = static_cast<double>(lengths_.size());
  return std::log(1.0 + (n - static_cast<double>(df) + 0.5) / (static_cast<double>(df) + 0.5));
}

size_t TextIndex::known_terms(std::string_view query) const {
  std::vector<Term> q = terms_of(query);
  std::unordered_set<Term> distinct(q.begin(), q.end());
  size_t known = 0;
  for (Term t : distinct) known += postings_.count(t);
  return known;
}

std::vector<Scored> TextIndex::search(std::string_view query, size_t limit) const {
  std::vector<Term> q = terms_of(query);
  std::vector<Term> distinct;
  for (Term t : q) {
    if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) distinct.push_back(t);
  }
  if (distinct.empty() || lengths_.empty() || limit == 0) return {};
  double avg = static_cast<double>(total_length_) / static_cast<double>(lengths_.size());
  if (avg <= 0) avg = 1;
  // Terms the index has never seen (question words such as 怎么) tell nothing about any document, so
  // only known terms weigh in the coverage.
  double full_weight = 0;
  std::vector<Scored> by_doc(lengths_.size());
  std::vector<double> weight(lengths_.size(), 0);
  for (Term t : distinct) {
    auto it = postings_.find(t);
    if (it == postings_.end()) continue;
    double w = idf(it->second.size());
    full_weight += w;
    for (const Posting& p : it->second) {
      double tf = p.count;
      double norm = tf * (kK1 + 1) / (tf + kK1 * (1 - kB + kB * lengths_[p.doc] / avg));
      Scored& s = by_doc[p.doc];
      s.doc = p.doc;
      s.score += w * norm;
      s.matched += 1;
      weight[p.doc] += w;
    }
  }
  std::vector<Scored> hits;
  for (size_t d = 0; d < by_doc.size(); ++d) {
    if (by_doc[d].matched == 0) continue;
    Scored s = by_doc[d];
    s.coverage = full_weight > 0 ? weight[d] / full_weight : 0;
    hits.push_back(s);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
  if (hits.size() > limit) hits.resize(limit);
  return hits;
}

}  // namespace vemo::cloud::knowledge
