#include "core/body.h"
#include "core/context.h"
#include "core/errors.h"
#include "knowledge/handlers.h"
#include "knowledge/library.h"

namespace vemo::cloud::knowledge {

namespace {
constexpr size_t kMaxQueryChars = 200;
constexpr int64_t kDefaultLimit = 20;
constexpr int64_t kMaxLimit = 50;
// A hit must match this share of the query's weight: a lone common bigram (责任, 合同) is not a match.
constexpr double kMinCoverage = 0.25;
constexpr size_t kNeighbourReach = 2;

const char* const kSampleWarning = "法规库是示例数据，只收录部分法律条文，未经人工核验，请以官方公布的文本为准。";
}  // namespace

Response search_statutes(Request& r) {
  Fields f(r.body_json());
  auto query = f.line("query", true, kMaxQueryChars);
  auto limit = f.integer("limit", false, 1, kMaxLimit);
  f.check();
  // `mode` is read by no one: this library searches by keyword only.
  json answer = {{"retrievalMode", "keyword"}, {"warnings", json::array({kSampleWarning})}};
  auto library = r.ctx.statutes;
  if (!library) {
    answer["hits"] = json::array();
    answer["status"] = "unavailable";
    answer["warnings"] = json::array({"法规库暂时无法读取，请稍后再试。"});
    return Response::of(answer);
  }
  json hits = json::array();
  auto wanted = static_cast<size_t>(limit.value_or(kDefaultLimit));
  for (const ArticleHit& h : library->search(*query, library->articles().size())) {
    if (hits.size() >= wanted) break;
    if (h.score.coverage < kMinCoverage) continue;
    hits.push_back(hit_json(*h.article, h.score.score));
  }
  answer["status"] = hits.empty() ? "empty" : "ok";
  answer["hits"] = std::move(hits);
  return Response::of(answer);
}

Response statute_neighbours(Request& r) {
  auto library = r.ctx.statutes;
  if (!library || r.param("releaseId") != kReleaseId) throw errors::not_found();
  const Article* a = library->find(r.param("chunkId"));
  if (!a) throw errors::not_found();
  json hits = json::array();
  for (const Article* n : library->neighbours(*a, kNeighbourReach)) hits.push_back(hit_json(*n, 0));
  return Response::of({{"hits", hits}});
}

}  // namespace vemo::cloud::knowledge
