// The server's sockets: a burst of connections waits in the listen backlog instead of being dropped, and
// every connection a client drops is released.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "core/runlog.h"
#include "harness.h"

namespace vemo::cloud::testing {
namespace {

// Starts a non-blocking connect to 127.0.0.1:port.
int start_connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  return fd;
}

// How many of `fds` finish connecting before `limit`: the kernel completes a connect once it can queue
// it for accepting, and drops the SYN while the backlog is full.
int connected_within(const std::vector<int>& fds, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<pollfd> waiting;
  for (int fd : fds) waiting.push_back({fd, POLLOUT, 0});
  int connected = 0;
  while (!waiting.empty() && std::chrono::steady_clock::now() < deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (poll(waiting.data(), waiting.size(), static_cast<int>(std::max<int64_t>(left.count(), 1))) <= 0) continue;
    std::erase_if(waiting, [&](const pollfd& p) {
      if (p.revents == 0) return false;
      int error = 0;
      socklen_t len = sizeof error;
      getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &len);
      if (error == 0) ++connected;
      return true;
    });
  }
  return connected;
}

TEST(Server, ABurstOfConnectionsWaitsWhileNothingIsAccepted) {
  constexpr int kConnections = 300;
  Stand s;
  const std::string api = s.server().api_url();
  const int port = std::stoi(api.substr(api.rfind(':') + 1));

  // Hold the server's main context, so that it accepts nothing while the connections arrive.
  std::promise<void> holding;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  s.ctx().jobs->post([&holding, released] {
    holding.set_value();
    released.wait();
  });
  // The main context takes the job at once unless it is stuck, which ten seconds would show.
  const bool held = holding.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!held) release.set_value();
  ASSERT_TRUE(held);

  std::vector<int> fds;
  for (int i = 0; i < kConnections; ++i) fds.push_back(start_connect(port));
  // A dropped SYN is sent again only after a second, so three seconds tell the two apart.
  int connected = connected_within(fds, std::chrono::seconds(3));
  release.set_value();
  for (int fd : fds) close(fd);

  EXPECT_EQ(connected, kConnections);
  EXPECT_EQ(s.iam("GET", "/roles").status, 401);  // and the server serves on afterwards
}

int open_descriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Connects (blocking, with a receive limit so that a silent server fails the test instead of hanging it).
int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends a kept-alive request and reads until `until` has arrived (or the server closes).
std::string exchange(int fd, const std::string& request, const std::string& until) {
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buf[4096];
  while (answer.find(until) == std::string::npos) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    answer.append(buf, static_cast<size_t>(n));
  }
  return answer;
}

void add_run_routes(Server& server) {
  server.api_routes().add("GET", "/api/test/runs/{runId}/events", Access::user, [](Request& r) {
    return r.ctx.runs->stream(r.param("runId"), RunLog::after_seq_of(r));
  });
}

TEST(Server, ReleasesEveryConnectionItsClientDrops) {
  Stand s(add_run_routes);
  Account a = s.account("sockets@example.cn");
  RunLog& runs = *s.ctx().runs;
  const std::string api = s.server().api_url();
  const int port = std::stoi(api.substr(api.rfind(':') + 1));
  const std::string roles = "GET /api/iam/roles HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  auto events_of = [&](const std::string& run) {
    return "GET /api/test/runs/" + run + "/events HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
           a.token + "\r\nAccept: text/event-stream\r\n\r\n";
  };
  // Warm up: the first request opens the database and the worker threads' files.
  int warm = connect_to(port);
  ASSERT_EQ(status_of(exchange(warm, roles, "}")), 401);
  close(warm);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // time to close it after the answer
  const int before = open_descriptors();

  std::vector<std::string> open_runs;
  for (int i = 0; i < 2000; ++i) {
    int fd = connect_to(port);
    ASSERT_GE(fd, 0);
    switch (i % 4) {
      case 0:  // connects and goes away, as a browser's unused preconnect does
        break;
      case 1:  // one kept-alive request, then the client goes away
        ASSERT_EQ(status_of(exchange(fd, roles, "}")), 401);
        break;
      case 2: {  // a finished run's event stream, read to its end
        std::string run = new_uuid();
        runs.open(run, a.personal_tenant, "chat");
        runs.finish(run, "completed", std::nullopt, {{"answer", "完成"}});
        ASSERT_NE(exchange(fd, events_of(run), "run.finished").find("run.finished"), std::string::npos);
        break;
      }
      default: {  // a running run's event stream, dropped after its head
        std::string run = new_uuid();
        runs.open(run, a.personal_tenant, "chat");
        runs.append(run, "run.started", json::object());
        ASSERT_NE(exchange(fd, events_of(run), "run.started").find("200"), std::string::npos);
        open_runs.push_back(run);
        break;
      }
    }
    close(fd);
  }
  // A dropped stream is noticed when its next event cannot be written.
  for (const auto& run : open_runs) runs.finish(run, "completed", std::nullopt, {{"answer", "完成"}});

  // The server releases them on its own main context, soon after the last close.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (open_descriptors() > before && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_LE(open_descriptors(), before);
  EXPECT_EQ(s.iam("GET", "/roles").status, 401);  // and it serves on
}

}  // namespace
}  // namespace vemo::cloud::testing
