// Times the case-root scan and the case-file listing on a generated tree, each beside
// `find ROOT -type f -printf '%s %T@\n' > /dev/null` on the same folder in the same run.
//
//   scanner_bench TREE_DIR BRIDGE_EXE [ROUNDS]
//
// TREE_DIR is generated on the first run (about 2,000 case folders, 100,000 files, up to 6 levels
// below the root) and reused while its marker file is present.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "scanner/scanner.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarker = ".vemo-bench-tree-v1";
constexpr int kYears = 6;
constexpr int kCasesPerYear = 333;  // 1,998 case folders
constexpr int kFilesPerCase = 48;   // plus the large folder: about 100,000 files in all
constexpr int kLargeCaseFiles = 5000;

const char* kAccepted[] = {"pdf", "docx", "jpg", "xlsx", "txt", "PDF", "png", "doc"};
const char* kOther[] = {"exe", "tmp", "bak", "rar"};
const char* kWords[] = {"起诉状", "证据目录", "开庭传票", "判决书", "委托书", "会见笔录", "答辩状", "照片", "合同", "发票"};
const char* kSubfolders[] = {"证据", "证据/第一组", "证据/第一组/原件", "证据/第一组/原件/扫描件", "庭审", "文书/草稿"};

void touch(const std::string& path, std::uint64_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  if (size > 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) throw std::runtime_error("ftruncate " + path);
  close(fd);
}

void case_folder(const std::string& dir, int files, std::mt19937& rng) {
  fs::create_directories(dir);
  for (const char* sub : kSubfolders) fs::create_directories(dir + "/" + sub);
  fs::create_directories(dir + "/node_modules");
  std::uniform_int_distribution<std::uint64_t> size(0, 4 << 20);
  for (int i = 0; i < files; ++i) {
    // Depth 1 to 5 below the case folder, which itself lies two levels below the root.
    const int where = static_cast<int>(rng() % 8);
    std::string folder = where < 2 ? dir : dir + "/" + kSubfolders[where - 2];
    const bool accepted = rng() % 5 != 0;
    const std::string ext = accepted ? kAccepted[rng() % 8] : kOther[rng() % 4];
    touch(folder + "/" + std::to_string(i) + kWords[rng() % 10] + "." + ext, size(rng));
  }
  touch(dir + "/node_modules/ignored.pdf", 10);
}

void generate(const std::string& root) {
  std::printf("generating the tree in %s ...\n", root.c_str());
  fs::remove_all(root);
  std::mt19937 rng(20240601);
  for (int y = 0; y < kYears; ++y) {
    const std::string year = root + "/" + std::to_string(2019 + y) + "年";
    for (int c = 0; c < kCasesPerYear; ++c) {
      std::string name = c % 3 == 0   ? "（" + std::to_string(2019 + y) + "）京0105民初" + std::to_string(c) + "号 甲某诉乙某合同纠纷"
                         : c % 3 == 1 ? std::to_string(c) + "-丙某盗窃案"
                                      : "客户" + std::to_string(c) + " 劳动仲裁";
      case_folder(year + "/" + name, kFilesPerCase, rng);
    }
  }
  case_folder(root + "/大案卷宗", kLargeCaseFiles, rng);
  touch(root + "/" + kMarker, 0);
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs a program with stdin from `input` (or /dev/null) and stdout into /dev/null; answers milliseconds.
double run_process(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + args[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = ms_since(start);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: scanner_bench TREE_DIR BRIDGE_EXE [ROUNDS]\n");
    return 2;
  }
  const std::string root = argv[1];
  const std::string bridge = argv[2];
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
  if (!fs::exists(root + "/" + kMarker)) generate(root);
  const std::string large = root + "/大案卷宗";

  // The arguments travel on stdin, as the driver expects.
  const std::string scan_args = root + "/.scan-args.json", list_args = root + "/.list-args.json";
  std::ofstream(scan_args) << "{\"rootPath\":\"" << root << "\"}";
  std::ofstream(list_args) << "{\"sourcePath\":\"" << large << "\"}";

  const std::vector<std::string> find_root{"find", root, "-type", "f", "-printf", "%s %T@\\n"};
  const std::vector<std::string> find_large{"find", large, "-type", "f", "-printf", "%s %T@\\n"};

  std::vector<double> scan_in, scan_cli, find_all, list_in, list_cli, find_one;
  std::uint64_t files = 0, candidates = 0, listed = 0;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms the caches and is not counted
    auto t = std::chrono::steady_clock::now();
    auto scan = vemo::scanner::scan_case_root(root);
    const double in_ms = ms_since(t);
    if (!scan) throw std::runtime_error(scan.error());
    files = scan->scannedFiles;
    candidates = scan->candidates.size();
    const double cli_ms = run_process({bridge, "scan_case_root"}, scan_args);
    const double find_ms = run_process(find_root);

    t = std::chrono::steady_clock::now();
    auto list = vemo::scanner::list_case_files(large);
    const double list_ms = ms_since(t);
    if (!list) throw std::runtime_error(list.error());
    listed = list->size();
    const double list_cli_ms = run_process({bridge, "list_case_files"}, list_args);
    const double find_one_ms = run_process(find_large);
    if (round == 0) continue;
    scan_in.push_back(in_ms);
    scan_cli.push_back(cli_ms);
    find_all.push_back(find_ms);
    list_in.push_back(list_ms);
    list_cli.push_back(list_cli_ms);
    find_one.push_back(find_one_ms);
  }

  const double f = median(find_all), fl = median(find_one);
  std::printf("tree: %llu candidates, %llu accepted files; large folder: %llu files listed; %d rounds\n",
              static_cast<unsigned long long>(candidates), static_cast<unsigned long long>(files),
              static_cast<unsigned long long>(listed), rounds);
  std::printf("%-38s median %8.1f ms\n", "find ROOT -type f -printf", f);
  std::printf("%-38s median %8.1f ms   ratio %.2f (target <= 1.25)\n", "scan_case_root (in process)",
              median(scan_in), median(scan_in) / f);
  std::printf("%-38s median %8.1f ms   ratio %.2f (target <= 1.25)\n", "vemo-bridge scan_case_root",
              median(scan_cli), median(scan_cli) / f);
  std::printf("%-38s median %8.1f ms\n", "find LARGE -type f -printf", fl);
  std::printf("%-38s median %8.1f ms   ratio %.2f\n", "list_case_files (in process)", median(list_in),
              median(list_in) / fl);
  std::printf("%-38s median %8.1f ms   ratio %.2f\n", "vemo-bridge list_case_files", median(list_cli),
              median(list_cli) / fl);
  return 0;
}
