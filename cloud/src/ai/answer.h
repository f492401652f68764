#pragma once
// The answer to a chat question. The engine sits behind one interface so that a real model could take
// its place; the one shipped answers only from what it retrieves: the articles of the legal topic the
// question raises (the controlling rule first), else the articles and passages that match it best, each
// quoted in whole sentences with a marker after the quote. It never writes a claim of its own, and says
// "法规库未收录…" rather than quote an article that is merely near.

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

// The curated legal topics first, then keyword retrieval (BM25 over character bigrams) across the statute
// library and the question's passages.
class GroundedEngine : public AnswerEngine {
 public:
  explicit GroundedEngine(std::shared_ptr<const knowledge::StatuteLibrary> library) : library_(std::move(library)) {}
  Answer answer(const Question& q) const override;

 private:
  std::shared_ptr<const knowledge::StatuteLibrary> library_;
};

// "failed" when the text cites no source, a marker names none of `sources`, or the quote before a marker is
// not whole sentences of that source's text, verbatim, its omissions marked; "provisional" when there are
// no sources at all or a cited source is still to be checked (`applicability` "uncertain": a statute whose
// text was not checked against the official one); "verified" otherwise.
std::string validation_of(const std::string& text, const json& sources);

}  // namespace vemo::cloud::ai
