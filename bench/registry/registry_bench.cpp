// Registry speed: importing 1,000 selected candidates in one transaction, and listing 10,000
// registrations, as records and as the bridge's reply text. Each run works on a registry file in a
// temporary XDG_DATA_HOME.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/dispatcher.h"
#include "shell/platform_linux.h"
#include "store/registry.h"
#include "vemo_deploy.h"

namespace {

namespace fs = std::filesystem;

fs::path g_data_home;

std::vector<vemo::CaseCandidate> make_candidates(int count, const std::string& prefix) {
  std::vector<vemo::CaseCandidate> list;
  list.reserve(count);
  for (int i = 0; i < count; ++i) {
    vemo::CaseCandidate c;
    c.id = prefix + "-00000000-0000-4000-8000-" + std::to_string(100000000000 + i);
    c.sourcePath = "/home/lawyer/案件/" + prefix + "/（2024）京0105民初" + std::to_string(10000 + i) + "号 张三诉李四";
    c.folderName = "（2024）京0105民初" + std::to_string(10000 + i) + "号 张三诉李四";
    c.suggestedName = "张三诉李四买卖合同纠纷" + std::to_string(i);
    c.caseNumber = "（2024）京0105民初" + std::to_string(10000 + i) + "号";
    c.role = "原告代理";
    c.stage = "一审";
    c.fileCount = 20 + i % 50;
    c.totalBytes = 1 << 20;
    c.latestModified = 1700000000 + i;
    c.confidence = 90;
    c.status = vemo::CandidateStatus::ready;
    c.selected = true;
    list.push_back(std::move(c));
  }
  return list;
}

// Removes the registry file and lets the registry create and migrate an empty one.
void fresh_registry(const vemo::Platform& platform) {
  fs::remove(g_data_home / vemo::deploy::VEMO_APP_ID / "vemo-desktop.db");
  if (!vemo::load_local_cases(platform).ok()) throw std::runtime_error("cannot create the registry");
}

void BM_Import1000IntoEmptyRegistry(benchmark::State& state) {
  vemo::LinuxPlatform platform;
  auto candidates = make_candidates(1000, "import");
  for (auto _ : state) {
    state.PauseTiming();
    fresh_registry(platform);
    state.ResumeTiming();
    auto result = vemo::import_case_candidates(platform, candidates);
    if (!result.ok() || result->created != 1000) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Import1000IntoEmptyRegistry)->Unit(benchmark::kMillisecond);

// The import lists the registry before its commit, so a large registry costs it a full listing.
void BM_Import1000Into10000(benchmark::State& state) {
  vemo::LinuxPlatform platform;
  auto existing = make_candidates(10000, "existing");
  auto candidates = make_candidates(1000, "import");
  for (auto _ : state) {
    state.PauseTiming();
    fresh_registry(platform);
    if (!vemo::import_case_candidates(platform, existing).ok()) state.SkipWithError("seeding failed");
    state.ResumeTiming();
    auto result = vemo::import_case_candidates(platform, candidates);
    if (!result.ok() || result->created != 1000) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Import1000Into10000)->Unit(benchmark::kMillisecond);

// A fresh registry of 10,000 registrations for a listing benchmark.
bool seed_listing(const vemo::Platform& platform) {
  fresh_registry(platform);
  return vemo::import_case_candidates(platform, make_candidates(10000, "listed")).ok();
}

void BM_List10000(benchmark::State& state) {
  vemo::LinuxPlatform platform;
  if (!seed_listing(platform)) {
    state.SkipWithError("seeding failed");
    return;
  }
  for (auto _ : state) {
    auto listed = vemo::load_local_cases(platform);
    if (!listed.ok() || listed->size() != 10000) state.SkipWithError("listing failed");
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_List10000)->Unit(benchmark::kMillisecond);

// What the window and build/vemo-bridge do for list_local_cases: the listing written as the reply's JSON text.
void BM_ListReply10000(benchmark::State& state) {
  vemo::LinuxPlatform platform;
  if (!seed_listing(platform)) {
    state.SkipWithError("seeding failed");
    return;
  }
  const auto args = nlohmann::json::object();
  for (auto _ : state) {
    auto reply = vemo::dispatch_command("list_local_cases", args, platform, vemo::RegistrationScope::any_folder());
    if (!reply || reply->kind != vemo::ReplyKind::ok) state.SkipWithError("listing failed");
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_ListReply10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "vemo-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  g_data_home = pattern;
  ::setenv("XDG_DATA_HOME", g_data_home.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_data_home);
  return 0;
}
