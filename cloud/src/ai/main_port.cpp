#include "ai/main_port.h"

#include <algorithm>
#include <map>

#include "ai/conversations.h"
#include "ai/extraction.h"
#include "ai/speech_engine.h"
#include "ai/tone_engine.h"

namespace vemo::cloud::ai {

namespace {
constexpr size_t kFeedSamples = 1600;  // 100 ms at 16 kHz

class Port : public main::AiPort {
 public:
  std::optional<Record> find_conversation(Context& ctx, const std::string& tenant_id, const std::string& id) override {
    return ctx.records->find(tenant_id, kConversationKind, id);
  }
  std::optional<Record> find_message(Context& ctx, const std::string& tenant_id, const std::string& id) override {
    return ai::find_message(ctx, tenant_id, id);
  }
  json extract_events(std::string_view text, const json& catalog, std::string_view today) override {
    return ai::extract_events(text, catalog, today);
  }
  std::vector<main::HeardSentence> hear_tones(std::span<const int16_t> samples) override {
    auto recognizer = make_tone_engine()->start("zh");
    std::map<std::string, int64_t> begins;  // segment id → where it was first heard
    std::vector<main::HeardSentence> heard;
    auto take = [&](const std::vector<SpeechSegment>& segments, int64_t at_ms) {
      for (const auto& s : segments) {
        begins.emplace(s.id, at_ms);
        if (s.final && !s.text.empty()) heard.push_back({s.text, begins[s.id]});
      }
    };
    for (size_t at = 0; at < samples.size(); at += kFeedSamples) {
      auto chunk = samples.subspan(at, std::min(kFeedSamples, samples.size() - at));
      take(recognizer->feed(chunk), static_cast<int64_t>(at) * 1000 / kSpeechSampleRate);
    }
    take(recognizer->finish(), static_cast<int64_t>(samples.size()) * 1000 / kSpeechSampleRate);
    return heard;
  }
};
}  // namespace

main::AiPort& main_port() {
  static Port port;
  return port;
}

}  // namespace vemo::cloud::ai
