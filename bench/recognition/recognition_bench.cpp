// The stand-in's text recognition of one A4 page of Chinese text drawn at 150 dpi: median of several
// runs after a warm-up run that loads the language data. Target: under 15 s.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/files/text_extraction.h"
#include "rendered_text.h"

namespace {

std::vector<std::string> page_lines() {
  std::vector<std::string> lines = {"民事起诉状", "原告：张三，男，1980年5月6日出生，住北京市朝阳区。",
                                    "被告：李四，女，1985年3月2日出生，住北京市海淀区。", "诉讼请求："};
  for (int i = 1; i <= 18; ++i) {
    lines.push_back(std::to_string(i) + "、判令被告归还借款本金人民币" + std::to_string(10000 * i) +
                    "元及自2023年1月1日起按年利率百分之六计算的利息；");
  }
  lines.push_back("此致 北京市朝阳区人民法院");
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  using vemo::cloud::testing::a4_page;
  std::string png = vemo::cloud::testing::render_png(page_lines(), a4_page(150, 12));
  auto recognise = [&] {
    auto start = std::chrono::steady_clock::now();
    auto result = vemo::cloud::main::extract_text(png, "image/png");
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.error.empty() || result.text.find("诉讼请求") == std::string::npos) {
      std::fprintf(stderr, "recognition failed: %s\n%s\n", result.error.c_str(), result.text.c_str());
      std::exit(1);
    }
    return s;
  };
  double warm_up = recognise();
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) seconds.push_back(recognise());
  std::sort(seconds.begin(), seconds.end());
  double median = runs % 2 ? seconds[runs / 2] : (seconds[runs / 2 - 1] + seconds[runs / 2]) / 2;
  std::printf("recognition of one A4 page at 150 dpi (%zu bytes of PNG): first run %.2f s (language data loaded), "
              "median of %d runs %.2f s (%.2f–%.2f s)   target < 15 s: %s\n",
              png.size(), warm_up, runs, median, seconds.front(), seconds.back(), median < 15 ? "met" : "MISSED");
  return 0;
}
