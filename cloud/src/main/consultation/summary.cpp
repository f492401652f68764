#include "main/consultation/summary.h"

#include "main/documents/written_documents.h"

namespace vemo::cloud::main {

namespace {
using documents::list_content;

std::string laws_text(const json& laws) {
  std::string out;
  for (const json& law : laws) {
    if (!out.empty()) out += "；";
    out += "《" + law.value("title", "") + "》" + law.value("article", "");
  }
  return out;
}
}  // namespace

json summary_contents(const std::vector<TurnText>& turns, const ConsultationAnalysis& analysis,
                      const std::string& instructions) {
  json record = json::array();
  for (const auto& t : turns) record.push_back((t.speaker == "lawyer" ? "律师：" : "来访人：") + t.text);
  json issues = json::array();
  for (const json& issue : analysis.issues) {
    std::string line = issue.value("title", "") + "：" + issue.value("summary", "");
    if (std::string laws = laws_text(member(issue, "laws")); !laws.empty()) line += "（依据：" + laws + "）";
    issues.push_back(line);
  }
  json out = {{"record", list_content(record, "没有记录")},
              {"told", list_content(analysis.told_facts, "暂无")},
              {"to-ask", list_content(member(analysis.fast_line, "mustAskFacts"), "暂无")},
              {"risks", list_content(member(analysis.fast_line, "riskCues"), "暂未发现")},
              {"issues", list_content(issues, "暂未识别出争点")}};
  if (!instructions.empty()) out["notes"] = documents::prose_content(instructions);
  return out;
}

}  // namespace vemo::cloud::main
