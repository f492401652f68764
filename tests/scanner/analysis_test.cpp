#include <sys/stat.h>

#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "fixture.h"
#include "scanner/analysis.h"
#include "scanner/case_walk.h"

namespace {

using namespace vemo::scanner;
using vemo::CandidateStatus;
using vemo::testing::TempTree;

TEST(Analysis, FullScoreCaseFolder) {
  TempTree t;
  const std::string folder = "（2023）京0105民初123号 甲某诉乙某合同纠纷";
  for (const char* f : {"起诉状.pdf", "证据目录.docx", "开庭传票.jpg", "判决书.pdf", "委托书.pdf"}) {
    t.file(folder + "/" + f, 10);
  }
  auto c = analyze_case_folder(t.path(folder), {"结构"});
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->sourcePath, t.path(folder));
  EXPECT_EQ(c->folderName, folder);
  EXPECT_EQ(c->suggestedName, folder);
  EXPECT_EQ(c->caseNumber, "（2023）京0105民初123号");
  EXPECT_EQ(c->role, "原告代理");
  EXPECT_EQ(c->stage, "一审");
  EXPECT_EQ(c->fileCount, 5u);
  EXPECT_EQ(c->totalBytes, 50u);
  EXPECT_EQ(c->confidence, 96);
  EXPECT_EQ(c->status, CandidateStatus::ready);
  EXPECT_TRUE(c->selected);
  EXPECT_EQ(c->sampleFiles.size(), 5u);
  EXPECT_EQ(c->reasons, (std::vector<std::string>{"结构", "目录名包含法院案号", "目录名包含常见案件特征",
                                                  "识别到典型法律文书", "根据文件线索推断为原告代理",
                                                  "识别到一审阶段材料", "目录内包含5份有效文件"}));
}

