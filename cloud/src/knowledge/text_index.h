#pragma once
// Keyword retrieval for Chinese text: BM25 over character bigrams. Letters and digits count as characters
// too (ASCII letters folded to lower case); punctuation and blanks break a run, so no bigram spans them,
// and a run of one character is kept as a term of its own.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vemo::cloud::knowledge {

using Term = uint64_t;

// The terms of a text in order of appearance, repeats included.
std::vector<Term> terms_of(std::string_view text);

struct Scored {
  size_t doc = 0;
  double score = 0;
  // The share of the query's weight (the idf of its distinct terms that occur in the index) that this
  // document matched, 0..1.
  double coverage = 0;
  size_t matched = 0;  // distinct query terms found in the document
};

class TextIndex {
 public:
  // Returns the document's number (0, 1, …).
  size_t add(std::string_view text);
  size_t size() const { return lengths_.size(); }

  // Documents that match at least one term, best first; equal scores keep document order.
  std::vector<Scored> search(std::string_view query, size_t limit) const;
  // The distinct terms of `query` that occur in the index.
  size_t known_terms(std::string_view query) const;

 private:
  struct Posting {
    size_t doc;
    uint32_t count;
  };
  double idf(size_t df) const;

  std::unordered_map<Term, std::vector<Posting>> postings_;
  std::vector<uint32_t> lengths_;
  uint64_t total_length_ = 0;
};

}  // namespace vemo::cloud::knowledge
