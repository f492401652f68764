#include "main/diligence/diligence_documents.h"

#include "core/records.h"
#include "main/diligence/checklist.h"
#include "main/documents/written_documents.h"

namespace vemo::cloud::main {

namespace {
using documents::list_content;
using documents::prose_content;

std::string label_of(const json& item) {
  return item.value("label", "") + (item.value("required", false) ? "（必备）" : "");
}

json outline_contents(const json& open) {
  json topics = json::array(), questions = json::array();
  for (const json& item : open) {
    topics.push_back(label_of(item) + (item.value("status", "") == "suggested" ? "：已有疑似对应材料，待核实" : "：尚无材料"));
    questions.push_back("关于" + item.value("label", "") + "：请说明情况并提供" + item.value("hint", "") + "。");
  }
  return {{"purpose", prose_content("围绕尽调清单中尚未核实的事项，向公司管理层及经办人员了解情况，并确认需要补充提供的材料。")},
          {"topics", list_content(topics, "清单各项均已核实")},
          {"questions", list_content(questions, "暂无需要访谈的问题")}};
}

json supplement_contents(const json& open) {
  json items = json::array();
  for (const json& item : open) items.push_back(label_of(item) + "：" + item.value("hint", ""));
  return {{"intro", prose_content("为完成尽职调查，请贵司补充提供下列材料（复印件加盖公章；电子版请注明文件名称与对应事项）。")},
          {"materials", list_content(items, "暂无需要补充的材料")}};
}

json write_from_open_items(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                           const std::string& template_id, const std::string& name, json (*contents)(const json&)) {
  Tx tx(ctx.db.conn());
  Record w = writable_diligence_workspace(ctx, tenant_id, workspace_id);
  json view = documents::write_document(
      ctx, tenant_id,
      {{"workspace", workspace_id}, template_id, member(w.data, "title").get<std::string>() + " · " + name,
       contents(open_items(ctx, tenant_id, workspace_id)), "按尽调清单生成" + name});
  tx.commit();
  return {{"document", view}};
}
}  // namespace

json write_interview_outline(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  return write_from_open_items(ctx, tenant_id, workspace_id, "diligence-interview-outline", "访谈提纲",
                               outline_contents);
}

json write_supplement_request(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  return write_from_open_items(ctx, tenant_id, workspace_id, "diligence-supplement-request", "补充材料清单",
                               supplement_contents);
}

}  // namespace vemo::cloud::main
