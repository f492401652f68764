// The speech socket lent to the page, against a loopback WebSocket server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/text/base64.h"
#include "shell/net/ws_facility.h"
#include "shell/net_test_support.h"

namespace vemo::shell {
namespace {

using namespace std::chrono_literals;
using namespace testing_support;
using nlohmann::json;

constexpr char kStream[] = "/api/ai/speech/stream";

// Echoes every message; "close-4000" closes with 4000, "drop" cuts the connection without a close,
// "big" answers 2 MiB of binary. Greets each new connection with "hello" at once.
class SpeechServer {
 public:
  SpeechServer() {
    soup_server_add_websocket_handler(
        server_.server(), kStream, nullptr, nullptr,
        [](SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* connection, gpointer data) {
          auto* self = static_cast<SpeechServer*>(data);
          g_object_ref(connection);
          self->connections_.push_back(connection);
          soup_websocket_connection_set_max_incoming_payload_size(connection, 0);
          g_signal_connect(connection, "message", G_CALLBACK(&SpeechServer::on_message), nullptr);
          g_signal_connect(connection, "closed", G_CALLBACK(+[](SoupWebsocketConnection* closed, gpointer data) {
                             static_cast<SpeechServer*>(data)->close_codes_.push_back(
                                 soup_websocket_connection_get_close_code(closed));
                           }),
                           self);
          soup_websocket_connection_send_text(connection, "hello");
        },
        this, nullptr);
  }
  ~SpeechServer() {
    for (SoupWebsocketConnection* connection : connections_) {
      g_signal_handlers_disconnect_by_data(connection, this);
      g_object_unref(connection);
    }
  }

  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server_.port()) + kStream; }
  std::string origin() const { return server_.origin(); }
  int requests() const { return server_.requests(); }
  // Close codes the server saw, one per closed connection.
  const std::vector<gushort>& close_codes() const { return close_codes_; }

 private:
  static void on_message(SoupWebsocketConnection* connection, gint type, GBytes* message, gpointer) {
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(message, &size));
    const std::string text(data ? data : "", size);
    if (type == SOUP_WEBSOCKET_DATA_TEXT && text == "close-4000") {
      soup_websocket_connection_close(connection, 4000, "bye");
    } else if (type == SOUP_WEBSOCKET_DATA_TEXT && text == "drop") {
      g_io_stream_close(soup_websocket_connection_get_io_stream(connection), nullptr, nullptr);
    } else if (type == SOUP_WEBSOCKET_DATA_TEXT && text == "big") {
      GBytes* big = g_bytes_new_take(g_malloc0(2 * 1024 * 1024), 2 * 1024 * 1024);
      soup_websocket_connection_send_binary(connection, g_bytes_get_data(big, nullptr), g_bytes_get_size(big));
      g_bytes_unref(big);
    } else {
      soup_websocket_connection_send_message(connection, static_cast<SoupWebsocketDataType>(type), message);
    }
  }

  LoopbackServer server_;
  std::vector<SoupWebsocketConnection*> connections_;
  std::vector<gushort> close_codes_;
};

struct Push {
  std::string channel;
  json payload;
};

class WsFacilityTest : public testing::Test {
 protected:
  void SetUp() override {
    ws_ = make_ws_facility(context_for(speech_.origin(), speech_.origin()),
                           [this](const std::string& channel, const json& payload) { pushes_.push_back({channel, payload}); });
    ASSERT_NE(ws_, nullptr);
  }

  std::uint64_t connect() {
    PendingReply reply = start(*ws_, "connect", {{"url", speech_.url()}});
    // Nothing may be pushed for the socket before its id is answered.
    const bool answered = run_until([&] { return reply.arrived() || !pushes_.empty(); });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(reply.arrived()) << "a push came before the connect reply";
    if (!reply.arrived() || !reply.get().ok) {
      ADD_FAILURE() << (reply.arrived() ? reply.get().error : "no reply");
      return 0;
    }
    const auto id = reply.get().value.get<std::uint64_t>();
    channel_ = "ws:" + std::to_string(id);
    EXPECT_TRUE(next_push().payload == (json{{"kind", "text"}, {"data", "hello"}}));
    return id;
  }

  Push next_push() {
    EXPECT_TRUE(run_until([&] { return taken_ < pushes_.size(); })) << "no push";
    if (taken_ >= pushes_.size()) return {};
    Push push = pushes_[taken_++];
    EXPECT_EQ(push.channel, channel_);
    return push;
  }

  Reply send(std::uint64_t id, const std::string& kind, const std::string& data) {
    return call(*ws_, "send", {{"id", id}, {"kind", kind}, {"data", data}});
  }

  SpeechServer speech_;
  std::unique_ptr<LentFacility> ws_;
  std::vector<Push> pushes_;
  std::size_t taken_ = 0;
  std::string channel_;
};

TEST_F(WsFacilityTest, TextAndBinaryFramesAreEchoedByteExact) {
  const auto id = connect();
  ASSERT_NE(id, 0u);
  const std::string start = R"({"type":"start","authorization":"Bearer t","purpose":"chat","language":"zh","note":"语音"})";
  ASSERT_TRUE(send(id, "text", start).ok);
  EXPECT_EQ(next_push().payload, (json{{"kind", "text"}, {"data", start}}));

  std::vector<std::uint8_t> frame(3200);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>((i * 37 + 11) % 256);
  const std::string encoded = encode_base64(frame);
  ASSERT_TRUE(send(id, "binary", encoded).ok);
  EXPECT_EQ(next_push().payload, (json{{"kind", "binary"}, {"data", encoded}}));
}

