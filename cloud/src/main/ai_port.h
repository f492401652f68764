#pragma once
// What the main service asks of the AI service above it: a conversation's messages (an adopted conclusion,
// an intake draft from a chat), the case-records extraction of a text, and the key tones heard in a
// recording. The AI service implements it; the composition connects it before the server starts.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main {

// A sentence heard in a recording and where in it (milliseconds) it began.
struct HeardSentence {
  std::string text;
  int64_t begin_ms = 0;
};

class AiPort {
 public:
  virtual ~AiPort() = default;
  // The live conversation or chat message with that id in the tenant.
  virtual std::optional<Record> find_conversation(Context& ctx, const std::string& tenant_id,
                                                  const std::string& id) = 0;
  virtual std::optional<Record> find_message(Context& ctx, const std::string& tenant_id, const std::string& id) = 0;
  // {candidates, reviewCandidates}; `today` (YYYY-MM-DD) dates 今天 and a month and day without a year.
  virtual json extract_events(std::string_view text, const json& catalog, std::string_view today) = 0;
  // The sentences the tones engine hears in 16 kHz mono samples, in order.
  virtual std::vector<HeardSentence> hear_tones(std::span<const int16_t> samples) = 0;
};

void connect_ai(AiPort& port);
// The connected port; throws when the composition connected none.
AiPort& ai();

}  // namespace vemo::cloud::main
