#pragma once
// The test engine: telephone key tones (DTMF) stand for speech. Each key heard becomes a character of
// the current segment's text; half a second without a tone closes the segment.

#include <memory>

#include "ai/speech_engine.h"

namespace vemo::cloud::ai {

std::unique_ptr<SpeechEngine> make_tone_engine();

}  // namespace vemo::cloud::ai
