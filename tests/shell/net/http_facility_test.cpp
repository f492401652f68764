// The lent HTTP client against loopback servers: requests, streamed bodies, redirects, cancellation.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lib/text/base64.h"
#include "shell/net/http_facility.h"
#include "shell/net_test_support.h"

namespace vemo::shell {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;
using nlohmann::json;

std::string header(SoupServerMessage* message, const char* name) {
  const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(message), name);
  return value ? value : "-";
}

std::string request_body(SoupServerMessage* message) {
  SoupMessageBody* body = soup_server_message_get_request_body(message);
  GBytes* bytes = soup_message_body_flatten(body);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string out(data ? data : "", size);
  g_bytes_unref(bytes);
  return out;
}

std::string base64(const std::string& bytes) {
  return encode_base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string unbase64(const std::string& text) {
  auto bytes = decode_base64_strict(text);
  EXPECT_TRUE(bytes.ok()) << text;
  return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string header_of(const nlohmann::ordered_json& head, const std::string& name) {
  for (const auto& pair : head["headers"]) {
    if (g_ascii_strcasecmp(pair[0].get<std::string>().c_str(), name.c_str()) == 0) return pair[1];
  }
  return "-";
}

// Writes a chunked body piece by piece: the first at once, the next ones `gap` apart; `pieces` 0 never
// ends. `written` counts the pieces handed to the server so far.
struct SlowBody {
  SoupServerMessage* message;  // cleared when the server frees it (a weak pointer)
  int pieces;
  int written = 0;
  bool aborted = false;
  ~SlowBody() {
    if (message) g_object_remove_weak_pointer(G_OBJECT(message), reinterpret_cast<gpointer*>(&message));
  }
};

void start_slow_body(SoupServerMessage* message, const std::shared_ptr<SlowBody>& state, std::chrono::milliseconds gap) {
  g_object_add_weak_pointer(G_OBJECT(message), reinterpret_cast<gpointer*>(&state->message));
  soup_server_message_set_status(message, 200, nullptr);
  soup_message_headers_set_encoding(soup_server_message_get_response_headers(message), SOUP_ENCODING_CHUNKED);
  soup_message_headers_set_content_type(soup_server_message_get_response_headers(message), "text/event-stream", nullptr);
  g_signal_connect_data(
      message, "disconnected", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
        (*static_cast<std::shared_ptr<SlowBody>*>(data))->aborted = true;
      }),
      new std::shared_ptr<SlowBody>(state),
      [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<SlowBody>*>(data); }, GConnectFlags{});
  const auto write_piece = [](gpointer data) -> gboolean {
    auto* state = static_cast<std::shared_ptr<SlowBody>*>(data);
    SlowBody& body = **state;
    if (body.aborted || !body.message) return G_SOURCE_REMOVE;
    ++body.written;
    const std::string piece = "data: " + std::to_string(body.written) + "\n\n";
    SoupMessageBody* out = soup_server_message_get_response_body(body.message);
    soup_message_body_append(out, SOUP_MEMORY_COPY, piece.data(), piece.size());
    const bool last = body.pieces != 0 && body.written == body.pieces;
    if (last) soup_message_body_complete(out);
    soup_server_message_unpause(body.message);
    return last ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  };
  auto* keep = new std::shared_ptr<SlowBody>(state);
  write_piece(keep);
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(gap.count()), write_piece, keep,
                     [](gpointer data) { delete static_cast<std::shared_ptr<SlowBody>*>(data); });
}

class HttpFacilityTest : public testing::Test {
 protected:
  void SetUp() override {
    api_ = std::make_unique<LoopbackServer>();
    store_ = std::make_unique<LoopbackServer>();
    http_ = make_http_facility(context_for(api_->origin(), store_->origin()));
    ASSERT_NE(http_, nullptr);
  }

  std::uint64_t fetch(const std::string& method, const std::string& url, json headers = json::array(),
                      json body = nullptr) {
    const Reply reply =
        call(*http_, "fetch", {{"method", method}, {"url", url}, {"headers", std::move(headers)}, {"bodyBase64", body}});
    EXPECT_TRUE(reply.ok) << reply.error;
    return reply.ok ? reply.value.get<std::uint64_t>() : 0;
  }