struct GoldenCase {
  const char* name;
  std::string folder;
  std::vector<std::string> files;
  unsigned confidence;
  CandidateStatus status;
  bool selected;
  std::optional<std::string> case_number;
  std::vector<std::string> reasons;
};
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class AnalysisGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(AnalysisGolden, ScoreStatusAndReasons) {
  const auto& g = GetParam();
  TempTree t;
  for (const auto& f : g.files) t.file(g.folder + "/" + f);
  auto c = analyze_case_folder(t.path(g.folder), {});
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->confidence, g.confidence);
  EXPECT_EQ(c->status, g.status);
  EXPECT_EQ(c->selected, g.selected);
  EXPECT_EQ(c->caseNumber, g.case_number);
  EXPECT_EQ(c->reasons, g.reasons);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnalysisGolden,
    testing::Values(
        GoldenCase{"plain_folder", "资料", {"照片.jpg"}, 28, CandidateStatus::excluded, false, std::nullopt,
                   {"仅根据目录结构识别，建议人工确认"}},
        GoldenCase{"case_number_only", "(2021)粤03民终456号", {"材料.txt"}, 46, CandidateStatus::excluded, false,
                   "(2021)粤03民终456号", {"目录名包含法院案号"}},
        // 28 + 14 + 16 = 58: review and selected.
        GoldenCase{"review_band", "甲某纠纷", {"原告身份证.jpg"}, 58, CandidateStatus::review, true, std::nullopt,
                   {"目录名包含常见案件特征", "根据文件线索推断为原告代理"}},
        // 28 + 22 + 16 + 12 = 78: the lowest ready score.
        GoldenCase{"ready_threshold", "资料", {"答辩状.docx", "开庭笔录.pdf"}, 78, CandidateStatus::ready, true,
                   std::nullopt, {"识别到典型法律文书", "根据文件线索推断为被告代理", "识别到一审阶段材料"}},
        // 28 + 14 + 8 = 50: the lowest selected score.
        GoldenCase{"review_threshold", "丙某盗窃案", {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}, 50,
                   CandidateStatus::review, true, std::nullopt, {"目录名包含常见案件特征", "目录内包含5份有效文件"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WalkCase {
  const char* name;
  std::vector<std::string> files;  // relative to the case folder
  std::set<std::string> counted;   // file names expected in the count
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class CaseFileWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(CaseFileWalk, CountsOnlyAcceptedFiles) {
  const auto& w = GetParam();
  TempTree t;
  t.dir("案");
  for (const auto& f : w.files) t.file("案/" + f);
  std::set<std::string> seen;
  walk_case_files(t.path("案"), [&](const WalkedFile& f) { seen.insert(std::string(f.name)); });
  EXPECT_EQ(seen, w.counted);
  auto c = analyze_case_folder(t.path("案"), {});
  EXPECT_EQ(c.has_value(), !w.counted.empty());
  if (c) {
    EXPECT_EQ(c->fileCount, w.counted.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaseFileWalk,
    testing::Values(
        WalkCase{"no_accepted_file", {"a.exe", "b.rar"}, {}},
        WalkCase{"extension_case_and_shape",
                 {"合同.PDF", "证据.Docx", "scan.pdf.bak", ".pdf", ".~合同.docx", "无扩展名", "a.pdfpdfpdfpdfpdfp"},
                 {"合同.PDF", "证据.Docx", ".~合同.docx"}},
        WalkCase{"ignored_folders_any_depth",
                 {"node_modules/a.pdf", ".git/b.pdf", "证据/临时文件/c.pdf", "证据/.hidden/d.pdf", "证据/缓存2/e.pdf",
                  "Node_Modules/f.pdf"},
                 {"e.pdf"}},
        WalkCase{"depth_six_seen_depth_seven_not", {"1/2/3/4/5/six.pdf", "1/2/3/4/5/6/seven.pdf", "top.pdf"},
                 {"six.pdf", "top.pdf"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaseFileWalkLinks, LinksBelowTheFolderAreNotFollowedButTheFolderItselfIs) {
  TempTree t;
  t.file("外/外部.pdf");
  t.file("案/本地.pdf");
  t.link(t.path("外"), "案/目录链接");
  t.link(t.path("外/外部.pdf"), "案/文件链接.pdf");
  mkfifo(t.path("案/管道.pdf").c_str(), 0600);
  t.link(t.path("案"), "案的链接");
  for (const char* folder : {"案", "案的链接"}) {
    auto c = analyze_case_folder(t.path(folder), {});
    ASSERT_TRUE(c.has_value()) << folder;
    EXPECT_EQ(c->sampleFiles, std::vector<std::string>{"本地.pdf"}) << folder;
  }
}

TEST(CaseFileCounting, TimesSizesAndSamples) {
  TempTree t;
  const std::vector<std::string> names{"1.pdf", "2.pdf", "3.pdf", "4.pdf", "5.pdf", "6.pdf", "7.pdf"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    t.file("案/" + names[i], i + 1);
    t.mtime("案/" + names[i], 1600000000 + static_cast<long long>(i));
  }
  t.file("案/旧.pdf", 100);
  t.mtime("案/旧.pdf", -315619200);  // 1960
  auto c = analyze_case_folder(t.path("案"), {});
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->fileCount, 8u);
  EXPECT_EQ(c->totalBytes, 128u);
  EXPECT_EQ(c->latestModified, 1600000006u);
  EXPECT_EQ(c->sampleFiles.size(), 5u);

  TempTree old;
  old.file("案/旧.pdf");
  old.mtime("案/旧.pdf", -1);
  auto only_old = analyze_case_folder(old.path("案"), {});
  ASSERT_TRUE(only_old.has_value());
  EXPECT_EQ(only_old->fileCount, 1u);
  EXPECT_FALSE(only_old->latestModified.has_value());
}

TEST(CaseFolderName, UntitledWhenNotUnicodeAndTrimmed) {
  TempTree t;
  t.file("\xff\xfe/a.pdf");
  t.file("\u3000甲某诉乙某 /a.pdf");
  auto bad = analyze_case_folder(t.path("\xff\xfe"), {});
  ASSERT_TRUE(bad.has_value());
  EXPECT_EQ(bad->folderName, "未命名案件");
  EXPECT_EQ(bad->sourcePath, t.path("\xEF\xBF\xBD\xEF\xBF\xBD"));
  auto spaced = analyze_case_folder(t.path("\u3000甲某诉乙某 ") + "/", {});
  ASSERT_TRUE(spaced.has_value());
  EXPECT_EQ(spaced->folderName, "甲某诉乙某");
  EXPECT_EQ(spaced->sourcePath, t.path("\u3000甲某诉乙某 ") + "/");
}

TEST(CandidateId, RandomVersionFourUuids) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const std::string a = new_candidate_id(), b = new_candidate_id();
  EXPECT_TRUE(std::regex_match(a, form)) << a;
  EXPECT_TRUE(std::regex_match(b, form)) << b;
  EXPECT_NE(a, b);
}

}  // namespace
