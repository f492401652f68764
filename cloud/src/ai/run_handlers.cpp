#include "ai/chat_runs.h"
#include "ai/conversations.h"
#include "ai/handlers.h"
#include "core/body.h"
#include "core/run_script.h"
#include "core/errors.h"
#include "core/runlog.h"
#include "main/files/files.h"

namespace vemo::cloud::ai {

namespace {
constexpr size_t kMaxQuestionChars = 100000;  // what a request may carry; runs fail above kContextBudgetChars
constexpr size_t kMaxFiles = 10;
constexpr size_t kMaxKeyChars = 200;

// The `expectedContextVersion` a send or retry was based on; a stale one is a conflict.
void check_context(Fields& f, const Record& conversation) {
  auto expected = f.integer("expectedContextVersion", true, 0, INT64_MAX);
  f.check();
  if (*expected != context_version(conversation)) {
    throw errors::of(409, "CONTEXT_VERSION_CONFLICT", "对话已在别处更新，请刷新后再发送");
  }
}

NewRun run_of(Request& r, const Record& conversation) {
  NewRun run;
  run.tenant_id = r.tenant_id;
  run.user_id = r.user_id;
  run.conversation_id = conversation.id;
  if (conversation.data.contains("matterId") && conversation.data["matterId"].is_string()) {
    run.matter_id = conversation.data["matterId"].get<std::string>();
  }
  return run;
}

json started(const Record& run) { return {{"id", run.id}, {"userMessageId", run.data.value("userMessageId", "")}}; }
}  // namespace

Response send_message(Request& r) {
  Record conversation = get_conversation(r.ctx, r.tenant_id, r.param("conversationId"));
  const json& body = r.body_json();
  Fields f(body);
  auto key = f.line("idempotencyKey", true, kMaxKeyChars);
  auto text = f.text("text", true, kMaxQuestionChars);
  auto interrupt = f.line("interruptRunId", false, 64);
  auto file_ids = f.texts("fileIds", false, kMaxFiles, 64, true);
  f.check();
  return idempotent(r, *key, [&] {
    Fields versions(body);
    check_context(versions, conversation);
    std::vector<std::string> files = file_ids.value_or(std::vector<std::string>{});
    for (const std::string& id : files) main::get_file(r.ctx, r.tenant_id, id);  // 404 unless the tenant's
    if (interrupt && !interrupt->empty()) {
      end_run(r.ctx, get_run(r.ctx, r.tenant_id, conversation.id, *interrupt), "superseded");
    }
    NewRun run = run_of(r, conversation);
    run.question = trim(*text);
    run.file_ids = files;
    Record user = add_message(r.ctx, r.tenant_id, conversation.id,
                              {{"role", "user"}, {"text", run.question}, {"fileIds", files}, {"runId", nullptr}, {"answer", nullptr}});
    run.user_message_id = user.id;
    touch_context(r.ctx, r.tenant_id, conversation.id);
    return Response::of(started(start_run(r.ctx, run)), 201);
  });
}

Response get_chat_run(Request& r) {
  get_conversation(r.ctx, r.tenant_id, r.param("conversationId"));
  return Response::of(run_view(r.ctx, get_run(r.ctx, r.tenant_id, r.param("conversationId"), r.param("runId"))));
}

Response stop_chat_run(Request& r) {
  get_conversation(r.ctx, r.tenant_id, r.param("conversationId"));
  Record run = get_run(r.ctx, r.tenant_id, r.param("conversationId"), r.param("runId"));
  end_run(r.ctx, run, "stopped");
  return Response::of(run_view(r.ctx, run));
}

Response retry_chat_run(Request& r) {
  Record conversation = get_conversation(r.ctx, r.tenant_id, r.param("conversationId"));
  Record failed = get_run(r.ctx, r.tenant_id, conversation.id, r.param("runId"));
  const json& body = r.body_json();
  Fields f(body);
  auto key = f.line("idempotencyKey", true, kMaxKeyChars);
  f.check();
  return idempotent(r, *key, [&] {
    Fields versions(body);
    check_context(versions, conversation);
    if (run_is_open(*r.ctx.runs, failed.id)) throw errors::of(409, "RUN_STILL_ACTIVE", "这条回答还在生成，结束后才能重试");
    NewRun run = run_of(r, conversation);
    run.user_message_id = failed.data.value("userMessageId", "");
    run.question = failed.data.value("_question", "");
    run.file_ids = failed.data.value("_fileIds", std::vector<std::string>{});
    touch_context(r.ctx, r.tenant_id, conversation.id);
    return Response::of(started(start_run(r.ctx, run)), 201);
  });
}

Response chat_run_events(Request& r) {
  get_conversation(r.ctx, r.tenant_id, r.param("conversationId"));
  Record run = get_run(r.ctx, r.tenant_id, r.param("conversationId"), r.param("runId"));
  return r.ctx.runs->stream(run.id, RunLog::after_seq_of(r));
}

}  // namespace vemo::cloud::ai