  Reply send(std::uint64_t rid) { return call(*http_, "send", {{"rid", rid}}); }

  // Reads the body to its end; `chunks` counts the non-final answers.
  std::string read_all(std::uint64_t rid, int* chunks = nullptr) {
    std::string body;
    for (int i = 0; i < 100000; ++i) {
      const Reply reply = call(*http_, "read_body", {{"rid", rid}});
      if (!reply.ok) {
        ADD_FAILURE() << reply.error;
        break;
      }
      if (reply.value["done"].get<bool>()) {
        EXPECT_EQ(reply.value["chunkBase64"], "");
        break;
      }
      body += unbase64(reply.value["chunkBase64"].get<std::string>());
      if (chunks) ++*chunks;
    }
    return body;
  }

  std::unique_ptr<LoopbackServer> api_;
  std::unique_ptr<LoopbackServer> store_;
  std::unique_ptr<LentFacility> http_;
};

TEST_F(HttpFacilityTest, GetWithHeadersStatusAndBody) {
  api_->on("/hello", [](SoupServerMessage* message, const std::string&) {
    SoupMessageHeaders* out = soup_server_message_get_response_headers(message);
    soup_message_headers_append(out, "X-Seen", header(message, "X-Echo").c_str());
    soup_message_headers_append(out, "X-Host", header(message, "Host").c_str());
    soup_message_headers_append(out, "X-Cookie", header(message, "Cookie").c_str());
    respond(message, 201, "你好");
  });
  const std::string url = api_->url("/hello?q=1");
  const auto rid = fetch("GET", url + "#part",
                         json::array({json::array({"X-Echo", "abc"}), json::array({"Host", "evil.test"}),
                                      json::array({"Cookie", "forged=1"})}));
  const Reply head = send(rid);
  ASSERT_TRUE(head.ok) << head.error;
  EXPECT_EQ(head.value["status"], 201);
  EXPECT_EQ(head.value["statusText"], "Created");
  EXPECT_EQ(head.value["url"], url);
  EXPECT_EQ(header_of(head.value, "X-Seen"), "abc");
  EXPECT_EQ(header_of(head.value, "X-Host"), "127.0.0.1:" + std::to_string(api_->port()));
  EXPECT_EQ(header_of(head.value, "X-Cookie"), "-");
  EXPECT_EQ(header_of(head.value, "Content-Type"), "text/plain");
  EXPECT_EQ(read_all(rid), "你好");
  // Read to the end: the request is released.
  EXPECT_EQ(call(*http_, "read_body", {{"rid", rid}}).error, "请求不存在或已结束");
  EXPECT_EQ(send(rid).error, "请求不存在或已结束");
}

TEST_F(HttpFacilityTest, HeaderBytesArriveOneCharacterPerByte) {
  api_->on("/bytes", [](SoupServerMessage* message, const std::string&) {
    SoupMessageHeaders* out = soup_server_message_get_response_headers(message);
    soup_message_headers_append(out, "X-Utf8", "\xE4\xBD\xA0");
    soup_server_message_set_status(message, 200, "Gr\xFC\xDF");
    soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_STATIC, "", 0);
  });
  const Reply head = send(fetch("GET", api_->url("/bytes")));
  ASSERT_TRUE(head.ok) << head.error;
  EXPECT_EQ(header_of(head.value, "X-Utf8"), "\u00E4\u00BD\u00A0");
  EXPECT_EQ(head.value["statusText"], "Gr\u00FC\u00DF");
}

