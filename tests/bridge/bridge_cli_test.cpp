#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/bridge_process.h"
#include "support/temp_env.h"

namespace {

namespace fs = std::filesystem;

using vemo::testing::read_file;

class BridgeCli : public testing::Test {
 protected:
  vemo::testing::BridgeRun run(const std::vector<std::string>& args, const std::string& input) {
    return vemo::testing::run_bridge(tmp_, args, input);
  }

  void file(const std::string& rel, std::size_t size, long long mtime = 1700000000) {
    const std::string p = tmp_ + "/" + rel;
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
    struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
  }

  // The fixture path becomes "<tmp>", candidate ids "<id>" (each checked to be a version-4 UUID first)
  // and the duration 0; everything else must match the golden file byte for byte.
  std::string masked(std::string text) const {
    replace_values(text, "\"id\":\"", 36, is_uuid_v4, "<id>\"");
    replace_values(text, "\"elapsedMs\":", 0, nullptr, "0");
    for (std::size_t at = text.find(tmp_); at != std::string::npos; at = text.find(tmp_, at)) {
      text.replace(at, tmp_.size(), "<tmp>");
    }
    return text;
  }

  static bool is_uuid_v4(std::string_view v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      if (dash ? v[i] != '-' : !std::isxdigit(static_cast<unsigned char>(v[i])) || std::isupper(v[i])) return false;
    }
    return v[14] == '4' && std::string_view("89ab").find(v[19]) != std::string_view::npos;
  }

  // After each `key`, replaces a value with `mask`: a value of `width` characters ending in '"' that
  // `accept` takes, or (width 0) a run of digits.
  static void replace_values(std::string& text, std::string_view key, std::size_t width,
                             bool (*accept)(std::string_view), std::string_view mask) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      const std::size_t start = at + key.size();
      std::size_t end = start;
      if (width == 0) {
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == start) continue;
      } else {
        if (start + width >= text.size() || text[start + width] != '"') continue;
        if (!accept(std::string_view(text).substr(start, width))) continue;
        end = start + width + 1;
      }
      text.replace(start, end - start, mask);
    }
  }

  vemo::testing::TempDir dir_;
  std::string tmp_ = dir_.path().string();
};

// Each case folder holds one accepted file, so the samples do not depend on the listing order.
TEST_F(BridgeCli, ScanMatchesGolden) {
  file("律所资料/2023/（2023）京0105民初123号 甲某诉乙某合同纠纷/起诉状.pdf", 120);
  file("律所资料/2023/（2023）京0105民初123号 甲某诉乙某合同纠纷/备注.exe", 9);
  file("律所资料/2023/（2023）京0105民初123号 甲某诉乙某合同纠纷/node_modules/x.pdf", 9);
  file("律所资料/2023/资料/照片.jpg", 2048, 1600000000);
  file("律所资料/在办案件/甲乙-合同纠纷/答辩状.docx", 30);
  file("律所资料/在办案件/甲乙 合同纠纷/开庭笔录.pdf", 40);
  file("律所资料/丙某盗窃案/会见笔录.docx", 50, -86400);
  fs::create_directories(tmp_ + "/律所资料/空目录/a");
  fs::create_directories(tmp_ + "/律所资料/.git/甲某纠纷");
  const auto r = run({"scan_case_root"}, R"({"rootPath":")" + tmp_ + R"(/律所资料"})");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(masked(r.out), read_file(VEMO_GOLDEN_DIR "/scan_case_root.json"));
}

TEST_F(BridgeCli, ListingMatchesGolden) {
  file("卷宗/b.pdf", 0);
  file("卷宗/A.pdf", 5);
  file("卷宗/a/z.pdf", 6, -1);
  file("卷宗/证据/合同.PDF", 7);
  file("卷宗/a\\b.md", 8);
  file("卷宗/忽略.exe", 9);
  file("卷宗/.git/x.pdf", 9);
  file("卷宗/1/2/3/4/5/深.txt", 10);
  file("卷宗/1/2/3/4/5/6/更深.txt", 11);
  const auto r = run({"list_case_files"}, R"({"sourcePath":")" + tmp_ + R"(/卷宗/","extra":[1]})");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(masked(r.out), read_file(VEMO_GOLDEN_DIR "/list_case_files.json"));
}

struct ExitCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int exit_code;
  std::string out;
  std::string err;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class BridgeCliExit : public BridgeCli, public testing::WithParamInterface<ExitCase> {};

TEST_P(BridgeCliExit, StreamsAndExitCodes) {
  const auto& c = GetParam();
  const auto r = run(c.args, c.input);
  EXPECT_EQ(r.exit_code, c.exit_code);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BridgeCliExit,
    testing::Values(
        ExitCase{"snake_case_key", {"scan_case_root"}, R"({"root_path":"/"})", 2, "",
                 "命令 scan_case_root 的参数 rootPath 无效：缺少参数 `rootPath`\n"},
        ExitCase{"unknown_command", {"Scan_case_root"}, R"({"rootPath":"/"})", 2, "", "未知命令：Scan_case_root\n"},
        ExitCase{"missing_command", {}, "{}", 2, "", "未知命令：\n用法：vemo-bridge 命令名 < 参数.json\n"},
        ExitCase{"stdin_not_an_object", {"list_case_files"}, "[]", 2, "",
                 "命令 list_case_files 的参数 （标准输入） 无效：应为一个 JSON 对象\n"},
        ExitCase{"stdin_not_json", {"list_case_files"}, "{", 2, "",
                 "命令 list_case_files 的参数 （标准输入） 无效：应为一个 JSON 对象\n"},
        ExitCase{"body_failure", {"scan_case_root"}, R"({"rootPath":"/没有这个文件夹"})", 1,
                 "\"选择的文件夹不存在，请重新选择。\"\n", ""},
        ExitCase{"listing_failure", {"list_case_files"}, R"({"sourcePath":"/没有这个文件夹"})", 1,
                 "\"案件源文件夹不存在，无法同步文件清单。\"\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
