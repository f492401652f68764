#include "harness.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "core/auth.h"
#include "iam/users.h"
#include "services.h"

namespace vemo::cloud::testing {

std::string Reply::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (g_ascii_strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return {};
}

json Reply::data() const { return json::parse(body, nullptr, false).is_discarded() ? json() : json::parse(body); }

Reply reply_of(SoupMessage* message, GBytes* body) {
  Reply r;
  r.status = static_cast<int>(soup_message_get_status(message));
  gsize len = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(body, &len));
  r.body.assign(data ? data : "", len);
  const char* ct = soup_message_headers_get_content_type(soup_message_get_response_headers(message), nullptr);
  r.content_type = ct ? ct : "";
  soup_message_headers_foreach(
      soup_message_get_response_headers(message),
      [](const char* name, const char* value, gpointer out) {
        static_cast<Reply*>(out)->headers.emplace_back(name, value);
      },
      &r);
  return r;
}

Client::Client() : session_(soup_session_new_with_options("timeout", 30, nullptr)) {}
Client::~Client() { g_object_unref(session_); }

Reply Client::send(const std::string& method, const std::string& url, const std::string& body,
                   const std::vector<std::pair<std::string, std::string>>& headers, const std::string& content_type) {
  SoupMessage* m = soup_message_new(method.c_str(), url.c_str());
  if (!m) throw std::runtime_error("unusable URL: " + url);
  SoupMessageHeaders* h = soup_message_get_request_headers(m);
  soup_message_headers_replace(h, "Accept", "application/json");
  for (const auto& [name, value] : headers) soup_message_headers_replace(h, name.c_str(), value.c_str());
  if (!body.empty()) {
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(m, content_type.c_str(), bytes);
    g_bytes_unref(bytes);
  }
  GError* error = nullptr;
  GBytes* answer = soup_session_send_and_read(session_, m, nullptr, &error);
  if (!answer) {
    std::string why = error ? error->message : "unknown";
    g_clear_error(&error);
    g_object_unref(m);
    throw std::runtime_error("request failed: " + why);
  }
  Reply r = reply_of(m, answer);
  g_bytes_unref(answer);
  g_object_unref(m);
  return r;
}

std::string raw_http(const std::string& origin, const std::string& request) {
  std::string hostport = origin.substr(origin.find("//") + 2);
  int port = std::stoi(hostport.substr(hostport.rfind(':') + 1));
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    throw std::runtime_error("connect failed");
  }
  size_t sent = 0;
  while (sent < request.size()) {
    ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may answer and close before reading everything
    sent += static_cast<size_t>(n);
  }
  std::string answer;
  char buf[8192];
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
  close(fd);
  return answer;
}

int status_of(const std::string& raw) {
  if (raw.size() < 12 || raw.rfind("HTTP/1.", 0) != 0) return 0;
  return std::stoi(raw.substr(9, 3));
}

namespace {
// One slow hash for every account the tests make directly.
const std::string& test_hash() {
  static const std::string hash = auth::hash_password("password-123");
  return hash;
}
}  // namespace

Stand::Stand(std::function<void(Server&)> before_start, int64_t token_ttl_s,
             const std::function<void(Options&)>& configure) {
  Options o;
  o.data_dir = dir_.path() / "data";
  o.token_ttl_s = token_ttl_s;
  if (configure) configure(o);
  server_ = std::make_unique<Server>(o, compose_services());
  if (before_start) before_start(*server_);
  server_->start();
}

Stand::~Stand() { server_.reset(); }

Reply Stand::call(const std::string& method, const std::string& path, const json& body, const std::string& token) {
  std::vector<std::pair<std::string, std::string>> headers;
  if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
  return client_.send(method, api(path), body.is_null() ? std::string() : body.dump(), headers);
}

std::string Stand::sign_in(const std::string& email, const std::string& password) {
  Reply r = iam("POST", "/sessions", {{"email", email}, {"method", "password"}, {"password", password}});
  if (r.status != 200) throw std::runtime_error("sign-in failed: " + r.body);
  return r.data()["token"].get<std::string>();
}

Account Stand::account(const std::string& email) {
  Account a;
  a.email = email;
  a.password = "password-123";
  const std::string& hash = test_hash();
  server_->run_on_main([&] {
    auto u = iam::create_user(ctx(), email, hash);
    a.id = u.id;
    a.personal_tenant = *u.personal_tenant_id;
  });
  a.token = sign_in(email, a.password);
  return a;
}

std::string Stand::team(const Account& owner, const std::string& name) {
  Reply r = iam("POST", "/tenants", {{"name", name}}, owner.token);
  if (r.status != 201) throw std::runtime_error("team creation failed: " + r.body);
  return r.data()["id"].get<std::string>();
}

std::vector<json> Stand::outbox() const {
  std::vector<json> out;
  std::ifstream in(dir_.path() / "data" / "outbox.jsonl");
  std::string line;
  while (std::getline(in, line)) out.push_back(json::parse(line));
  return out;
}

}  // namespace vemo::cloud::testing
