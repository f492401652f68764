#include <gtest/gtest.h>

#include <map>

#include "fixture.h"
#include "scanner/scanner.h"

namespace {

using namespace vemo::scanner;
using vemo::CandidateStatus;
using vemo::CaseCandidate;
using vemo::testing::TempTree;

struct RootErrorCase {
  const char* name;
  std::function<std::string(const TempTree&)> root;
  std::string message;
};
void PrintTo(const RootErrorCase& c, std::ostream* os) { *os << c.name; }

class ScanRootErrors : public testing::TestWithParam<RootErrorCase> {};

TEST_P(ScanRootErrors, FailWithTheRootMessage) {
  TempTree t;
  t.file("文件.pdf");
  t.file("案件/a.pdf");
  const auto r = scan_case_root(GetParam().root(t));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), GetParam().message);
}

const std::string kMissing = "选择的文件夹不存在，请重新选择。";

INSTANTIATE_TEST_SUITE_P(
    Table, ScanRootErrors,
    testing::Values(
        RootErrorCase{"missing", [](const TempTree& t) { return t.path("没有"); }, kMissing},
        RootErrorCase{"below_a_file", [](const TempTree& t) { return t.path("文件.pdf/子"); }, kMissing},
        RootErrorCase{"empty_text", [](const TempTree&) { return std::string(); }, kMissing},
        RootErrorCase{"nul_inside", [](const TempTree& t) { return t.path("案件") + std::string("\0x", 2); },
                      kMissing},
        RootErrorCase{"a_file", [](const TempTree& t) { return t.path("文件.pdf"); },
                      "请选择一个文件夹，而不是单个文件。"},
        RootErrorCase{"link_to_a_file",
                      [](const TempTree& t) {
                        t.link(t.path("文件.pdf"), "链接.pdf");
                        return t.path("链接.pdf");
                      },
                      "请选择一个文件夹，而不是单个文件。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scan, RootFallbackWhenNoStructureIsRecognised) {
  TempTree t;
  t.file("律所资料/照片.jpg");
  t.dir("律所资料/2023");
  const std::string root = t.path("律所资料") + "/";
  auto r = scan_case_root(root);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->rootPath, root);
  EXPECT_EQ(r->scannedFolders, 1u);
  EXPECT_EQ(r->scannedFiles, 1u);
  ASSERT_EQ(r->candidates.size(), 1u);
  EXPECT_EQ(r->candidates[0].sourcePath, root);
  EXPECT_EQ(r->candidates[0].reasons,
            (std::vector<std::string>{"未识别出案件目录结构，请人工确认", "仅根据目录结构识别，建议人工确认"}));
}

// Lawyers' own layouts: case folders named after their year, execution numbers, and year folders that
// hold files themselves. None of them may be dropped without a word.
TEST(Scan, YearPrefixedAndExecutionFoldersBecomeCandidates) {
  TempTree t;
  for (const char* name : {"2024-王某诉李某离婚纠纷", "2024.03 周某离婚纠纷", "2024年 吴某合同纠纷"}) {
    t.file(std::string("律所/") + name + "/起诉状.docx");
  }
  t.file("律所/（2024）粤0304执5678号 赵六申请执行（深圳）/执行申请书.docx");
  t.file("律所/（2023）沪0115执1号/执行申请书.docx");
  t.file("律所/2024年度/甲某纠纷/起诉状.docx");
  t.file("律所/2023-结案/说明.txt");
  auto r = scan_case_root(t.path("律所"));
  ASSERT_TRUE(r.ok()) << r.error();
  std::map<std::string, const CaseCandidate*> by_folder;
  for (const auto& c : r->candidates) by_folder[c.folderName] = &c;
  ASSERT_EQ(by_folder.size(), 7u);
  EXPECT_EQ(by_folder["2024-王某诉李某离婚纠纷"]->suggestedName, "王某诉李某离婚纠纷");
  EXPECT_EQ(by_folder["2024.03 周某离婚纠纷"]->suggestedName, "周某离婚纠纷");
  EXPECT_EQ(by_folder["2024年 吴某合同纠纷"]->suggestedName, "吴某合同纠纷");
  const auto* execution = by_folder["（2024）粤0304执5678号 赵六申请执行（深圳）"];
  EXPECT_EQ(execution->suggestedName, "（2024）粤0304执5678号 赵六申请执行（深圳）");
  EXPECT_EQ(execution->caseNumber, "（2024）粤0304执5678号");
  const auto* number_only = by_folder["（2023）沪0115执1号"];
  EXPECT_EQ(number_only->caseNumber, "（2023）沪0115执1号");
  EXPECT_NE(number_only->status, CandidateStatus::excluded);
  EXPECT_EQ(by_folder["甲某纠纷"]->reasons.front(), "位于「2024年度」分组内，自动下钻识别");
  // The year folder that holds a stray file is offered, with why, and proposed for exclusion.
  const auto* stray = by_folder["2023-结案"];
  EXPECT_EQ(stray->status, CandidateStatus::excluded);
  EXPECT_EQ(stray->reasons.front(), "「2023-结案」像年份或分组文件夹，但直接存放文件，按一个案件目录识别");
}

TEST(Scan, FoldersWithoutAcceptedFilesGiveNoCandidates) {
  TempTree t;
  t.file("律所资料/甲某/a.exe");
  t.dir("律所资料/2023/乙某");
  t.dir("律所资料/2023/丙某");
  auto r = scan_case_root(t.path("律所资料"));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->candidates.empty());
  EXPECT_EQ(r->scannedFiles, 0u);
  EXPECT_EQ(r->scannedFolders, 4u);
}