TEST_F(HttpFacilityTest, StreamedBodyArrivesChunkByChunkBeforeItEnds) {
  std::shared_ptr<SlowBody> state;
  api_->on("/events", [&](SoupServerMessage* message, const std::string&) {
    state = std::make_shared<SlowBody>(SlowBody{message, 4});
    start_slow_body(message, state, 150ms);
  });
  const auto rid = fetch("GET", api_->url("/events"), json::array({json::array({"Accept", "text/event-stream"})}));
  const Reply head = send(rid);
  ASSERT_TRUE(head.ok) << head.error;
  EXPECT_EQ(head.value["status"], 200);

  std::string body;
  std::vector<int> written_when_read;
  for (;;) {
    const Reply reply = call(*http_, "read_body", {{"rid", rid}});
    ASSERT_TRUE(reply.ok) << reply.error;
    if (reply.value["done"].get<bool>()) break;
    body += unbase64(reply.value["chunkBase64"].get<std::string>());
    written_when_read.push_back(state->written);
  }
  EXPECT_EQ(body, "data: 1\n\ndata: 2\n\ndata: 3\n\ndata: 4\n\n");
  ASSERT_GE(written_when_read.size(), 2u);
  // The first piece reached the page while the server had not yet produced the last one.
  EXPECT_LT(written_when_read.front(), 4);
}

TEST_F(HttpFacilityTest, OpenEventStreamsDoNotHoldBackOtherRequests) {
  std::vector<std::shared_ptr<SlowBody>> streams;
  api_->on("/events", [&](SoupServerMessage* message, const std::string&) {
    streams.push_back(std::make_shared<SlowBody>(SlowBody{message, 0}));
    start_slow_body(message, streams.back(), 200ms);
  });
  api_->on("/ping", [](SoupServerMessage* message, const std::string&) { respond(message, 200, "pong"); });
  std::vector<PendingReply> heads;
  for (int i = 0; i < 6; ++i) heads.push_back(start(*http_, "send", {{"rid", fetch("GET", api_->url("/events"))}}));
  ASSERT_TRUE(run_until([&] {
    return std::all_of(heads.begin(), heads.end(), [](const PendingReply& head) { return head.arrived(); });
  })) << "event streams waited for a free connection";
  for (const PendingReply& head : heads) EXPECT_EQ(head.get().value["status"], 200);
  const auto ping = fetch("POST", api_->url("/ping"), json::array(), base64("x"));
  ASSERT_TRUE(send(ping).ok);
  EXPECT_EQ(read_all(ping), "pong");
}

TEST_F(HttpFacilityTest, NoContentHasAnEmptyBody) {
  api_->on("/none", [](SoupServerMessage* message, const std::string&) { respond(message, 204, ""); });
  const auto rid = fetch("DELETE", api_->url("/none"));
  const Reply head = send(rid);
  ASSERT_TRUE(head.ok) << head.error;
  EXPECT_EQ(head.value["status"], 204);
  const Reply end = call(*http_, "read_body", {{"rid", rid}});
  ASSERT_TRUE(end.ok) << end.error;
  EXPECT_EQ(end.value, (nlohmann::ordered_json{{"chunkBase64", ""}, {"done", true}}));
}

TEST_F(HttpFacilityTest, PostBodyArrivesByteExact) {
  store_->on("/upload", [](SoupServerMessage* message, const std::string&) {
    const std::string body = request_body(message);
    gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(body.data()), body.size());
    respond(message, 200, std::string(digest) + " " + std::to_string(body.size()) + " " + header(message, "Content-Type"));
    g_free(digest);
  });
  std::string payload(3 * 1024 * 1024 + 7, '\0');
  GRand* random = g_rand_new_with_seed(7);
  for (char& c : payload) c = static_cast<char>(g_rand_int_range(random, 0, 256));
  g_rand_free(random);
  gchar* expected = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(payload.data()), payload.size());

  const auto rid = fetch("POST", store_->url("/upload"),
                         json::array({json::array({"Content-Type", "multipart/form-data; boundary=x"})}), base64(payload));
  const Reply head = send(rid);
  ASSERT_TRUE(head.ok) << head.error;
  EXPECT_EQ(head.value["status"], 200);
  EXPECT_EQ(read_all(rid), std::string(expected) + " 3145735 multipart/form-data; boundary=x");
  g_free(expected);
}

