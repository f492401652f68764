#include <gtest/gtest.h>

#include "scanner/analysis.h"
#include "scanner/case_walk.h"
#include "scanner/names.h"
#include "scanner/scanner.h"

namespace {

using namespace vemo::scanner;

struct NameCase {
  std::string input;
  bool expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.input; }

class CaseName : public testing::TestWithParam<NameCase> {};
TEST_P(CaseName, LooksLikeCaseName) { EXPECT_EQ(looks_like_case_name(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Table, CaseName,
                         testing::Values(NameCase{"2023民初123号", true}, NameCase{"2023年纠纷", true},
                                         NameCase{"起诉模板汇总", false}, NameCase{"甲某诉乙某", true},
                                         NameCase{"诉讼", false}, NameCase{"劳动仲裁", true},
                                         NameCase{"仲裁案件", false}, NameCase{"丙某盗窃案", true},
                                         NameCase{"结案", false}, NameCase{"", false},
                                         NameCase{"张某涉嫌诈骗", true}, NameCase{"买卖合同纠纷", true},
                                         NameCase{"盗窃案", false}, NameCase{"甲诉乙案", true},
                                         // A year followed by a case, not by a year word, names the case.
                                         NameCase{"2024-王某诉李某离婚纠纷", true},
                                         NameCase{"2024.03 周某离婚纠纷", true},
                                         NameCase{"2024年 吴某合同纠纷", true}, NameCase{"2024年度", false},
                                         // Execution numbers of every kind.
                                         NameCase{"（2024）粤0304执5678号 赵六申请执行", true},
                                         NameCase{"（2023）沪0115执1号", true}, NameCase{"(2022)京01执保12号", true},
                                         NameCase{"（2021）沪01执异3号", true}, NameCase{"执行", false}));

class YearFolder : public testing::TestWithParam<NameCase> {};
TEST_P(YearFolder, IsYearFolder) { EXPECT_EQ(is_year_folder(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Table, YearFolder,
                         testing::Values(NameCase{"2023", true}, NameCase{"2023年", true},
                                         NameCase{"2024-结案", true}, NameCase{"1999", false},
                                         NameCase{"202", false}, NameCase{"20a3", false},
                                         NameCase{"２０２３", false}, NameCase{"", false},
                                         NameCase{"2024年度", true}, NameCase{"2023-结案", true},
                                         NameCase{"2024 已结", true}, NameCase{"2024.03", true},
                                         NameCase{"2024年3月", true}, NameCase{"2024年案件", true},
                                         NameCase{"2024-王某诉李某离婚纠纷", false},
                                         NameCase{"2024.03 周某离婚纠纷", false},
                                         NameCase{"2024年 吴某合同纠纷", false}, NameCase{"2024年纠纷", false},
                                         NameCase{"2024-张三", false}, NameCase{"20241", false}));

class GroupName : public testing::TestWithParam<NameCase> {};
TEST_P(GroupName, IsGroupName) { EXPECT_EQ(is_group_name(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Table, GroupName,
                         testing::Values(NameCase{"在办案件", true}, NameCase{"客户资料汇总备份", true},
                                         NameCase{"客户资料汇总备份文件夹", false}, NameCase{"归档", true},
                                         NameCase{"甲公司", false}));

class IgnoredFolder : public testing::TestWithParam<NameCase> {};
TEST_P(IgnoredFolder, IsIgnoredFolder) { EXPECT_EQ(is_ignored_folder(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Table, IgnoredFolder,
                         testing::Values(NameCase{".DS_Store", true}, NameCase{".Git", true},
                                         NameCase{"NODE_MODULES", true}, NameCase{"__MACOSX", true},
                                         NameCase{"缓存", true}, NameCase{"临时文件", true},
                                         NameCase{"缓存2", false}, NameCase{"node_modules_old", false},
                                         NameCase{"", false}, NameCase{"证据", false}));

struct TextCase {
  std::string input;
  std::string expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.input; }

class SuggestedName : public testing::TestWithParam<TextCase> {};
TEST_P(SuggestedName, StripsNumberingAndClosingBrackets) {
  EXPECT_EQ(suggested_name(GetParam().input), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Table, SuggestedName,
                         testing::Values(TextCase{"01-甲某诉乙某", "甲某诉乙某"},
                                         TextCase{"2023.05 丙某盗窃案", "丙某盗窃案"},
                                         TextCase{"（一审）甲某诉乙某", "一审）甲某诉乙某"},
                                         TextCase{"甲某诉乙某（一审）", "甲某诉乙某（一审"},
                                         TextCase{"2023", ""}, TextCase{"2023民初12号", "2023民初12号"},
                                         TextCase{"3、_(甲某) ", "甲某"}, TextCase{"甲 乙", "甲 乙"},
                                         TextCase{"2024年 吴某合同纠纷", "吴某合同纠纷"},
                                         TextCase{"2024-王某诉李某离婚纠纷", "王某诉李某离婚纠纷"},
                                         // A case number keeps the name whole, brackets and all.
                                         TextCase{"（2024）粤0304执5678号 赵六申请执行（深圳）",
                                                  "（2024）粤0304执5678号 赵六申请执行（深圳）"}));

struct NumberCase {
  std::string input;
  std::optional<std::string> expected;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.input; }

class CaseNumber : public testing::TestWithParam<NumberCase> {};
TEST_P(CaseNumber, FindsBracketedYearUpToHao) { EXPECT_EQ(case_number(GetParam().input), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Table, CaseNumber,
    testing::Values(NumberCase{"甲某（2023）京0105民初123号", "（2023）京0105民初123号"},
                    NumberCase{"(2023)粤03民终456号之一", "(2023)粤03民终456号"},
                    NumberCase{"（2023）合同号", std::nullopt}, NumberCase{"（23）民初5号", std::nullopt},
                    NumberCase{"(2022)备注号（2023）京01民初8号", "（2023）京01民初8号"},
                    NumberCase{"（2023）京01民初8", std::nullopt}, NumberCase{"（2023", std::nullopt},
                    NumberCase{"甲某诉乙某", std::nullopt},
                    NumberCase{"（2024）粤0304执5678号 赵六申请执行", "（2024）粤0304执5678号"},
                    NumberCase{"（2023）沪0115执1号", "（2023）沪0115执1号"},
                    NumberCase{"(2022)京01执保12号", "(2022)京01执保12号"},
                    NumberCase{"（2021）沪01执异3号之二", "（2021）沪01执异3号"},
                    NumberCase{"（2024）执行号", std::nullopt}));

class SimilarKey : public testing::TestWithParam<TextCase> {};
TEST_P(SimilarKey, RemovesOnlyTheSevenCharacters) {
  EXPECT_EQ(similar_name_key(GetParam().input), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Table, SimilarKey,
                         testing::Values(TextCase{"甲乙-合同纠纷", "甲乙合同纠纷"},
                                         TextCase{"甲乙 合同纠纷", "甲乙合同纠纷"},
                                         TextCase{"(甲)_（乙）", "甲乙"}, TextCase{"合同纠纷A", "合同纠纷A"},
                                         TextCase{"甲\u3000乙", "甲\u3000乙"}, TextCase{"", ""}));

struct PathCase {
  std::string path;
  std::optional<std::string> last;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.path; }

class LastComponent : public testing::TestWithParam<PathCase> {};
TEST_P(LastComponent, NamesTheLastComponent) {
  const auto got = last_component(GetParam().path);
  EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, GetParam().last);
}
INSTANTIATE_TEST_SUITE_P(Table, LastComponent,
                         testing::Values(PathCase{"/a/b", "b"}, PathCase{"/a/b/", "b"}, PathCase{"/a/b//", "b"},
                                         PathCase{"/a/b/.", "b"}, PathCase{"/", std::nullopt},
                                         PathCase{"", std::nullopt}, PathCase{"/a/..", std::nullopt},
                                         PathCase{"a\\b", "a\\b"}, PathCase{"案件", "案件"}));

TEST(JoinPath, AddsOneSlashOnly) {
  EXPECT_EQ(join_path("/r", "x"), "/r/x");
  EXPECT_EQ(join_path("/r/", "x"), "/r/x");
  EXPECT_EQ(join_path("/r\\", "x"), "/r\\/x");
}

struct ExtCase {
  std::string name;
  bool accepted;
};
void PrintTo(const ExtCase& c, std::ostream* os) { *os << c.name; }

class Extension : public testing::TestWithParam<ExtCase> {};
TEST_P(Extension, AcceptsOnlyCaseFileExtensions) {
  const auto ext = file_extension(GetParam().name);
  EXPECT_EQ(ext && accepted_extension(*ext).has_value(), GetParam().accepted);
}
INSTANTIATE_TEST_SUITE_P(Table, Extension,
                         testing::Values(ExtCase{"合同.PDF", true}, ExtCase{"证据.Docx", true},
                                         ExtCase{"scan.pdf.bak", false}, ExtCase{".pdf", false},
                                         ExtCase{".~合同.docx", true}, ExtCase{"a.", false},
                                         ExtCase{"readme", false}, ExtCase{"a.exe", false},
                                         ExtCase{"照片.HEIC", true}, ExtCase{"x.pdfpdfpdfpdfpdfp", false}));

struct VocabularyCase {
  std::string text;
  std::string role;
  std::string stage;
};
void PrintTo(const VocabularyCase& c, std::ostream* os) { *os << c.text; }

class Vocabulary : public testing::TestWithParam<VocabularyCase> {};
TEST_P(Vocabulary, FirstMatchingGroupWins) {
  EXPECT_EQ(infer_role(GetParam().text), GetParam().role);
  EXPECT_EQ(infer_stage(GetParam().text), GetParam().stage);
}
INSTANTIATE_TEST_SUITE_P(Table, Vocabulary,
                         testing::Values(VocabularyCase{"被告 辩护", "刑事辩护", "材料整理"},
                                         VocabularyCase{"起诉书.pdf", "刑事辩护", "材料整理"},
                                         VocabularyCase{"起诉状.pdf", "原告代理", "材料整理"},
                                         VocabularyCase{"答辩状 原告", "被告代理", "材料整理"},
                                         VocabularyCase{"执行 一审", "待确认", "执行"},
                                         VocabularyCase{"拘留通知", "刑事辩护", "侦查"},
                                         VocabularyCase{"上诉状 开庭", "待确认", "二审"},
                                         VocabularyCase{"受理通知书", "待确认", "立案"},
                                         VocabularyCase{"照片", "待确认", "材料整理"}));

}  // namespace
