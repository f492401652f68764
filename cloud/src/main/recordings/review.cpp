#include "main/recordings/review.h"

#include <cmath>
#include <regex>

#include "ai/extraction.h"
#include "main/recordings/brief.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main::recordings {

namespace {
void fill_amount(json& candidate, const json& catalog, const std::string& quote) {
  const json& code = member(candidate, "eventCode");
  if (!code.is_string()) return;
  for (const json& event : catalog) {
    if (member(event, "code") != code) continue;
    const json& props = member(member(event, "payloadSchema"), "properties");
    if (!member(props, "amount").is_object() || candidate["payload"].contains("amount")) return;
    if (auto amount = amount_in(quote)) candidate["payload"]["amount"] = *amount;
    return;
  }
}
}  // namespace

std::optional<double> amount_in(std::string_view text) {
  static const std::regex kAmount("([0-9]+(?:\\.[0-9]+)?)\\s*(万元|万|元)");
  std::cmatch m;
  if (!std::regex_search(text.begin(), text.end(), m, kAmount)) return std::nullopt;
  double value = std::stod(m[1].str());
  if (m[2].str().rfind("万", 0) == 0) value *= 10000;
  return std::round(value * 100) / 100;
}

json candidates_of(const json& transcript, const std::string& case_type, const std::string& role, int64_t round,
                   std::string_view today) {
  json out = json::array();
  const json* track = find_track(case_type, role);
  if (!track) return out;
  const json& catalog = track->at("events");
  for (const json& segment : transcript) {
    for (const json& sentence : member(segment, "sentences")) {
      json found = ai::extract_events(sentence.value("text", ""), catalog, today);
      for (const char* list : {"candidates", "reviewCandidates"}) {
        for (json candidate : found[list]) {
          std::string quote = candidate["evidence"][0].value("quote", "");
          candidate["evidence"] = json::array(
              {{{"segmentIndex", segment.value("segmentIndex", int64_t{0})},
                {"sentenceIndex", sentence.value("index", int64_t{0})},
                {"quote", quote}}});
          fill_amount(candidate, catalog, quote);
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