TEST_F(HttpFacilityTest, RedirectInsideTheScopeIsFollowed) {
  api_->on("/start", [](SoupServerMessage* message, const std::string&) {
    soup_server_message_set_redirect(message, 302, "/final?x=1");
  });
  api_->on("/final", [](SoupServerMessage* message, const std::string&) { respond(message, 200, "arrived"); });
  const auto rid = fetch("GET", api_->url("/start"));
  const Reply head = send(rid);
  ASSERT_TRUE(head.ok) << head.error;
  EXPECT_EQ(head.value["status"], 200);
  EXPECT_EQ(head.value["url"], api_->url("/final?x=1"));
  EXPECT_EQ(read_all(rid), "arrived");
}

TEST_F(HttpFacilityTest, RedirectToTheOtherOriginDropsAuthorization) {
  const std::string target = store_->url("/who");
  api_->on("/to-store", [&](SoupServerMessage* message, const std::string&) {
    EXPECT_EQ(header(message, "Authorization"), "Bearer secret");
    soup_server_message_set_redirect(message, 307, target.c_str());
  });
  store_->on("/who", [](SoupServerMessage* message, const std::string&) {
    respond(message, 200, header(message, "Authorization") + " " + header(message, "X-Other"));
  });
  const auto rid = fetch("GET", api_->url("/to-store"),
                         json::array({json::array({"Authorization", "Bearer secret"}), json::array({"X-Other", "kept"})}));
  ASSERT_TRUE(send(rid).ok);
  EXPECT_EQ(read_all(rid), "- kept");
}

TEST_F(HttpFacilityTest, RedirectOutOfScopeIsRefusedWithoutConnecting) {
  LoopbackServer outsider;
  outsider.on("/", [](SoupServerMessage* message, const std::string&) { respond(message, 200, "outside"); });
  const std::string away = outsider.url("/steal");
  api_->on("/away", [&](SoupServerMessage* message, const std::string&) {
    soup_server_message_set_redirect(message, 302, away.c_str());
  });
  const auto rid = fetch("GET", api_->url("/away"));
  EXPECT_EQ(send(rid).error, "不允许访问该地址：" + away);
  run_for(100ms);
  EXPECT_EQ(outsider.requests(), 0);
  EXPECT_EQ(call(*http_, "read_body", {{"rid", rid}}).error, "请求不存在或已结束");
}

TEST_F(HttpFacilityTest, TwentyRedirectsAreFollowedAndTheTwentyFirstFails) {
  api_->on("/hop", [](SoupServerMessage* message, const std::string& path) {
    const int left = std::stoi(path.substr(5));
    if (left == 0) return respond(message, 200, "end");
    soup_server_message_set_redirect(message, 302, ("/hop/" + std::to_string(left - 1)).c_str());
  });
  const auto twenty = fetch("GET", api_->url("/hop/20"));
  const Reply head = send(twenty);
  ASSERT_TRUE(head.ok) << head.error;
  EXPECT_EQ(head.value["url"], api_->url("/hop/0"));
  EXPECT_EQ(read_all(twenty), "end");

  const int before = api_->requests();
  const auto twenty_one = fetch("GET", api_->url("/hop/21"));
  EXPECT_EQ(send(twenty_one).error, "重定向次数过多（fetch failed）");
  EXPECT_EQ(api_->requests() - before, 21);
}

struct MethodCase {
  const char* name;
  unsigned status;
  const char* seen;  // method, body and content type at the target
};
void PrintTo(const MethodCase& c, std::ostream* os) { *os << c.name; }

class RedirectedPost : public HttpFacilityTest, public testing::WithParamInterface<MethodCase> {};

