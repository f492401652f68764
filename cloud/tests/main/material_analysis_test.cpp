// What the service reads out of a material's text: category, summary, key elements, timeline, clauses.

#include <gtest/gtest.h>

#include "lib/text/utf8.h"
#include "main/materials/material_analysis.h"

namespace vemo::cloud::testing {
namespace {

using namespace main;

constexpr const char* kJudgment =
    "北京市朝阳区人民法院\n民 事 判 决 书\n（2024）京0105民初12345号\n"
    "原告：张三，男，1980年5月6日出生，公民身份号码110105198005060012。\n"
    "被告：李四，女，住北京市海淀区。\n"
    "原告张三向本院提出诉讼请求：判令被告归还借款人民币50,000元及利息。2023年1月15日，被告向原告借款5万元，"
    "约定2023年12月31日前归还。";

struct CategoryRow {
  const char* filename;
  const char* text;
  const char* category;
};
void PrintTo(const CategoryRow& row, std::ostream* os) { *os << row.filename << " / " << row.category; }

class MaterialCategory : public ::testing::TestWithParam<CategoryRow> {};

TEST_P(MaterialCategory, ByNameThenByTheTextsOpening) {
  EXPECT_EQ(category_of(GetParam().filename, GetParam().text), GetParam().category);
  EXPECT_TRUE(is_material_category(GetParam().category));
}

INSTANTIATE_TEST_SUITE_P(
    Main, MaterialCategory,
    ::testing::Values(CategoryRow{"张三借条.jpg", "", "借条"},
                      CategoryRow{"劳动合同（2022）.pdf", "", "劳动合同"},
                      CategoryRow{"借款合同.docx", "劳动合同", "借款合同"},  // the name wins
                      CategoryRow{"一审判决书-借款合同纠纷.pdf", "", "判决书"},  // what the name says first
                      CategoryRow{"微信截图.png", "", "聊天记录"},
                      CategoryRow{"scan001.pdf", kJudgment, "判决书"},
                      CategoryRow{"IMG_2044.jpg", "中国工商银行 电子回单 转账金额 5000.00", "转账凭证"},
                      CategoryRow{"IMG_2045.jpg", "今天天气很好", "其他"},
                      CategoryRow{"a.txt", "", "其他"},
                      // The name and the document's own title come before what its body mentions.
                      CategoryRow{"证据清单.docx", "1. 借条一份，证明借款事实\n2. 转账记录", "其他"},
                      CategoryRow{"scan002.pdf",
                                  "证 据 清 单\n序号 证据名称 证明目的\n1 借条 证明借款事实\n2 转账记录 证明款项交付",
                                  "其他"},
                      CategoryRow{"scan003.pdf", "借款合同纠纷证据目录\n1 借条", "其他"},  // the cause is no kind
                      CategoryRow{"scan004.pdf", "借款合同纠纷\n民事起诉状\n原告：张三", "起诉状"},
                      CategoryRow{"IMG_2046.jpg",
                                  "今天收到\n张三因资金周转向李四借款人民币伍万元整，约定于2024年12月31日前归还，特立此借条为据。",
                                  "借条"}));  // no title: the body decides

TEST(MaterialAnalysis, SummaryIsTheLeadingSentencesWithinEightyCharacters) {
  EXPECT_EQ(summary_of("  借款人李四向出借人张三借款。\n约定一年后归还！其余条款见附件。"),
            "借款人李四向出借人张三借款。约定一年后归还！其余条款见附件。");
  std::string sentences;
  for (int i = 0; i < 10; ++i) sentences += "第" + std::to_string(i) + "句话写满十个字。";
  // Ten characters each: the first eight fill the 80.
  EXPECT_EQ(summary_of(sentences), sentences.substr(0, sentences.find("第8句")));

  // One sentence longer than the limit is cut, marked with an ellipsis.
  std::string run_on(300, 'x');
  std::string cut = summary_of(run_on);
  EXPECT_EQ(utf8_char_count(cut), 80u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "…");
  EXPECT_EQ(summary_of(" \n "), "");
}

TEST(MaterialAnalysis, KeyElementsByKind) {
  json k = key_elements_of(kJudgment);
  auto texts = [&](const char* kind) {
    std::vector<std::string> out;
    for (const auto& e : k.value(kind, json::array())) out.push_back(e["text"]);
    return out;
  };
  EXPECT_EQ(texts("parties"), (std::vector<std::string>{"原告：张三", "被告：李四"}));
  EXPECT_EQ(texts("amounts"), (std::vector<std::string>{"人民币50,000元", "5万元"}));
  EXPECT_EQ(texts("dates"), (std::vector<std::string>{"1980年5月6日", "2023年1月15日", "2023年12月31日"}));
  EXPECT_EQ(texts("identifiers"), (std::vector<std::string>{"110105198005060012", "（2024）京0105民初12345号"}));
  EXPECT_EQ(texts("courts"), (std::vector<std::string>{"北京市朝阳区人民法院"}));
  EXPECT_TRUE(key_elements_of("没有要素的文字").empty());
}

TEST(MaterialAnalysis, TimelineOfDatedSentencesInDateOrder) {
  json t = timeline_of("2024年3月1日，原告起诉。被告于2023-02-30借款（无效日期）。2023.2.3 双方签订借条。");
  ASSERT_EQ(t.size(), 2u) << t.dump();
  EXPECT_EQ(t[0]["date"], "2023-02-03");
  EXPECT_EQ(t[0]["text"], "2023.2.3双方签订借条。");  // no blank beside a Chinese character
  EXPECT_EQ(t[1]["date"], "2024-03-01");
  EXPECT_EQ(t[1]["text"], "2024年3月1日，原告起诉。");
}

TEST(MaterialAnalysis, NotableClausesNameWhatTheyAreAbout) {
  json c = notable_clauses_of("第一条 借款金额十万元。第二条 年利率为百分之六；逾期按日万分之五支付违约金。"
                              "第三条 争议由出借人所在地人民法院管辖。第四条 本合同一式两份。");
  ASSERT_EQ(c.size(), 3u) << c.dump();
  EXPECT_EQ(c[0], json({{"title", "利息"}, {"text", "第二条年利率为百分之六；"}}));
  EXPECT_EQ(c[1], json({{"title", "违约责任"}, {"text", "逾期按日万分之五支付违约金。"}}));
  EXPECT_EQ(c[2]["title"], "争议解决");
}

}  // namespace
}  // namespace vemo::cloud::testing
