// Two processes importing overlapping folders into the same registry file at the same time.

#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "store/registry.h"
#include "store_fixture.h"

namespace vemo::testing {
namespace {

constexpr int kRounds = 6;
constexpr int kShared = 40;  // folders both processes import in a round
constexpr int kOwn = 40;     // folders only one of them imports

std::vector<CaseCandidate> round_candidates(int round, char who) {
  std::vector<CaseCandidate> list;
  for (int i = 0; i < kShared; ++i) {
    std::string path = "/cases/r" + std::to_string(round) + "/共同" + std::to_string(i);
    list.push_back(candidate(std::string(1, who) + "-" + path, path, "共同案件", true, i, 1000 + i));
  }
  for (int i = 0; i < kOwn; ++i) {
    std::string path = "/cases/r" + std::to_string(round) + "/" + who + std::to_string(i);
    list.push_back(candidate(std::string(1, who) + "-" + path, path, "自有案件", true, i, std::nullopt));
  }
  return list;
}

void write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string read_line(int fd) {
  std::string line;
  char ch = 0;
  while (::read(fd, &ch, 1) == 1 && ch != '\n') line += ch;
  return line;
}

// One importing process: waits for "go", imports, reports "ok" or the message, per round.
struct Worker {
  pid_t pid = -1;
  int go = -1;      // parent writes one byte per round
  int report = -1;  // child writes one line per round

  void start(const Platform& platform, char who) {
    int to_child[2];
    int to_parent[2];
    if (::pipe(to_child) != 0 || ::pipe(to_parent) != 0) throw std::runtime_error("pipe");
    pid = ::fork();
    if (pid == 0) {
      ::close(to_child[1]);
      ::close(to_parent[0]);
      for (int round = 0; round < kRounds; ++round) {
        char ch = 0;
        if (::read(to_child[0], &ch, 1) != 1) ::_exit(3);
        auto result = import_case_candidates(platform, round_candidates(round, who));
        write_all(to_parent[1], (result.ok() ? std::string("ok") : result.error()) + "\n");
      }
      ::_exit(0);
    }
    ::close(to_child[0]);
    ::close(to_parent[1]);
    go = to_child[1];
    report = to_parent[0];
  }
  int finish() {
    ::close(go);
    ::close(report);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }
};

TEST_F(StoreTest, TwoProcessesImportingAtOnceLoseNothing) {
  Worker a;
  Worker b;
  a.start(platform_, 'a');
  b.start(platform_, 'b');

  std::set<std::string> expected;
  for (int round = 0; round < kRounds; ++round) {
    write_all(a.go, "g");
    write_all(b.go, "g");
    std::string ra = read_line(a.report);
    std::string rb = read_line(b.report);
    // Each import waits for the other's write lock within the busy timeout, so both succeed.
    EXPECT_EQ(ra, "ok") << "round " << round;
    EXPECT_EQ(rb, "ok") << "round " << round;
    for (const auto& c : round_candidates(round, 'a')) expected.insert(c.sourcePath);
    for (const auto& c : round_candidates(round, 'b')) expected.insert(c.sourcePath);
  }
  EXPECT_EQ(a.finish(), 0);
  EXPECT_EQ(b.finish(), 0);

  RawDb db(db_file());
  EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");
  auto stored = db.column("SELECT source_path FROM cases");
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), expected);
  EXPECT_EQ(stored.size(), expected.size());
}

}  // namespace
}  // namespace vemo::testing