TEST_P(RedirectedPost, MethodAndBodyAtTheTarget) {
  const unsigned status = GetParam().status;
  api_->on("/form", [status](SoupServerMessage* message, const std::string&) {
    soup_server_message_set_redirect(message, status, "/target");
  });
  api_->on("/target", [](SoupServerMessage* message, const std::string&) {
    respond(message, 200,
            std::string(soup_server_message_get_method(message)) + " [" + request_body(message) + "] " +
                header(message, "Content-Type"));
  });
  const auto rid = fetch("POST", api_->url("/form"), json::array({json::array({"Content-Type", "text/plain"})}), base64("abc"));
  const Reply head = send(rid);
  ASSERT_TRUE(head.ok) << head.error;
  EXPECT_EQ(read_all(rid), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Table, RedirectedPost,
                         testing::Values(MethodCase{"see_other", 303, "GET [] -"},
                                         MethodCase{"moved", 301, "GET [] -"},
                                         MethodCase{"found", 302, "GET [] -"},
                                         MethodCase{"temporary", 307, "POST [abc] text/plain"},
                                         MethodCase{"permanent", 308, "POST [abc] text/plain"}));

// The answer's head and its first event, then silence: only the client can end this connection.
constexpr char kFirstEventThenSilence[] =
    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n"
    "9\r\ndata: 1\n\n\r\n";

class CancelledBody : public HttpFacilityTest, public testing::WithParamInterface<const char*> {};

TEST_P(CancelledBody, ClosesTheConnectionAtTheServer) {
  RawServer server(kFirstEventThenSilence);
  http_ = make_http_facility(context_for(server.origin(), store_->origin()));
  const auto rid = fetch("GET", server.origin() + "/events");
  ASSERT_TRUE(send(rid).ok);
  const Reply first = call(*http_, "read_body", {{"rid", rid}});
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(unbase64(first.value["chunkBase64"]), "data: 1\n\n");

  // A read still waiting is answered as cancelled; the cancel itself answers null.
  PendingReply waiting = start(*http_, "read_body", {{"rid", rid}});
  run_for(50ms);
  EXPECT_FALSE(waiting.arrived());
  EXPECT_FALSE(server.closed());
  const Reply cancelled = call(*http_, GetParam(), {{"rid", rid}});
  ASSERT_TRUE(cancelled.ok) << cancelled.error;
  EXPECT_TRUE(cancelled.value.is_null());
  ASSERT_TRUE(waiting.arrived());
  EXPECT_EQ(waiting.get().error, "请求已取消");

  EXPECT_TRUE(run_until([&] { return server.closed(); })) << "the connection stayed open";
  EXPECT_EQ(call(*http_, "read_body", {{"rid", rid}}).error, "请求不存在或已结束");
  EXPECT_TRUE(call(*http_, GetParam(), {{"rid", rid}}).ok);
}

INSTANTIATE_TEST_SUITE_P(Operations, CancelledBody, testing::Values("cancel", "cancel_body"));

TEST_F(HttpFacilityTest, CancelWhileSendingClosesTheConnection) {
  RawServer server("");  // never answers
  http_ = make_http_facility(context_for(server.origin(), store_->origin()));
  const auto rid = fetch("GET", server.origin() + "/hang");
  PendingReply sending = start(*http_, "send", {{"rid", rid}});
  ASSERT_TRUE(run_until([&] { return server.connected(); }));
  run_for(50ms);
  EXPECT_FALSE(sending.arrived());
  EXPECT_TRUE(call(*http_, "cancel", {{"rid", rid}}).ok);
  ASSERT_TRUE(sending.arrived());
  EXPECT_EQ(sending.get().error, "请求已取消");
  EXPECT_TRUE(run_until([&] { return server.closed(); })) << "the connection stayed open";
}

TEST_F(HttpFacilityTest, PageUnloadCancelsEverything) {
  api_->on("/hang", [](SoupServerMessage* message, const std::string&) { soup_server_message_pause(message); });
  const auto sent = fetch("GET", api_->url("/hang"));
  const auto unsent = fetch("GET", api_->url("/hang"));
  PendingReply sending = start(*http_, "send", {{"rid", sent}});
  http_->page_unloaded();
  ASSERT_TRUE(sending.arrived());
  EXPECT_EQ(sending.get().error, "请求已取消");
  EXPECT_EQ(send(unsent).error, "请求不存在或已结束");
}

TEST_F(HttpFacilityTest, RefusedConnectionIsAFetchFailure) {
  const std::string origin = "http://127.0.0.1:" + std::to_string(closed_port());
  http_ = make_http_facility(context_for(origin, store_->origin()));
  const auto rid = fetch("GET", origin + "/api");
  const Reply reply = send(rid);
  ASSERT_FALSE(reply.ok);
  EXPECT_TRUE(reply.error.starts_with("网络连接失败（fetch failed）：")) << reply.error;
  EXPECT_GT(reply.error.size(), std::string("网络连接失败（fetch failed）：").size());
}

TEST_F(HttpFacilityTest, OutOfScopeFetchMakesNoConnection) {
  LoopbackServer outsider;
  const Reply reply = call(*http_, "fetch",
                           {{"method", "GET"}, {"url", outsider.url("/x")}, {"headers", json::array()}, {"bodyBase64", nullptr}});
  EXPECT_EQ(reply.error, "不允许访问该地址：" + outsider.url("/x"));
  run_for(100ms);
  EXPECT_EQ(outsider.requests(), 0);
}

TEST_F(HttpFacilityTest, CookiesAreKeptBetweenRequests) {
  api_->on("/login", [](SoupServerMessage* message, const std::string&) {
    soup_message_headers_append(soup_server_message_get_response_headers(message), "Set-Cookie", "sid=42; Path=/");
    respond(message, 200, "ok");
  });
  api_->on("/me", [](SoupServerMessage* message, const std::string&) { respond(message, 200, header(message, "Cookie")); });
  const auto login = fetch("POST", api_->url("/login"), json::array(), "");
  ASSERT_TRUE(send(login).ok);
  read_all(login);
  const auto me = fetch("GET", api_->url("/me"));
  ASSERT_TRUE(send(me).ok);
  EXPECT_EQ(read_all(me), "sid=42");
}

std::string gzip(const std::string& text) {
  GZlibCompressor* compressor = g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, -1);
  GOutputStream* memory = g_memory_output_stream_new_resizable();
  GOutputStream* out = g_converter_output_stream_new(memory, G_CONVERTER(compressor));
  EXPECT_TRUE(g_output_stream_write_all(out, text.data(), text.size(), nullptr, nullptr, nullptr));
  EXPECT_TRUE(g_output_stream_close(out, nullptr, nullptr));
  const auto* data = static_cast<const char*>(g_memory_output_stream_get_data(G_MEMORY_OUTPUT_STREAM(memory)));
  std::string packed(data, g_memory_output_stream_get_data_size(G_MEMORY_OUTPUT_STREAM(memory)));
  g_object_unref(out);
  g_object_unref(memory);
  g_object_unref(compressor);
  return packed;
}

