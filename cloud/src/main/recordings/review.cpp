#include "main/recordings/review.h"

#include "main/ai_port.h"
#include "main/recordings/brief.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main::recordings {

json candidates_of(const json& transcript, const std::string& case_type, const std::string& role, int64_t round,
                   std::string_view today) {
  json out = json::array();
  const json* track = find_track(case_type, role);
  if (!track) return out;
  const json& catalog = track->at("events");
  for (const json& segment : transcript) {
    for (const json& sentence : member(segment, "sentences")) {
      json found = ai().extract_events(sentence.value("text", ""), catalog, today);
      for (const char* list : {"candidates", "reviewCandidates"}) {
        for (json candidate : found[list]) {
          std::string quote = candidate["evidence"][0].value("quote", "");
          candidate["evidence"] = json::array(
              {{{"segmentIndex", segment.value("segmentIndex", int64_t{0})},
                {"sentenceIndex", sentence.value("index", int64_t{0})},
                {"quote", quote}}});
          candidate["itemKey"] = "r" + std::to_string(round) + "-" + std::to_string(out.size() + 1);
          out.push_back(std::move(candidate));
        }
      }
    }
  }
  return out;
}

json review_of(const json& transcript, int64_t round, std::string_view today,
               const std::optional<std::pair<std::string, std::string>>& extracted_for) {
  json brief = brief_of(transcript, today);
  auto text = [](const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); };
  std::string case_type = extracted_for ? extracted_for->first : text(brief["matter"]["caseType"]);
  std::string role = extracted_for ? extracted_for->second : text(brief["matter"]["role"]);
  json candidates = candidates_of(transcript, case_type, role, round, today);
  auto opt = [](const std::string& v) { return v.empty() ? json(nullptr) : json(v); };
  return {{"version", round},
          {"brief", brief},
          {"candidates", candidates},
          {"extractedFor", {{"caseType", opt(case_type)}, {"role", opt(role)}}}};
}

}  // namespace vemo::cloud::main::recordings
