#pragma once
// The answer to a chat question. The engine sits behind one interface so that a real model could take
// its place; the one shipped answers only from what it retrieves: it quotes the passages that match
// the question best, with a marker after each quote, and never writes a claim of its own.

#include <memory>
#include <string>
#include <vector>

#include "core/http.h"
#include "knowledge/library.h"

namespace vemo::cloud::ai {

// A passage of the case: a chunk of a material's text or of a file sent with the question.
struct Passage {
  std::string title;
  std::string text;
  json ref;  // {materialId} or {fileId}
};

struct Question {
  std::string text;
  std::vector<Passage> passages;
};

struct Answer {
  std::vector<std::string> paragraphs;  // the text is these, joined by a blank line
  json sources = json::array();
  json questions = json::array();
  std::string validation;  // "verified", "failed" or "provisional"
  std::string text() const;
};

class AnswerEngine {
 public:
  virtual ~AnswerEngine() = default;
  virtual Answer answer(const Question& q) const = 0;
};

// Keyword retrieval (BM25 over character bigrams) across the statute library and the question's passages.
class GroundedEngine : public AnswerEngine {
 public:
  explicit GroundedEngine(std::shared_ptr<const knowledge::StatuteLibrary> library) : library_(std::move(library)) {}
  Answer answer(const Question& q) const override;

 private:
  std::shared_ptr<const knowledge::StatuteLibrary> library_;
};

// "verified" when the text cites at least one source, every marker names one of `sources` and the quote
// before each marker is a verbatim piece of that source's text; "failed" otherwise; "provisional" when
// there are no sources at all.
std::string validation_of(const std::string& text, const json& sources);

// The contiguous run of sentences of `text` (at most `max_chars` characters) that holds the most of the
// query's terms; always a verbatim piece of `text`.
std::string best_excerpt(const std::string& text, const std::string& query, size_t max_chars);

}  // namespace vemo::cloud::ai
