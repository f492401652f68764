#pragma once
// Contract-test support: a stand-in started in-process on port 0 with a fresh data folder, a real
// libsoup client, a raw socket client for requests a well-behaved client would not send, and helpers
// to make accounts without the slow password hashing of the HTTP path.

#include <libsoup/soup.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/server.h"
#include "support/temp_env.h"

namespace vemo::cloud::testing {

using json = nlohmann::json;

using ::vemo::testing::read_file;
using ::vemo::testing::TempDir;

struct Reply {
  int status = 0;
  std::string body;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  json data() const;  // the body parsed (null when it is not JSON)
  std::string header(const std::string& name) const;  // "" when absent; the name in any letter case
};

// The answer of a sent message whose body was read into `body`.
Reply reply_of(SoupMessage* message, GBytes* body);

// One libsoup session; use it from one thread.
class Client {
 public:
  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  Reply send(const std::string& method, const std::string& url, const std::string& body = {},
             const std::vector<std::pair<std::string, std::string>>& headers = {},
             const std::string& content_type = "application/json");
  SoupSession* session() { return session_; }

 private:
  SoupSession* session_;
};

// Sends `request` byte for byte and returns the whole answer (the request should say Connection: close).
std::string raw_http(const std::string& origin, const std::string& request);
int status_of(const std::string& raw_answer);

struct Account {
  std::string id;
  std::string email;
  std::string password;
  std::string token;
  std::string personal_tenant;
};

class Stand {
 public:
  // `before_start` may add routes of the test's own; `configure` may change the options.
  explicit Stand(std::function<void(Server&)> before_start = {}, int64_t token_ttl_s = 3600,
                 const std::function<void(Options&)>& configure = {});
  ~Stand();

  Server& server() { return *server_; }
  Context& ctx() { return server_->context(); }
  const std::filesystem::path& dir() const { return dir_.path(); }
  std::string api(const std::string& path) const { return server_->api_url() + path; }

  Reply call(const std::string& method, const std::string& path, const json& body = nullptr,
             const std::string& token = {});
  Reply iam(const std::string& method, const std::string& path, const json& body = nullptr,
            const std::string& token = {}) {
    return call(method, "/api/iam" + path, body, token);
  }

  // An account made directly in the store (password "password-123"), signed in over HTTP.
  Account account(const std::string& email);
  std::string sign_in(const std::string& email, const std::string& password);
  std::string team(const Account& owner, const std::string& name);
  std::vector<json> outbox() const;

  Client& client() { return client_; }

 private:
  TempDir dir_;
  std::unique_ptr<Server> server_;
  Client client_;
};

}  // namespace vemo::cloud::testing
