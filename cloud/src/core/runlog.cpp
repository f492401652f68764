#include "core/runlog.h"

#include "core/errors.h"

namespace vemo::cloud {

struct RunLog::Reader {
  RunLog* log;
  SoupServerMessage* msg;
  std::string run_id;
  int64_t last_seq;
  bool done = false;
  gulong finished_handler = 0;
};

RunLog::RunLog(Context& ctx) : ctx_(ctx) {
  // A comment line now and then lets a reader whose client went away be noticed and dropped.
  GSource* src = g_timeout_source_new_seconds(15);
  g_source_set_callback(
      src,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<RunLog*>(data);
        for (Reader* r : self->readers_) {
          if (r->done) continue;
          static constexpr char kPing[] = ": keep-alive\n\n";
          soup_message_body_append(soup_server_message_get_response_body(r->msg), SOUP_MEMORY_STATIC, kPing,
                                   sizeof kPing - 1);
          soup_server_message_unpause(r->msg);
        }
        return G_SOURCE_CONTINUE;
      },
      this, nullptr);
  heartbeat_ = g_source_attach(src, ctx_.main);
  g_source_unref(src);
}

RunLog::~RunLog() {
  if (GSource* src = g_main_context_find_source_by_id(ctx_.main, heartbeat_)) g_source_destroy(src);
  for (Reader* r : readers_) {
    g_signal_handler_disconnect(r->msg, r->finished_handler);
    g_object_unref(r->msg);
    delete r;
  }
}

void RunLog::open(const std::string& run_id, const std::string& tenant_id, const std::string& kind) {
  ctx_.db.conn().run("INSERT INTO runs(id, tenant_id, kind, status, created_at) VALUES (?, ?, ?, 'accepted', ?)",
                     run_id, tenant_id, kind, ctx_.clock.now_ms());
}

int64_t RunLog::append(const std::string& run_id, const std::string& type, const json& payload) {
  Db& db = ctx_.db.conn();
  int64_t seq;
  {
    Tx tx(db);
    auto st = db.query("SELECT coalesce(max(seq), 0) + 1 FROM run_events WHERE run_id = ?", run_id);
    st.step();
    seq = st.integer(0);
    db.run("INSERT INTO run_events(run_id, seq, type, payload, created_at) VALUES (?, ?, ?, ?, ?)", run_id, seq, type,
           dump(payload), ctx_.clock.now_ms());
    tx.commit();
  }
  ctx_.jobs->post([this, run_id] { wake(run_id); });
  return seq;
}

void RunLog::set_status(const std::string& run_id, const std::string& status) {
  ctx_.db.conn().run("UPDATE runs SET status = ? WHERE id = ?", status, run_id);
}

void RunLog::finish(const std::string& run_id, const std::string& status,
                    const std::optional<std::string>& error_code, const json& result) {
  Db& db = ctx_.db.conn();
  {
    Tx tx(db);
    int64_t now = ctx_.clock.now_ms();
    db.run("UPDATE runs SET status = ?, error_code = ?, result = ?, finished_at = ? WHERE id = ?", status, error_code,
           result.is_null() ? std::optional<std::string>() : std::optional<std::string>(dump(result)), now, run_id);
    auto st = db.query("SELECT coalesce(max(seq), 0) + 1 FROM run_events WHERE run_id = ?", run_id);
    st.step();
    json payload = {{"status", status}, {"errorCode", error_code ? json(*error_code) : json(nullptr)}};
    db.run("INSERT INTO run_events(run_id, seq, type, payload, created_at) VALUES (?, ?, 'run.finished', ?, ?)",
           run_id, st.integer(0), dump(payload), now);
    tx.commit();
  }
  ctx_.jobs->post([this, run_id] { wake(run_id); });
}

std::optional<RunState> RunLog::state(const std::string& run_id) const {
  auto st = ctx_.db.conn().query(
      "SELECT id, tenant_id, kind, status, error_code, result, created_at, finished_at FROM runs WHERE id = ?", run_id);
  if (!st.step()) return std::nullopt;
  RunState s;
  s.id = st.text(0);
  s.tenant_id = st.text(1);
  s.kind = st.text(2);
  s.status = st.text(3);
  s.error_code = st.opt_text(4);
  if (auto r = st.opt_text(5)) s.result = json::parse(*r);
  s.created_at = st.integer(6);
  s.finished_at = st.opt_integer(7);
  return s;
}

std::optional<int64_t> RunLog::after_seq_of(const Request& r) {
  auto v = r.query_value("afterSeq");
  if (!v) return std::nullopt;
  if (v->empty() || v->size() > 18 || v->find_first_not_of("0123456789") != std::string::npos) {
    throw errors::bad_query("afterSeq", "Expected integer");
  }
  return std::stoll(*v);
}

Response RunLog::stream(const std::string& run_id, std::optional<int64_t> after_seq) {
  if (!state(run_id)) throw errors::not_found();
  return Response::streaming([this, run_id, after = after_seq.value_or(0)](SoupServerMessage* msg) {
    soup_server_message_set_status(msg, 200, nullptr);
    SoupMessageHeaders* h = soup_server_message_get_response_headers(msg);
    soup_message_headers_replace(h, "Content-Type", "text/event-stream; charset=utf-8");
    soup_message_headers_replace(h, "Cache-Control", "no-cache");
    soup_message_headers_set_encoding(h, SOUP_ENCODING_CHUNKED);
    auto* reader = new Reader{this, static_cast<SoupServerMessage*>(g_object_ref(msg)), run_id, after};
    reader->finished_handler = g_signal_connect(
        msg, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
          auto* r = static_cast<Reader*>(data);
          r->log->drop(r);
        }),
        reader);
    readers_.push_back(reader);
    pump(*reader);
  });
}

void RunLog::wake(const std::string& run_id) {
  std::vector<Reader*> matching;
  for (Reader* r : readers_) {
    if (r->run_id == run_id && !r->done) matching.push_back(r);
  }
  for (Reader* r : matching) pump(*r);
}

void RunLog::pump(Reader& r) {
  auto st = ctx_.db.conn().query("SELECT seq, type, payload FROM run_events WHERE run_id = ? AND seq > ? ORDER BY seq",
                                 r.run_id, r.last_seq);
  SoupMessageBody* body = soup_server_message_get_response_body(r.msg);
  bool finished = false;
  while (st.step()) {
    int64_t seq = st.integer(0);
    std::string type = st.text(1);
    json envelope = {{"type", type}, {"seq", std::to_string(seq)}, {"payload", json::parse(st.text(2))}};
    std::string chunk = "event: " + type + "\ndata: " + dump(envelope) + "\n\n";
    soup_message_body_append(body, SOUP_MEMORY_COPY, chunk.data(), chunk.size());
    r.last_seq = seq;
    if (type == "run.finished") {
      finished = true;
      break;
    }
  }
  if (!finished) {
    // A reader that resumed past run.finished has nothing more to wait for.
    auto ended = ctx_.db.conn().query("SELECT finished_at IS NOT NULL FROM runs WHERE id = ?", r.run_id);
    finished = ended.step() && ended.integer(0) == 1;
  }
  if (finished) {
    r.done = true;
    soup_message_body_complete(body);
  }
  soup_server_message_unpause(r.msg);
}

void RunLog::drop(Reader* reader) {
  readers_.remove(reader);
  g_signal_handler_disconnect(reader->msg, reader->finished_handler);
  g_object_unref(reader->msg);
  delete reader;
}

}  // namespace vemo::cloud
