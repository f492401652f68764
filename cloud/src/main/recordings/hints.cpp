/*
 * Turns the transcript into prompts for the interviewer: the sentences told so far go through the
 * consultation analysis as turns, and its missing facts and risk cues come back as title and why
 * pairs.
 */
#include "main/recordings/hints.h"

#include "main/consultation/analysis.h"
#include "main/recordings/transcript.h"

namespace vemo::cloud::main::recordings {

namespace {
// A cue reads "what：what to do about it".
json titled(const std::string& cue) {
  // The full-width colon takes three bytes in UTF-8, so the rest starts at kColon.size() and not
  // one byte on. A cue without it becomes the title with an empty why.
  static const std::string kColon = "：";
  size_t at = cue.find(kColon);
  if (at == std::string::npos) return {{"title", cue}, {"why", ""}};
  return {{"title", cue.substr(0, at)}, {"why", cue.substr(at + kColon.size())}};
}
}  // namespace

json hints_of(const json& transcript, int64_t as_of, int year) {
  std::vector<TurnText> turns;
  for (const json& segment : transcript) {
    // Segments can finish out of order, so hints as of segment 2 leave out segment 3 even if it is
    // already transcribed.
    if (segment.value("segmentIndex", int64_t{0}) > as_of) continue;
    for (const json& sentence : member(segment, "sentences")) {
      // What the lawyer asks establishes nothing; anyone else's words count as told.
      turns.push_back({role_of(segment, sentence) == "lawyer" ? "lawyer" : "client", sentence.value("text", "")});
    }
  }
  ConsultationAnalysis analysis = analyse_consultation(turns, year, nullptr);
  json missing = json::array(), risks = json::array();
  for (const json& fact : analysis.missing_facts) {
    missing.push_back({{"title", fact.at("label")}, {"why", fact.at("question")}});
  }
  for (const json& cue : analysis.fast_line.at("riskCues")) risks.push_back(titled(cue.get<std::string>()));
  return {{"asOfSegment", as_of}, {"missing", missing}, {"risks", risks}};
}

}  // namespace vemo::cloud::main::recordings
