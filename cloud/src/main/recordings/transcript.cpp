#include "main/recordings/transcript.h"

#include <map>

#include "core/util.h"
#include "main/ai_port.h"

namespace vemo::cloud::main::recordings {

namespace {
struct Prefix {
  const char* word;
  const char* role;
};
const Prefix kPrefixes[] = {{"律师", "lawyer"}, {"客户", "client"}};

// The role a cue's prefix names and the text after it; role "other" and the whole text without one.
std::pair<std::string, std::string> split_speaker(const std::string& text) {
  for (const Prefix& p : kPrefixes) {
    std::string_view rest(text);
    std::string_view word(p.word);
    if (rest.substr(0, word.size()) != word) continue;
    rest.remove_prefix(word.size());
    for (std::string_view colon : {"：", ":"}) {
      if (rest.substr(0, colon.size()) == colon) return {p.role, trim(rest.substr(colon.size()))};
    }
  }
  return {"other", trim(text)};
}

std::string one_line(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

json segment_json(int64_t segment_index, const std::map<std::string, int>& speakers, json sentences) {
  json roles = json::object();
  for (const auto& [role, number] : speakers) roles[std::to_string(number)] = role;
  return {{"segmentIndex", segment_index}, {"speakerRoles", roles}, {"sentences", std::move(sentences)}};
}
}  // namespace

json transcript_of_cues(int64_t segment_index, const std::vector<SubtitleCue>& cues) {
  std::map<std::string, int> speakers;  // role → number, numbered from 1 as they first speak
  json sentences = json::array();
  for (const SubtitleCue& cue : cues) {
    auto [role, text] = split_speaker(one_line(cue.text));
    if (text.empty()) continue;
    auto [it, added] = speakers.emplace(role, static_cast<int>(speakers.size()) + 1);
    sentences.push_back({{"index", sentences.size()}, {"speaker", it->second}, {"text", text}, {"beginMs", cue.begin_ms}});
  }
  return segment_json(segment_index, speakers, std::move(sentences));
}

json transcript_of_tones(int64_t segment_index, std::span<const int16_t> samples) {
  json sentences = json::array();
  for (const HeardSentence& s : ai().hear_tones(samples)) {
    sentences.push_back({{"index", sentences.size()}, {"speaker", 1}, {"text", s.text}, {"beginMs", s.begin_ms}});
  }
  std::map<std::string, int> speakers;
  if (!sentences.empty()) speakers["other"] = 1;
  return segment_json(segment_index, speakers, std::move(sentences));
}

std::string role_of(const json& segment, const json& sentence) {
  const json& roles = member(segment, "speakerRoles");
  const json& role = member(roles, std::to_string(sentence.value("speaker", 0)).c_str());
  return role.is_string() ? role.get<std::string>() : "other";
}

const json* transcript_segment(const json& transcript, int64_t segment_index) {
  if (!transcript.is_array()) return nullptr;
  for (const json& s : transcript) {
    if (s.value("segmentIndex", int64_t{0}) == segment_index) return &s;
  }
  return nullptr;
}

std::string transcript_text(const json& transcript) {
  static const std::map<std::string, std::string> kLabels = {{"lawyer", "律师"}, {"client", "客户"}, {"other", "其他"}};
  std::string out;
  for (const json& segment : transcript) {
    out += "第 " + std::to_string(segment.value("segmentIndex", int64_t{0})) + " 段\n";
    for (const json& sentence : member(segment, "sentences")) {
      auto label = kLabels.find(role_of(segment, sentence));
      out += (label == kLabels.end() ? "其他" : label->second) + "：" + sentence.value("text", "") + "\n";
    }
  }
  return out;
}

}  // namespace vemo::cloud::main::recordings
