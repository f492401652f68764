// A seeded generator of malformed requests to every route. Every answer must be a client error with a
// Chinese message; the service must stay up. Set VEMO_FUZZ_SEED to replay a run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>

#include "harness.h"

namespace vemo::cloud::testing {
namespace {

bool has_cjk(const std::string& s) {
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0xe4 && c <= 0xe9 && (static_cast<unsigned char>(s[i + 1]) & 0xc0) == 0x80) return true;
  }
  return false;
}

std::string message_of(const Reply& r, bool xml) {
  if (!xml) {
    json d = r.data();
    return d.is_object() && d.contains("message") && d["message"].is_string() ? d["message"].get<std::string>() : "";
  }
  size_t a = r.body.find("<Message>"), b = r.body.find("</Message>");
  return a == std::string::npos || b == std::string::npos ? "" : r.body.substr(a + 9, b - a - 9);
}

class Generator {
 public:
  explicit Generator(uint64_t seed) : rng_(seed) {}
  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }

  std::string garbage_segment() {
    static const std::vector<std::string> pool = {
        "x", "00000000-0000-4000-8000-000000000000", "%FF%FE", "99999999999999999999999999", "%E5%90%88%E5%90%8C",
        "a%2Fb", "%2e%2e", "..%2F..%2Fsecret.key", "-1", "%00", "%C0%AF", std::string(300, 'z'), "me", "%20"};
    return pick(pool);
  }

  std::string malformed_json() {
    static const std::vector<std::string> pool = {
        "{", "{\"email\":", "[", "{\"a\":1,}", "nul", "{\"a\" 1}", "\"unterminated", "{}{}", "{\"a\":tru}",
        "{\"a\":\"\\ud800\"}", "{\"a\":01}", "\x01\x02\x03", "{\"a\":[1,2}", "123abc"};
    if (below(3) == 0) {
      std::string bytes(1 + below(64), '\0');
      for (auto& c : bytes) c = static_cast<char>(below(256));
      return "{" + bytes;
    }
    return pick(pool);
  }

  std::string invalid_utf8() {
    static const std::vector<std::string> pool = {"\xff", "\xc3\x28", "\xe2\x82", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                                  "\xc0\xaf"};
    return "{\"email\":\"a" + pick(pool) + "@example.cn\",\"name\":\"" + pick(pool) + "\"}";
  }

  std::string wrong_types() {
    static const std::vector<json> values = {1.5, 1e308, -0.5, json::array(), json::object(), json::array({1, "x"}),
                                             json{{"a", 1}}, true, false, json::parse("18446744073709551616"),
                                             json::parse("-99999999999999999999")};
    json body = json::object();
    for (const char* key : {"email", "password", "method", "purpose", "verificationId", "code", "token", "name", "firm",
                            "licenseNo", "phone", "title", "role", "version", "text", "idempotencyKey", "requestId"}) {
      body[key] = pick(values);
    }
    return body.dump();
  }

 private:
  std::mt19937_64 rng_;
};

TEST(Fuzz, MalformedRequestsGetChineseClientErrorsAndTheServiceStaysUp) {
  uint64_t seed = std::random_device{}();
  if (const char* fixed = std::getenv("VEMO_FUZZ_SEED")) seed = std::strtoull(fixed, nullptr, 10);
  std::cout << "fuzz seed: " << seed << " (replay with VEMO_FUZZ_SEED=" << seed << ")" << std::endl;
  RecordProperty("seed", std::to_string(seed));
  Generator gen(seed);

  // With a speech engine, so the intake-recording routes check their input instead of answering 503.
  Stand s({}, 3600, [](Options& o) { o.speech_engine = "tones"; });
  Account a = s.account("fuzz@example.cn");
  std::string team = s.team(a, "团队");
  const auto& api_routes = s.server().api_routes().routes();
  const auto& store_routes = s.server().store_routes().routes();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int sent = 0;
  while (sent < 3000 && std::chrono::steady_clock::now() < deadline) {
    bool store = gen.below(8) == 0;
    const Route& route = store ? gen.pick(store_routes) : gen.pick(api_routes);
    std::string path;
    for (const auto& part : route.parts) {
      path += "/";
      if (part.size() > 2 && part.front() == '{') {
        path += part == "{tenantId}" && gen.below(2) == 0 ? (gen.below(2) ? team : a.personal_tenant) : gen.garbage_segment();
      } else {
        path += part;
      }
    }
    if (gen.below(4) == 0) path += gen.pick(std::vector<std::string>{"?current=0", "?pageSize=1e400", "?current=%FF",
                                                                     "?afterSeq=-1", "?expires=x&signature=%00"});
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string content_type = "application/json";
    std::string fault;
    if (store) {
      fault = "store";
      if (route.method == "POST") {
        body = gen.below(2) ? gen.malformed_json()
                            : "--b\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\n" + gen.garbage_segment() +
                                  "\r\n--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a\"\r\n\r\nxx\r\n--b--\r\n";
        content_type = gen.below(2) ? "multipart/form-data; boundary=b" : "text/plain";
      }
    } else {
      std::vector<std::string> faults = {"malformed", "utf8"};
      if (route.access != Access::open) faults.insert(faults.end(), {"no-token", "bad-token"});
      if (route.method == "POST" || route.method == "PUT" || route.method == "PATCH") faults.push_back("types");
      if (gen.below(50) == 0) faults = {"oversized"};
      fault = gen.pick(faults);
      bool token = fault != "no-token" && route.access != Access::open;
      if (fault == "bad-token") headers.emplace_back("Authorization", gen.below(2) ? "Bearer " + a.token + "x" : "Basic " + a.token);
      else if (token) headers.emplace_back("Authorization", "Bearer " + a.token);
      if (fault == "malformed") body = gen.malformed_json();
      else if (fault == "utf8") body = gen.invalid_utf8();
      else if (fault == "types") body = gen.wrong_types();
      else if (fault == "oversized") body = "{\"text\":\"" + std::string(1024 * 1024, 'x') + "\"}";
      else if (gen.below(2)) body = gen.wrong_types();
    }
    Reply r;
    try {
      r = s.client().send(route.method, (store ? s.server().store_url() : s.server().api_url()) + path,
                          body, headers, content_type);
    } catch (const std::exception&) {
      // The client itself refused to send (an URL it cannot parse); that is not the service's answer.
      continue;
    }
    // A route that takes no body (marking read, say) may answer wrong types in keys it never reads.
    if (fault == "types" && s.client().send(route.method, s.server().api_url() + path, "{}", headers).status < 400) {
      continue;
    }
    ++sent;
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + route.method + " " + path + " (" + fault + ")");
    ASSERT_GE(r.status, 400) << r.body;
    ASSERT_LT(r.status, 500) << r.body;
    ASSERT_TRUE(has_cjk(message_of(r, store))) << r.body;
  }
  std::cout << "fuzz requests: " << sent << std::endl;
  EXPECT_GT(sent, 100);
  Reply me = s.iam("GET", "/users/me", nullptr, a.token);
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(me.data()["email"], "fuzz@example.cn");
}

}  // namespace
}  // namespace vemo::cloud::testing
