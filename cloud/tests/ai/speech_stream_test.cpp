// The speech stream over a real WebSocket, the capability route, and the tones engine.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "ai/tone_engine.h"
#include "harness.h"
#include "speech_client.h"

namespace vemo::cloud::testing {
namespace {

using namespace std::chrono_literals;

std::string stream_url(Stand& stand) {
  std::string origin = stand.server().api_url();
  return "ws" + origin.substr(4) + "/api/ai/speech/stream";
}

json start_frame(const std::string& token, const std::string& tenant, const std::string& purpose = "chat") {
  return {{"type", "start"}, {"authorization", "Bearer " + token}, {"tenantId", tenant}, {"purpose", purpose},
          {"language", "zh"}};
}

std::vector<json> session_lines(Stand& stand) {
  std::vector<json> lines;
  std::ifstream in(stand.ctx().options.data_dir / "speech-sessions.jsonl");
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

void with_tones(Options& o) { o.speech_engine = "tones"; }

class SpeechStreamTest : public ::testing::Test {
 protected:
  SpeechStreamTest() : stand_({}, 3600, with_tones), owner_(stand_.account("speaker@vemo.test")) {}

  // A session that got "session.ready".
  std::unique_ptr<SpeechClient> ready_session(const std::string& purpose = "chat") {
    auto client = std::make_unique<SpeechClient>(stream_url(stand_));
    client->send_json(start_frame(owner_.token, owner_.personal_tenant, purpose));
    json ready = client->next();
    EXPECT_EQ(ready.value("type", ""), "session.ready") << ready;
    return client;
  }

  Stand stand_;
  Account owner_;
};

TEST_F(SpeechStreamTest, CapabilitiesFollowTheEngineAndAskForMembership) {
  Reply mine = stand_.call("GET", "/api/ai/tenants/" + owner_.personal_tenant + "/speech/capabilities", nullptr,
                           owner_.token);
  EXPECT_EQ(mine.status, 200);
  EXPECT_EQ(mine.data(), json({{"enabled", true}}));
  Account other = stand_.account("other@vemo.test");
  Reply foreign = stand_.call("GET", "/api/ai/tenants/" + owner_.personal_tenant + "/speech/capabilities",
                              nullptr, other.token);
  EXPECT_EQ(foreign.status, 403);

  Stand plain;
  Account a = plain.account("plain@vemo.test");
  Reply off = plain.call("GET", "/api/ai/tenants/" + a.personal_tenant + "/speech/capabilities", nullptr, a.token);
  EXPECT_EQ(off.data(), json({{"enabled", false}}));
}

TEST_F(SpeechStreamTest, DictatedKeysComeBackAsPartialsFinalsAndTheText) {
  auto client = ready_session();
  // Two segments: "20" and, after more than half a second without tone, "25".
  auto audio = key_tones("20", 120, 80, 700);
  auto second = key_tones("25", 120, 80, 200);
  audio.insert(audio.end(), second.begin(), second.end());
  client->send_audio(audio);
  client->send_json({{"type", "finish"}});

  std::vector<json> got;
  for (json m = client->next(); !m.is_null(); m = client->next()) got.push_back(m);
  std::vector<json> expected = {
      {{"type", "transcript.partial"}, {"segmentId", "1"}, {"text", "2"}},
      {{"type", "transcript.partial"}, {"segmentId", "1"}, {"text", "20"}},
      {{"type", "transcript.final"}, {"segmentId", "1"}, {"text", "20"}},
      {{"type", "transcript.partial"}, {"segmentId", "2"}, {"text", "2"}},
      {{"type", "transcript.partial"}, {"segmentId", "2"}, {"text", "25"}},
      {{"type", "transcript.final"}, {"segmentId", "2"}, {"text", "25"}},
      {{"type", "session.finished"}, {"reason", "completed"}, {"text", "2025"}},
  };
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(client->wait_closed());

  size_t frames = (audio.size() * 2 + 3199) / 3200;
  auto lines = session_lines(stand_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["purpose"], "chat");
  EXPECT_EQ(lines[0]["frames"], frames);
  EXPECT_EQ(lines[0]["bytes"], audio.size() * 2);
  EXPECT_EQ(lines[0]["oddFrames"], 0);
  EXPECT_EQ(lines[0]["largeFrames"], 0);
  EXPECT_EQ(lines[0]["text"], "2025");
  EXPECT_TRUE(lines[0].contains("at"));
}

TEST_F(SpeechStreamTest, CancelEndsWithNoTextAndIsRecorded) {
  auto client = ready_session("intake");
  client->send_audio(key_tones("58", 120, 80, 600));
  ASSERT_EQ(client->next_of("transcript.final").value("text", ""), "58");
  client->send_json({{"type", "cancel"}});
  EXPECT_EQ(client->next_of("session.finished"), json({{"type", "session.finished"}, {"reason", "cancelled"},
                                                       {"text", ""}}));
  EXPECT_TRUE(client->wait_closed());
  auto lines = session_lines(stand_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["purpose"], "intake");
  EXPECT_EQ(lines[0]["text"], "");
}

struct StartCase {
  const char* name;
  // What the client sends first; "TOKEN" and "TENANT" are replaced by the account's.
  std::string first;
  bool binary;
  const char* code;
};

class SpeechStartTest : public SpeechStreamTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SpeechStartTest, RefusedStartsEndWithTheirCodeAndClose) {
  const StartCase& c = GetParam();
  Account other = stand_.account("stranger@vemo.test");
  std::string first = c.first;
  for (auto [from, to] : {std::pair<std::string, std::string>{"TOKEN", owner_.token},
                          {"TENANT", owner_.personal_tenant}, {"FOREIGN", other.personal_tenant}}) {
    for (size_t at = first.find(from); at != std::string::npos; at = first.find(from)) first.replace(at, from.size(), to);
  }
  SpeechClient client(stream_url(stand_));
  if (c.binary) client.send_binary(first);
  else client.send_text(first);
  json error = client.next();
  EXPECT_EQ(error.value("type", ""), "session.error") << error;
  EXPECT_EQ(error.value("code", ""), c.code);
  EXPECT_FALSE(error.value("message", "").empty());
  EXPECT_TRUE(client.wait_closed());
  EXPECT_TRUE(session_lines(stand_).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeechStartTest,
    ::testing::Values(
        StartCase{"unknown_token", R"({"type":"start","authorization":"Bearer nope","tenantId":"TENANT","purpose":"chat","language":"zh"})", false, "UNAUTHORIZED"},
        StartCase{"no_authorization", R"({"type":"start","tenantId":"TENANT","purpose":"chat","language":"zh"})", false, "UNAUTHORIZED"},
        StartCase{"not_bearer", R"({"type":"start","authorization":"TOKEN","tenantId":"TENANT","purpose":"chat"})", false, "UNAUTHORIZED"},
        StartCase{"foreign_tenant", R"({"type":"start","authorization":"Bearer TOKEN","tenantId":"FOREIGN","purpose":"chat","language":"zh"})", false, "FORBIDDEN"},
        StartCase{"no_tenant", R"({"type":"start","authorization":"Bearer TOKEN","purpose":"chat","language":"zh"})", false, "FORBIDDEN"},
        StartCase{"not_json", R"({"type":"start",)", false, "INVALID_MESSAGE"},
        StartCase{"not_an_object", R"(["start"])", false, "INVALID_MESSAGE"},
        StartCase{"unknown_purpose", R"({"type":"start","authorization":"Bearer TOKEN","tenantId":"TENANT","purpose":"music"})", false, "INVALID_MESSAGE"},
        StartCase{"finish_before_start", R"({"type":"finish"})", false, "INVALID_MESSAGE"},
        StartCase{"audio_before_start", std::string(3200, '\0'), true, "INVALID_MESSAGE"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FrameCase {
  const char* name;
  size_t bytes;
  const char* counter;
};

class SpeechFrameTest : public SpeechStreamTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SpeechFrameTest, OddOrLargeFramesAreInvalidAndCounted) {
  auto client = ready_session();
  client->send_binary(std::string(3200, '\0'));
  client->send_binary(std::string(GetParam().bytes, '\0'));
  EXPECT_EQ(client->next_of("session.error").value("code", ""), "INVALID_MESSAGE");
  EXPECT_TRUE(client->wait_closed());
  auto lines = session_lines(stand_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["frames"], 2);
  EXPECT_EQ(lines[0]["bytes"], 3200 + GetParam().bytes);
  EXPECT_EQ(lines[0][GetParam().counter], 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeechFrameTest,
                         ::testing::Values(FrameCase{"odd", 1599, "oddFrames"}, FrameCase{"large", 3202, "largeFrames"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeechStreamTest, AFourthOpenSessionOfOneUserIsRateLimited) {
  std::vector<std::unique_ptr<SpeechClient>> open;
  for (int i = 0; i < 3; ++i) open.push_back(ready_session());
  SpeechClient fourth(stream_url(stand_));
  fourth.send_json(start_frame(owner_.token, owner_.personal_tenant));
  EXPECT_EQ(fourth.next().value("code", ""), "RATE_LIMITED");

  // Another user is not counted against this one, and an ended session frees its place.
  Account other = stand_.account("second@vemo.test");
  SpeechClient theirs(stream_url(stand_));
  theirs.send_json(start_frame(other.token, other.personal_tenant));
  EXPECT_EQ(theirs.next().value("type", ""), "session.ready");
  open[0]->send_json({{"type", "cancel"}});
  ASSERT_TRUE(open[0]->wait_closed());
  auto again = ready_session();
}

TEST_F(SpeechStreamTest, AudioOverOneMinuteEndsWithTheFinalsHeardSoFar) {
  auto client = ready_session();
  // 59.5 s of silence, then a key still sounding when the minute is over.
  auto audio = silence(59500);
  auto key = key_tones("9", 600);
  audio.insert(audio.end(), key.begin(), key.end());
  client->send_audio(audio);
  json final = client->next_of("transcript.final");
  EXPECT_EQ(final.value("text", ""), "9");
  json error = client->next();
  EXPECT_EQ(error.value("code", ""), "AUDIO_LIMIT");
  EXPECT_TRUE(client->wait_closed());
  auto lines = session_lines(stand_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["text"], "9");
  EXPECT_EQ(lines[0]["frames"], 601);
}

TEST_F(SpeechStreamTest, StoppingTheServerEndsOpenSessionsWithShutdown) {
  auto client = ready_session();
  stand_.server().stop();
  EXPECT_EQ(client->next().value("code", ""), "SHUTDOWN");
  EXPECT_TRUE(client->wait_closed());
  EXPECT_EQ(session_lines(stand_).size(), 1u);
}

TEST(SpeechStreamEngines, WithoutAnEngineStartsAreUnavailable) {
  Stand stand;
  Account a = stand.account("plain@vemo.test");
  SpeechClient client(stream_url(stand));
  client.send_json(start_frame(a.token, a.personal_tenant));
  EXPECT_EQ(client.next().value("code", ""), "UNAVAILABLE");
  EXPECT_TRUE(client.wait_closed());
}

TEST(SpeechStreamTimeout, ASessionWithoutAudioTimesOut) {
  Stand stand({}, 3600, [](Options& o) {
    o.speech_engine = "tones";
    o.speech_idle_timeout_ms = 300;
  });
  Account a = stand.account("quiet@vemo.test");
  SpeechClient client(stream_url(stand));
  client.send_json(start_frame(a.token, a.personal_tenant));
  EXPECT_EQ(client.next().value("type", ""), "session.ready");
  // Audio keeps it going past the limit.
  for (int i = 0; i < 4; ++i) {
    client.send_audio(silence(100));
    std::this_thread::sleep_for(100ms);
  }
  auto started = std::chrono::steady_clock::now();
  json error = client.next(5s);
  EXPECT_EQ(error.value("code", ""), "TIMEOUT");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  EXPECT_TRUE(client.wait_closed());
  EXPECT_EQ(session_lines(stand)[0]["frames"], 4);
}

struct ToneCase {
  const char* name;
  std::string keys;
  int tone_ms;
  int gap_ms;
  double amplitude;
  double noise;  // RMS of added white noise, of full scale
  std::string expected;
};

class ToneEngineTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneEngineTest, DecodesKeysIntoText) {
  const ToneCase& c = GetParam();
  auto audio = key_tones(c.keys, c.tone_ms, c.gap_ms, 700, c.amplitude);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, c.noise * 32767);
  for (auto& s : audio) s = static_cast<int16_t>(std::clamp(s + noise(random), -32768.0, 32767.0));
  auto recognizer = ai::make_tone_engine()->start("zh");
  std::string text;
  // Fed in pieces that do not line up with the engine's windows.
  for (size_t at = 0; at < audio.size(); at += 1000) {
    std::span<const int16_t> piece(audio.data() + at, std::min<size_t>(1000, audio.size() - at));
    for (const auto& s : recognizer->feed(piece)) {
      if (s.final) text += s.text;
    }
  }
  for (const auto& s : recognizer->finish()) text += s.text;
  EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToneEngineTest,
    ::testing::Values(ToneCase{"every_key", "0123456789*#", 100, 60, 0.3, 0.0, "0123456789*#"},
                      ToneCase{"repeated_key", "1100", 120, 80, 0.3, 0.0, "1100"},
                      ToneCase{"quiet_and_noisy", "2025", 120, 80, 0.05, 0.005, "2025"},
                      ToneCase{"noise_alone", "", 0, 0, 0.0, 0.05, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vemo::cloud::testing
