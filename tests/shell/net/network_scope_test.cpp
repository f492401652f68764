// Which URLs the lent HTTP client and the speech socket may reach.

#include <gtest/gtest.h>

#include "shell/assets/app_config.h"
#include "shell/net/network_scope.h"

namespace vemo::shell {
namespace {

Origin origin(const char* text) { return *parse_origin(text); }

struct ScopeCase {
  const char* name;
  const char* url;
  bool allowed;
};
void PrintTo(const ScopeCase& c, std::ostream* os) { *os << c.name; }

class HttpScope : public testing::TestWithParam<ScopeCase> {};

TEST_P(HttpScope, AllowsExactlyTheTwoOrigins) {
  const Origin api = origin("https://api.vemo.test");
  const Origin store = origin("http://127.0.0.1:18081");
  const auto uri = parse_network_url(GetParam().url);
  EXPECT_EQ(http_scope_allows(uri.get(), api, store), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HttpScope,
    testing::Values(ScopeCase{"api_root", "https://api.vemo.test/", true},
                    ScopeCase{"api_no_path", "https://api.vemo.test", true},
                    ScopeCase{"api_path_query_fragment", "https://api.vemo.test/api/iam/me?x=1#top", true},
                    ScopeCase{"api_explicit_default_port", "https://api.vemo.test:443/api", true},
                    ScopeCase{"api_host_other_case", "https://API.Vemo.TEST/api", true},
                    ScopeCase{"api_scheme_other_case", "HTTPS://api.vemo.test/api", true},
                    ScopeCase{"api_other_port", "https://api.vemo.test:8443/api", false},
                    ScopeCase{"api_over_http", "http://api.vemo.test/api", false},
                    ScopeCase{"api_http_port_443", "http://api.vemo.test:443/api", false},
                    ScopeCase{"api_as_user_part", "https://api.vemo.test@evil.test/", false},
                    ScopeCase{"user_part_on_api", "https://user@api.vemo.test/", false},
                    ScopeCase{"empty_user_part_on_api", "https://@api.vemo.test/", false},
                    ScopeCase{"password_on_api", "https://u:p@api.vemo.test/", false},
                    ScopeCase{"suffix_host", "https://api.vemo.test.evil.test/", false},
                    ScopeCase{"prefix_host", "https://evilapi.vemo.test/", false},
                    ScopeCase{"trailing_dot_host", "https://api.vemo.test./", false},
                    ScopeCase{"store_exact", "http://127.0.0.1:18081/desktop/latest.json", true},
                    ScopeCase{"store_other_port", "http://127.0.0.1:18080/", false},
                    ScopeCase{"store_default_port", "http://127.0.0.1/", false},
                    ScopeCase{"store_over_https", "https://127.0.0.1:18081/", false},
                    ScopeCase{"store_host_as_number", "http://2130706433:18081/", false},
                    ScopeCase{"websocket_scheme", "wss://api.vemo.test/api", false},
                    ScopeCase{"file_url", "file:///etc/passwd", false},
                    ScopeCase{"relative", "/api/iam/me", false},
                    ScopeCase{"garbage", "not a url", false},
                    ScopeCase{"empty", "", false},
                    ScopeCase{"host_missing", "https:///api", false}));

TEST(HttpScope, TextWithNulIsRefused) {
  const Origin api = origin("https://api.vemo.test");
  const std::string text("https://api.vemo.test/\0@evil.test/", 34);
  EXPECT_FALSE(http_scope_allows(parse_network_url(text).get(), api, api));
}

TEST(HttpScope, BracketedIpv6Origin) {
  const Origin api = origin("http://[::1]:18080");
  EXPECT_TRUE(http_scope_allows(parse_network_url("http://[::1]:18080/api").get(), api, api));
  EXPECT_FALSE(http_scope_allows(parse_network_url("http://[::2]:18080/api").get(), api, api));
}

class SpeechScope : public testing::TestWithParam<ScopeCase> {};

TEST_P(SpeechScope, AllowsOnlyTheApiSpeechStream) {
  const auto uri = parse_network_url(GetParam().url);
  EXPECT_EQ(speech_socket_allows(uri.get(), origin("https://api.vemo.test")), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeechScope,
    testing::Values(ScopeCase{"exact", "wss://api.vemo.test/api/ai/speech/stream", true},
                    ScopeCase{"explicit_default_port", "wss://api.vemo.test:443/api/ai/speech/stream", true},
                    ScopeCase{"host_other_case", "wss://API.vemo.test/api/ai/speech/stream", true},
                    ScopeCase{"plain_ws_for_https_api", "ws://api.vemo.test/api/ai/speech/stream", false},
                    ScopeCase{"https_scheme", "https://api.vemo.test/api/ai/speech/stream", false},
                    ScopeCase{"other_port", "wss://api.vemo.test:8443/api/ai/speech/stream", false},
                    ScopeCase{"user_part", "wss://api.vemo.test@evil.test/api/ai/speech/stream", false},
                    ScopeCase{"suffix_host", "wss://api.vemo.test.evil.test/api/ai/speech/stream", false},
                    ScopeCase{"other_path", "wss://api.vemo.test/api/ai/other", false},
                    ScopeCase{"path_with_trailing_slash", "wss://api.vemo.test/api/ai/speech/stream/", false},
                    // An escaped unreserved letter is normalised: the path requested is the stream's.
                    ScopeCase{"path_escaped_letter", "wss://api.vemo.test/api/ai/speech/%73tream", true},
                    ScopeCase{"path_escaped_slash", "wss://api.vemo.test/api/ai/speech%2Fstream", false},
                    ScopeCase{"query", "wss://api.vemo.test/api/ai/speech/stream?x=1", false},
                    ScopeCase{"empty_query", "wss://api.vemo.test/api/ai/speech/stream?", false},
                    ScopeCase{"fragment", "wss://api.vemo.test/api/ai/speech/stream#x", false},
                    ScopeCase{"garbage", "speech", false}));

TEST(SpeechScope, PlainWsForAnHttpApi) {
  const Origin api = origin("http://127.0.0.1:18080");
  EXPECT_TRUE(speech_socket_allows(parse_network_url("ws://127.0.0.1:18080/api/ai/speech/stream").get(), api));
  EXPECT_FALSE(speech_socket_allows(parse_network_url("wss://127.0.0.1:18080/api/ai/speech/stream").get(), api));
  EXPECT_FALSE(speech_socket_allows(parse_network_url("ws://127.0.0.1/api/ai/speech/stream").get(), api));
}

}  // namespace
}  // namespace vemo::shell
