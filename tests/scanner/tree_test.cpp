#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "fixture.h"
#include "scanner/folder_tree.h"

namespace {

using namespace vemo::scanner;
using vemo::testing::TempTree;

using Chosen = std::vector<std::pair<std::string, std::vector<std::string>>>;

struct TreeCase {
  const char* name;
  std::string root;                  // relative to the temporary folder
  std::vector<std::string> folders;  // relative to the root
  Chosen expected;                   // relative to the root, sorted; "" is the root itself
  std::uint64_t scanned_folders;
};
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class CaseFolderChoice : public testing::TestWithParam<TreeCase> {};

TEST_P(CaseFolderChoice, ChoosesByFolderNames) {
  const auto& c = GetParam();
  TempTree t;
  const std::string root = t.dir(c.root);
  for (const auto& f : c.folders) t.dir(c.root + "/" + f);
  t.file(c.root + "/说明.txt");  // files never become tree nodes

  auto tree = build_folder_tree(root, 0);
  ASSERT_TRUE(tree.ok()) << tree.error();
  EXPECT_EQ(count_folder_nodes(*tree) - 1, c.scanned_folders);
  std::vector<CaseFolder> out;
  collect_case_folders(*tree, 0, std::nullopt, out);
  Chosen got;
  for (const auto& f : out) {
    ASSERT_EQ(f.path.rfind(root, 0), 0u) << f.path;
    std::string rel = f.path.substr(root.size());
    if (!rel.empty()) rel.erase(0, 1);
    got.emplace_back(rel, f.reasons);
  }
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, c.expected);
}

const std::string kSelf = "所选文件夹本身识别为一个案件目录";
std::string group(const std::string& parent) { return "位于「" + parent + "」分组内，自动下钻识别"; }

