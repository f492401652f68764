#include "knowledge/quotes.h"

#include <algorithm>
#include <set>

#include "knowledge/text_index.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::knowledge {

namespace {
bool ends_sentence(std::string_view ch) { return ch == "。" || ch == "！" || ch == "？" || ch == "；"; }
bool closes(std::string_view ch) { return ch == "”" || ch == "’" || ch == "」" || ch == "』" || ch == "）" || ch == ")"; }

std::string_view char_at(std::string_view text, size_t pos) {
  auto ch = decode_utf8_at(text, pos);
  return text.substr(pos, ch ? ch->length : 1);
}

size_t distinct_hits(std::string_view piece, const std::set<Term>& wanted) {
  std::vector<Term> terms = terms_of(piece);
  size_t n = 0;
  for (Term t : std::set<Term>(terms.begin(), terms.end())) n += wanted.count(t);
  return n;
}
}  // namespace

std::vector<Sentence> sentences_of(std::string_view text) {
  std::vector<Sentence> out;
  size_t start = 0, line = 0;
  auto push = [&](size_t end) {
    std::string_view piece = text.substr(start, end - start);
    std::string_view kept = trim_white_space(piece);
    if (!kept.empty()) {
      size_t from = start + static_cast<size_t>(kept.data() - piece.data());
      out.push_back({from, from + kept.size(), line});
    }
    start = end;
  };
  for (size_t pos = 0; pos < text.size();) {
    std::string_view ch = char_at(text, pos);
    pos += ch.size();
    if (ch == "\n") {
      push(pos - 1);
      ++line;
    } else if (ends_sentence(ch)) {
      while (pos < text.size() && closes(char_at(text, pos))) pos += char_at(text, pos).size();
      push(pos);
    }
  }
  push(text.size());
  return out;
}

const std::regex& marker_pattern() {
  static const std::regex pattern(R"(\[([LCM])(\d{1,3})\])");
  return pattern;
}

std::string quote_of(std::string_view text, std::string_view query, size_t max_chars, bool lead) {
  const std::vector<Sentence> sentences = sentences_of(text);
  auto piece = [&](size_t i) { return text.substr(sentences[i].from, sentences[i].to - sentences[i].from); };
  auto quotable = [&](size_t i) {
    std::string_view p = piece(i);
    return !std::regex_search(p.begin(), p.end(), marker_pattern());
  };
  std::vector<Term> q = terms_of(query);
  const std::set<Term> wanted(q.begin(), q.end());

  // The line: the first one that can be quoted when leading, else the one of the sentence with the most hits.
  std::vector<size_t> hits(sentences.size(), 0);
  long best = -1;
  for (size_t i = 0; i < sentences.size(); ++i) {
    if (!quotable(i)) continue;
    hits[i] = distinct_hits(piece(i), wanted);
    if (best < 0 || (!lead && hits[i] > hits[static_cast<size_t>(best)])) best = static_cast<long>(i);
  }
  if (best < 0) return "";
  const size_t line = sentences[static_cast<size_t>(best)].line;
  std::vector<size_t> candidates;
  size_t line_chars = 0;
  bool whole_line = true;
  for (size_t i = 0; i < sentences.size(); ++i) {
    if (sentences[i].line != line) continue;
    if (!quotable(i)) {
      whole_line = false;
      continue;
    }
    candidates.push_back(i);
    line_chars += utf8_char_count(piece(i));
  }

  std::set<size_t> chosen;
  if (whole_line && line_chars <= max_chars) {
    chosen.insert(candidates.begin(), candidates.end());
  } else {
    size_t used = 0;
    if (lead) {
      chosen.insert(candidates.front());
      used = utf8_char_count(piece(candidates.front()));
    }
    std::vector<size_t> by_hits = candidates;
    std::stable_sort(by_hits.begin(), by_hits.end(), [&](size_t a, size_t b) { return hits[a] > hits[b]; });
    for (size_t i : by_hits) {
      size_t chars = utf8_char_count(piece(i));
      if (hits[i] == 0 || chosen.count(i) || used + chars > max_chars) continue;
      chosen.insert(i);
      used += chars;
    }
    if (chosen.empty()) chosen.insert(by_hits.front());
  }

  // Runs of neighbouring sentences are one verbatim stretch; whatever lies between runs is an omission.
  std::string out;
  size_t run_from = 0;
  long prev = -1;
  for (size_t i : chosen) {
    if (prev >= 0 && i == static_cast<size_t>(prev) + 1) {
      prev = static_cast<long>(i);
      continue;
    }
    if (prev >= 0) out += std::string(text.substr(run_from, sentences[static_cast<size_t>(prev)].to - run_from));
    if (i > 0) out += kOmission;
    run_from = sentences[i].from;
    prev = static_cast<long>(i);
  }
  out += std::string(text.substr(run_from, sentences[static_cast<size_t>(prev)].to - run_from));
  if (static_cast<size_t>(prev) + 1 < sentences.size()) out += kOmission;
  return out;
}

bool is_faithful_quote(std::string_view quote, std::string_view source) {
  const std::vector<Sentence> sentences = sentences_of(source);
  if (quote.empty() || sentences.empty()) return false;
  // The quote's verbatim stretches, and whether an omission mark stands before the first and after the last.
  std::vector<std::string_view> stretches;
  bool gap_before = false, gap_after = false;
  for (size_t at = 0; at <= quote.size();) {
    size_t mark = quote.find(kOmission, at);
    size_t end = mark == std::string_view::npos ? quote.size() : mark;
    if (end > at) stretches.push_back(quote.substr(at, end - at));
    else if (at == 0) gap_before = true;
    if (mark == std::string_view::npos) break;
    at = mark + kOmission.size();
    if (at == quote.size()) gap_after = true;
  }
  if (stretches.empty()) return false;
  // Each stretch runs from a sentence's start to a sentence's end, later than the previous stretch, with at
  // least one sentence left out in between.
  long next = 0;  // the first sentence the next stretch may start at
  for (size_t k = 0; k < stretches.size(); ++k) {
    bool found = false;
    for (size_t i = static_cast<size_t>(next); i < sentences.size() && !found; ++i) {
      if (source.compare(sentences[i].from, stretches[k].size(), stretches[k]) != 0) continue;
      size_t end = sentences[i].from + stretches[k].size();
      for (size_t j = i; j < sentences.size() && sentences[j].to <= end; ++j) {
        if (sentences[j].to != end) continue;
        bool first_ok = k > 0 || (i == 0) != gap_before;
        bool last_ok = k + 1 < stretches.size() || (j + 1 == sentences.size()) != gap_after;
        if (first_ok && last_ok) {
          found = true;
          next = static_cast<long>(j) + 2;
        }
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace vemo::cloud::knowledge
