// The vemo-cloud program: command line, ready line, demo account, stopping, a port already in use.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "harness.h"

namespace vemo::cloud::testing {
namespace {

class Program {
 public:
  explicit Program(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {VEMO_CLOUD_EXE};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    proc_ = g_subprocess_newv(argv.data(),
                              static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
                              &error);
    if (!proc_) throw std::runtime_error(error->message);
    out_ = g_data_input_stream_new(g_subprocess_get_stdout_pipe(proc_));
  }
  ~Program() {
    stop();
    g_object_unref(out_);
    g_object_unref(proc_);
  }

  // Lines up to and including the ready line (empty when the program ended first).
  std::vector<std::string> until_ready() {
    std::vector<std::string> lines;
    while (char* line = g_data_input_stream_read_line_utf8(out_, nullptr, nullptr, nullptr)) {
      lines.emplace_back(line);
      g_free(line);
      if (lines.back().rfind("vemo-cloud api=", 0) == 0) return lines;
    }
    return {};
  }
  int stop() {
    if (!stopped_) {
      g_subprocess_send_signal(proc_, SIGTERM);
      g_subprocess_wait(proc_, nullptr, nullptr);
      stopped_ = true;
    }
    return g_subprocess_get_exit_status(proc_);
  }
  int wait_exit() {
    g_subprocess_wait(proc_, nullptr, nullptr);
    stopped_ = true;
    return g_subprocess_get_exit_status(proc_);
  }
  std::string stderr_text() {
    char buf[4096];
    gssize n = g_input_stream_read(g_subprocess_get_stderr_pipe(proc_), buf, sizeof buf, nullptr, nullptr);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  }

 private:
  GSubprocess* proc_;
  GDataInputStream* out_;
  bool stopped_ = false;
};

struct Started {
  std::string api;
  std::string store;
  std::string password;
};

Started read_start(Program& p) {
  Started s;
  for (const auto& line : p.until_ready()) {
    if (line.rfind("demo: ", 0) == 0) s.password = json::parse(line.substr(6))["password"];
    if (line.rfind("vemo-cloud api=", 0) == 0) {
      size_t store = line.find(" store=");
      s.api = line.substr(15, store - 15);
      s.store = line.substr(store + 7);
    }
  }
  return s;
}

Reply sign_in(Client& c, const std::string& api, const std::string& password) {
  return c.send("POST", api + "/api/iam/sessions",
                json{{"email", "demo@vemo.test"}, {"method", "password"}, {"password", password}}.dump());
}

json demo_tenants(Client& c, const std::string& api, const Reply& signed_in) {
  return c.send("GET", api + "/api/iam/users/me/tenants", {},
                {{"Authorization", "Bearer " + signed_in.data()["token"].get<std::string>()}})
      .data();
}

TEST(Program, DemoAccountKeepsItsPasswordAcrossStarts) {
  TempDir dir;
  const auto data = dir.path() / "d";
  std::vector<std::string> args = {"--data", data.string(), "--listen", "127.0.0.1:0", "--store-listen",
                                   "127.0.0.1:0", "--seed-demo"};
  Client client;
  std::string first_password;
  {
    Program p(args);
    Started s = read_start(p);
    ASSERT_FALSE(s.api.empty());
    EXPECT_EQ(s.store.rfind("http://127.0.0.1:", 0), 0u);
    ASSERT_GE(s.password.size(), 12u);
    first_password = s.password;
    Reply in = sign_in(client, s.api, s.password);
    ASSERT_EQ(in.status, 200) << in.body;
    json tenants = demo_tenants(client, s.api, in);
    ASSERT_EQ(tenants.size(), 2u);
    EXPECT_EQ(tenants[0]["type"], "personal");
    EXPECT_EQ(tenants[0]["name"], "演示律师");
    EXPECT_EQ(tenants[1]["type"], "team");
    EXPECT_EQ(p.stop(), 0);
  }
  // Kept for printing in a file only its owner reads; the database holds only a hash.
  EXPECT_EQ(read_file(data / "demo-password"), first_password);
  EXPECT_EQ(std::filesystem::status(data / "demo-password").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  for (const char* name : {"cloud.db", "cloud.db-wal"}) {
    EXPECT_EQ(read_file(data / name).find(first_password), std::string::npos) << name;
  }

  Program again(args);
  Started s = read_start(again);
  ASSERT_FALSE(s.api.empty());
  EXPECT_EQ(s.password, first_password);
  Reply in = sign_in(client, s.api, s.password);
  ASSERT_EQ(in.status, 200);
  EXPECT_EQ(demo_tenants(client, s.api, in).size(), 2u);  // the demo data is made once

  // A second program on the same address ends with the reason instead of serving.
  TempDir other;
  Program clash({"--data", other.path().string(), "--listen", s.api.substr(7), "--store-listen", "127.0.0.1:0"});
  EXPECT_EQ(clash.wait_exit(), 1);
  EXPECT_NE(clash.stderr_text().find("无法监听"), std::string::npos);
}

TEST(Program, CommandLineMistakesEndWithUsage) {
  TempDir dir;
  const std::vector<std::vector<std::string>> rows = {
      {"--listen", "127.0.0.1:0"},
      {"--data", dir.path().string(), "--bogus"},
      {"--data", dir.path().string(), "--token-ttl", "soon"},
      {"--data", dir.path().string(), "--listen"},
  };
  for (const auto& args : rows) {
    Program p(args);
    EXPECT_EQ(p.wait_exit(), 2) << args.back();
    EXPECT_NE(p.stderr_text().find("用法"), std::string::npos) << args.back();
  }
}

}  // namespace
}  // namespace vemo::cloud::testing