TEST(Scan, SimilarNamesAreMarkedAndResultIsSorted) {
  TempTree t;
  t.file("案件库/甲乙-合同纠纷/起诉状.pdf");
  t.file("案件库/01 甲乙 合同纠纷/起诉状.pdf");
  t.file("案件库/02 甲乙 合同纠纷/a.pdf");
  for (int i = 0; i < 5; ++i) {
    t.file("案件库/（2023）京0105民初123号 丙某诉丁某合同纠纷/" + std::to_string(i) + "判决书 开庭.pdf");
  }
  t.file("案件库/资料/照片.jpg");
  const std::string root = t.path("案件库");
  auto r = scan_case_root(root);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->scannedFolders, 5u);
  EXPECT_EQ(r->scannedFiles, 9u);
  std::vector<std::pair<std::string, unsigned>> order;
  for (const auto& c : r->candidates) order.emplace_back(c.folderName, c.confidence);
  // The two scores of 80 are capped at 74 and ordered by suggested name bytes (" " before "-");
  // the third similar name keeps its 42.
  using Row = std::pair<std::string, unsigned>;
  EXPECT_EQ(order, (std::vector<Row>{{"（2023）京0105民初123号 丙某诉丁某合同纠纷", 96},
                                     {"01 甲乙 合同纠纷", 74},
                                     {"甲乙-合同纠纷", 74},
                                     {"02 甲乙 合同纠纷", 42},
                                     {"资料", 28}}));
  for (int i = 1; i <= 3; ++i) {
    const auto& c = r->candidates[i];
    EXPECT_EQ(c.status, CandidateStatus::review) << c.folderName;
    EXPECT_EQ(c.reasons.back(), "发现相似案件目录，请确认是否重复") << c.folderName;
  }
  EXPECT_EQ(r->candidates[0].reasons.back(), "目录内包含5份有效文件");
}

CaseCandidate candidate(std::string name, unsigned confidence, CandidateStatus status, bool selected) {
  CaseCandidate c;
  c.suggestedName = std::move(name);
  c.confidence = static_cast<std::uint8_t>(confidence);
  c.status = status;
  c.selected = selected;
  c.reasons = {"r"};
  return c;
}

TEST(SimilarNameRule, MarksEverySharedKeyOnce) {
  std::vector<CaseCandidate> list{
      candidate("甲乙-合同纠纷", 96, CandidateStatus::ready, true),
      candidate("甲乙 合同纠纷", 28, CandidateStatus::excluded, false),
      candidate("合同纠纷A", 60, CandidateStatus::review, true),
      candidate("合同纠纷a", 60, CandidateStatus::review, true),
      candidate("", 46, CandidateStatus::excluded, false),
      candidate("", 46, CandidateStatus::excluded, false),
  };
  apply_similar_name_rule(list);
  const std::string similar = "发现相似案件目录，请确认是否重复";
  EXPECT_EQ(list[0].confidence, 74);
  EXPECT_EQ(list[0].status, CandidateStatus::review);
  EXPECT_TRUE(list[0].selected);
  EXPECT_EQ(list[1].confidence, 28);
  EXPECT_EQ(list[1].status, CandidateStatus::review);
  EXPECT_FALSE(list[1].selected);
  for (int i : {0, 1, 4, 5}) EXPECT_EQ(list[i].reasons, (std::vector<std::string>{"r", similar})) << i;
  for (int i : {2, 3}) EXPECT_EQ(list[i].reasons, std::vector<std::string>{"r"}) << i;
}

TEST(SortCandidates, ConfidenceThenNameBytesThenStable) {
  std::vector<CaseCandidate> list{candidate("甲", 96, CandidateStatus::ready, true),
                                  candidate("丙", 74, CandidateStatus::review, true),
                                  candidate("乙", 96, CandidateStatus::ready, true),
                                  candidate("甲", 96, CandidateStatus::ready, true),
                                  candidate("甲乙", 96, CandidateStatus::ready, true)};
  list[0].id = "first";
  list[3].id = "second";
  sort_candidates(list);
  std::vector<std::string> names;
  for (const auto& c : list) names.push_back(c.suggestedName + ":" + c.id);
  EXPECT_EQ(names, (std::vector<std::string>{"乙:", "甲:first", "甲:second", "甲乙:", "丙:"}));
}

}  // namespace
