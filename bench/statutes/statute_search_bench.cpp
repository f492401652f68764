// The stand-in's statute search as the statute page calls it: POST /knowledge/search {query, limit 20,
// mode "hybrid"} over HTTP to a server started in-process, timed from sending to the parsed answer, and the
// library's search alone beside it. Target: a median under 50 ms.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "knowledge/library.h"

namespace {

using Steady = std::chrono::steady_clock;

const char* const kQueries[] = {
    "违约责任",     "违约金过高",         "定金",           "民法典 合同编",   "合同解除",
    "劳动合同",     "经济补偿",           "试用期",         "竞业限制",        "诉讼时效中断",
    "民事诉讼法",   "管辖",               "答辩期",         "上诉期限",        "民间借贷司法解释",
    "利率 四倍",    "侵权责任",           "交通事故 赔偿",  "格式条款无效",    "第五百七十七条",
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vemo::cloud;
  using namespace vemo::cloud::testing;
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  Stand s;
  Account a = s.account("bench@example.cn");
  const std::string path = "/api/knowledge/tenants/" + a.personal_tenant + "/knowledge/search";

  std::vector<double> http_ms, library_ms;
  size_t hits = 0;
  for (int round = -1; round < rounds; ++round) {  // round -1 warms up connections and caches
    for (const char* q : kQueries) {
      auto start = Steady::now();
      Reply r = s.call("POST", path, {{"query", q}, {"limit", 20}, {"mode", "hybrid"}}, a.token);
      vemo::cloud::testing::json answer = r.data();
      double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
      if (r.status != 200 || answer["status"] != "ok") {
        std::fprintf(stderr, "search for %s failed: %d %s\n", q, r.status, r.body.c_str());
        return 1;
      }
      auto lib_start = Steady::now();
      auto found = s.ctx().statutes->search(q, 20);
      double lib = std::chrono::duration<double, std::milli>(Steady::now() - lib_start).count();
      if (found.empty()) return 1;
      if (round < 0) continue;
      http_ms.push_back(ms);
      library_ms.push_back(lib);
      hits += answer["hits"].size();
    }
  }
  double med = median(http_ms);
  std::printf("statute search over HTTP, %zu articles, %zu queries x %d rounds (%.1f hits each): median %.2f ms, "
              "p90 %.2f ms, max %.2f ms; the library's search alone: median %.3f ms   target < 50 ms: %s\n",
              s.ctx().statutes->articles().size(), std::size(kQueries), rounds,
              static_cast<double>(hits) / static_cast<double>(http_ms.size()), med, percentile(http_ms, 0.9),
              *std::max_element(http_ms.begin(), http_ms.end()), median(library_ms), med < 50 ? "met" : "MISSED");
  return 0;
}