INSTANTIATE_TEST_SUITE_P(
    Table, CaseFolderChoice,
    testing::Values(
        TreeCase{"root_is_the_case", "（2023）京0105民初123号 甲某诉乙某", {"证据", "庭审"},
                 {{"", {kSelf}}}, 2},
        TreeCase{"root_case_with_one_case_child", "丙某盗窃案", {"甲某纠纷"}, {{"", {kSelf}}}, 1},
        TreeCase{"case_like_root_with_two_case_children", "丙某盗窃案", {"甲某纠纷", "乙某纠纷"},
                 {{"乙某纠纷", {}}, {"甲某纠纷", {}}}, 2},
        TreeCase{"plain_root_two_cases", "案件库", {"甲某诉乙某合同纠纷", "丙某盗窃案"},
                 {{"丙某盗窃案", {}}, {"甲某诉乙某合同纠纷", {}}}, 2},
        TreeCase{"year_folder", "律所资料", {"2023/甲某合同纠纷", "2023/资料"},
                 {{"2023/甲某合同纠纷", {group("2023")}}, {"2023/资料", {}}}, 3},
        TreeCase{"group_folder", "律所资料", {"在办案件/甲公司", "在办案件/乙公司"},
                 {{"在办案件/乙公司", {}}, {"在办案件/甲公司", {}}}, 3},
        TreeCase{"long_name_is_not_a_group", "律所资料", {"客户资料汇总备份文件夹/甲公司"},
                 {{"客户资料汇总备份文件夹", {}}}, 2},
        TreeCase{"plain_depth_one_folder", "律所资料", {"甲某"}, {{"甲某", {}}}, 1},
        TreeCase{"one_case_like_child_drills_down", "律所资料", {"乙某/丙某盗窃案", "乙某/资料"},
                 {{"乙某/丙某盗窃案", {group("乙某")}}, {"乙某/资料", {}}}, 3},
        TreeCase{"case_folder_with_two_case_children", "律所资料", {"甲某诉乙某案/一审纠纷", "甲某诉乙某案/二审纠纷"},
                 {{"甲某诉乙某案/一审纠纷", {group("甲某诉乙某案")}}, {"甲某诉乙某案/二审纠纷", {group("甲某诉乙某案")}}},
                 3},
        TreeCase{"ignored_folders_left_out", "律所资料", {".git/甲某纠纷", "node_modules", "缓存", "甲某"},
                 {{"甲某", {}}}, 1},
        TreeCase{"nothing_below_depth_two", "律所资料", {"2023/甲/乙/丙"}, {{"2023/甲", {}}}, 2},
        TreeCase{"empty_root", "律所资料", {}, {}, 0},
        TreeCase{"year_folder_without_children", "律所资料", {"2024年"},
                 {{"2024年", {"「2024年」像年份或分组文件夹，但直接存放文件，按一个案件目录识别"}}}, 1},
        TreeCase{"year_prefixed_case_folders", "律所资料",
                 {"2024-王某诉李某离婚纠纷", "2024.03 周某离婚纠纷", "2024年 吴某合同纠纷", "2024-张三"},
                 {{"2024-张三", {}}, {"2024-王某诉李某离婚纠纷", {}}, {"2024.03 周某离婚纠纷", {}},
                  {"2024年 吴某合同纠纷", {}}},
                 4},
        TreeCase{"true_year_folders", "律所资料", {"2024年度/甲某纠纷", "2023-结案/乙某", "2024/丙某"},
                 {{"2023-结案/乙某", {}}, {"2024/丙某", {}}, {"2024年度/甲某纠纷", {group("2024年度")}}}, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderTree, LinkTargetsAreListedThroughTheLink) {
  TempTree t;
  t.dir("目标/甲某纠纷");
  t.dir("目标/乙某纠纷");
  t.dir("根");
  t.link(t.path("目标"), "根/链接");
  t.link(t.path("根/不存在"), "根/断链");
  t.file("根/文件.pdf");
  t.link(t.path("根/文件.pdf"), "根/文件链接");
  auto tree = build_folder_tree(t.path("根"), 0);
  ASSERT_TRUE(tree.ok());
  ASSERT_EQ(tree->children.size(), 1u);
  EXPECT_EQ(tree->children[0].path, t.path("根/链接"));
  EXPECT_EQ(tree->children[0].children.size(), 2u);
  std::vector<CaseFolder> out;
  collect_case_folders(*tree, 0, std::nullopt, out);
  ASSERT_EQ(out.size(), 2u);
  for (const auto& f : out) {
    EXPECT_EQ(f.path.rfind(t.path("根/链接/"), 0), 0u) << f.path;
    EXPECT_EQ(f.reasons, std::vector<std::string>{"位于「链接」分组内，自动下钻识别"});
  }
}

TEST(FolderTree, RootThatCannotBeListedFailsWithPathAndCause) {
  TempTree t;
  t.file("文件.txt");
  const std::string below_file = t.path("文件.txt/子");
  auto tree = build_folder_tree(below_file, 0);
  ASSERT_FALSE(tree.ok());
  EXPECT_EQ(tree.error(), "无法读取文件夹 " + below_file + "：Not a directory");
}

TEST(FolderTree, NodeNamesAreTrimmedAndEmptyWhenNotUnicode) {
  TempTree t;
  t.dir("根/\u3000甲某 ");
  t.dir("根/\xff\xfe");
  auto tree = build_folder_tree(t.path("根") + "/", 0);
  ASSERT_TRUE(tree.ok());
  EXPECT_EQ(tree->name, "根");
  std::vector<std::string> names, paths;
  for (const auto& c : tree->children) {
    names.push_back(c.name);
    paths.push_back(c.path);
  }
  std::sort(names.begin(), names.end());
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(names, (std::vector<std::string>{"", "甲某"}));
  EXPECT_EQ(paths, (std::vector<std::string>{t.path("根/\u3000甲某 "), t.path("根/\xff\xfe")}));
}

}  // namespace