TEST_F(HttpFacilityTest, CompressedBodyIsDecodedAsABrowserWould) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "第" + std::to_string(i) + "段：压缩的正文。\n";
  std::string offered;
  api_->on("/packed", [&](SoupServerMessage* message, const std::string&) {
    offered = header(message, "Accept-Encoding");
    soup_message_headers_append(soup_server_message_get_response_headers(message), "Content-Encoding", "gzip");
    respond(message, 200, gzip(text));
  });
  const auto rid = fetch("GET", api_->url("/packed"), json::array({json::array({"Accept-Encoding", "identity"})}));
  ASSERT_TRUE(send(rid).ok);
  EXPECT_EQ(read_all(rid), text);
  EXPECT_NE(offered.find("gzip"), std::string::npos) << offered;
}

TEST_F(HttpFacilityTest, UnknownRequests) {
  EXPECT_EQ(send(99).error, "请求不存在或已结束");
  EXPECT_EQ(call(*http_, "read_body", {{"rid", 99}}).error, "请求不存在或已结束");
  EXPECT_TRUE(call(*http_, "cancel", {{"rid", 99}}).value.is_null());
  EXPECT_TRUE(call(*http_, "cancel_body", {{"rid", 99}}).ok);
  EXPECT_EQ(send(0).error, "命令 http.send 的参数 rid 无效：类型无效：整数 0，应为正整数");
  EXPECT_EQ(call(*http_, "read_body", json::object()).error, "命令 http.read_body 的参数 rid 无效：缺少参数 `rid`");
  EXPECT_EQ(call(*http_, "read_all", {{"rid", 1}}).error, "操作不被允许：http.read_all");
}

}  // namespace
}  // namespace vemo::shell