TEST_F(WsFacilityTest, MessagesAboveOneMebibyteArrive) {
  const auto id = connect();
  ASSERT_TRUE(send(id, "text", "big").ok);
  const Push push = next_push();
  ASSERT_EQ(push.payload["kind"], "binary");
  const auto bytes = decode_base64_strict(push.payload["data"].get<std::string>());
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->size(), 2u * 1024 * 1024);
}

TEST_F(WsFacilityTest, ServerCloseIsPushedWithItsCodeAndReleasesTheId) {
  const auto id = connect();
  ASSERT_TRUE(send(id, "text", "close-4000").ok);
  EXPECT_EQ(next_push().payload, (json{{"kind", "close"}, {"code", 4000}}));
  EXPECT_EQ(send(id, "text", "again").error, "语音连接不存在或已关闭");
  EXPECT_TRUE(call(*ws_, "close", {{"id", id}}).ok);
}

TEST_F(WsFacilityTest, BrokenConnectionIsPushedAsAbnormalClose) {
  const auto id = connect();
  ASSERT_TRUE(send(id, "text", "drop").ok);
  EXPECT_EQ(next_push().payload, (json{{"kind", "close"}, {"code", 1006}}));
}

TEST_F(WsFacilityTest, ClientCloseReachesTheServerAs1000) {
  const auto id = connect();
  const Reply closed = call(*ws_, "close", {{"id", id}});
  ASSERT_TRUE(closed.ok) << closed.error;
  EXPECT_TRUE(closed.value.is_null());
  ASSERT_TRUE(run_until([&] { return !speech_.close_codes().empty(); }));
  EXPECT_EQ(speech_.close_codes(), std::vector<gushort>{1000});
  run_for(50ms);
  EXPECT_EQ(pushes_.size(), taken_) << "a socket the page closed pushes nothing more";
  EXPECT_EQ(send(id, "text", "late").error, "语音连接不存在或已关闭");
  EXPECT_TRUE(call(*ws_, "close", {{"id", id}}).ok);
}

TEST_F(WsFacilityTest, PageUnloadClosesOpenSockets) {
  connect();
  ws_->page_unloaded();
  ASSERT_TRUE(run_until([&] { return !speech_.close_codes().empty(); }));
  EXPECT_EQ(speech_.close_codes(), std::vector<gushort>{1001});
}

TEST_F(WsFacilityTest, PageUnloadAnswersAConnectUnderWay) {
  PendingReply reply = start(*ws_, "connect", {{"url", speech_.url()}});
  ws_->page_unloaded();
  ASSERT_TRUE(run_until([&] { return reply.arrived(); }));
  EXPECT_TRUE(reply.get().error.starts_with("语音服务连接失败：")) << reply.get().error;
  run_for(100ms);
  EXPECT_TRUE(pushes_.empty());
}

TEST_F(WsFacilityTest, OutOfScopeUrlIsRefusedWithoutConnecting) {
  SpeechServer other;
  for (const std::string& url : {other.url(), speech_.url() + "?token=1", speech_.origin() + kStream}) {
    EXPECT_EQ(call(*ws_, "connect", {{"url", url}}).error, "不允许连接该地址：" + url);
  }
  run_for(100ms);
  EXPECT_EQ(other.requests(), 0);
  EXPECT_EQ(speech_.requests(), 0);
}

TEST_F(WsFacilityTest, FailedHandshakeIsReported) {
  LoopbackServer plain;  // answers 404 at the stream path: no WebSocket there
  auto ws = make_ws_facility(context_for(plain.origin(), plain.origin()), [](const std::string&, const json&) {});
  const Reply reply =
      call(*ws, "connect", {{"url", "ws://127.0.0.1:" + std::to_string(plain.port()) + kStream}});
  ASSERT_FALSE(reply.ok);
  EXPECT_TRUE(reply.error.starts_with("语音服务连接失败：")) << reply.error;
  EXPECT_GT(reply.error.size(), std::string("语音服务连接失败：").size());
}

TEST_F(WsFacilityTest, ArgumentsAreReadStrictly) {
  const auto id = connect();
  EXPECT_EQ(send(id, "blob", "x").error, "命令 ws.send 的参数 kind 无效：应为 \"text\" 或 \"binary\"");
  EXPECT_EQ(send(id, "binary", "AAA").error, "命令 ws.send 的参数 data 无效：长度 3 不是 4 的倍数");
  EXPECT_EQ(send(id, "text", std::string("\xC3\x28", 2)).error, "命令 ws.send 的参数 data 无效：不是有效的 UTF-8 文本");
  EXPECT_EQ(send(id + 100, "text", "x").error, "语音连接不存在或已关闭");
  EXPECT_EQ(call(*ws_, "send", {{"id", -1}, {"kind", "text"}, {"data", ""}}).error,
            "命令 ws.send 的参数 id 无效：类型无效：整数 -1，应为正整数");
  EXPECT_EQ(call(*ws_, "connect", json::object()).error, "命令 ws.connect 的参数 url 无效：缺少参数 `url`");
  EXPECT_EQ(call(*ws_, "reconnect", {{"id", id}}).error, "操作不被允许：ws.reconnect");
  // Nothing of the refused sends reached the server.
  run_for(50ms);
  EXPECT_EQ(pushes_.size(), taken_);
}

}  // namespace
}  // namespace vemo::shell
