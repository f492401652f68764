#include "knowledge/library.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "core/util.h"

namespace vemo::cloud::knowledge {

namespace {
constexpr std::string_view kLawsFolder = "laws/";

// One law file: {code, title, publicationDate, effectiveDate, verified: [n], articles: [{n, text}]}, articles in
// order; `verified` lists the articles whose text was checked against the official one.
void read_law(const ShippedFile& file, size_t law, std::vector<Article>& out) {
  json doc = json::parse(file.bytes);
  std::string code = doc.at("code").get<std::string>();
  std::string title = doc.at("title").get<std::string>();
  std::string published = doc.at("publicationDate").get<std::string>();
  std::string effective = doc.at("effectiveDate").get<std::string>();
  if (code.empty() || title.empty() || !is_iso_date(published) || !is_iso_date(effective)) {
    throw std::runtime_error("law header incomplete");
  }
  int last = 0;
  size_t position = 0;
  for (const json& row : doc.at("articles")) {
    int n = row.at("n").get<int>();
    std::string text = trim(row.at("text").get<std::string>());
    if (n <= last || n > 9999) throw std::runtime_error("article " + std::to_string(n) + " out of order");
    if (text.empty()) throw std::runtime_error("article " + std::to_string(n) + " has no text");
    last = n;
    out.push_back(Article{code + "-" + std::to_string(n), title, n, article_no_of(n), std::move(text), published,
                          effective, law, position++});
  }
  if (position == 0) throw std::runtime_error("no articles");
  for (const json& n : doc.value("verified", json::array())) {
    auto it = std::find_if(out.end() - static_cast<std::ptrdiff_t>(position), out.end(),
                           [&](const Article& a) { return a.number == n.get<int>(); });
    if (it == out.end()) throw std::runtime_error("verified article " + n.dump() + " is not in the file");
    it->verified = true;
  }
}
}  // namespace

std::string article_no_of(int number) {
  static const char* const kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  static const char* const kUnits[] = {"千", "百", "十", ""};
  const int digits[] = {number / 1000 % 10, number / 100 % 10, number / 10 % 10, number % 10};
  std::string s = "第";
  bool started = false;
  bool zero = false;
  for (int i = 0; i < 4; ++i) {
    int d = digits[i];
    if (d == 0) {
      zero = started;
      continue;
    }
    if (zero) s += "零";
    zero = false;
    if (i == 2 && d == 1 && !started) {
      s += "十";  // 十二, not 一十二
    } else {
      s += std::string(kDigits[d]) + kUnits[i];
    }
    started = true;
  }
  return s + "条";
}

StatuteLibrary::StatuteLibrary(std::vector<Article> articles) : articles_(std::move(articles)) {
  for (const Article& a : articles_) index_.add(a.title + " " + a.article_no + " " + a.text);
}

std::vector<ArticleHit> StatuteLibrary::search(std::string_view query, size_t limit) const {
  std::vector<ArticleHit> out;
  for (const Scored& s : index_.search(query, limit)) out.push_back({&articles_[s.doc], s});
  return out;
}

const Article* StatuteLibrary::find(std::string_view chunk_id) const {
  for (const Article& a : articles_) {
    if (a.chunk_id == chunk_id) return &a;
  }
  return nullptr;
}

const Article* StatuteLibrary::find(std::string_view title, std::string_view article_no) const {
  for (const Article& a : articles_) {
    if (a.title == title && a.article_no == article_no) return &a;
  }
  return nullptr;
}

std::vector<const Article*> StatuteLibrary::neighbours(const Article& a, size_t reach) const {
  // Articles of one law are stored together and in order, so its neighbours sit beside it.
  size_t at = static_cast<size_t>(&a - articles_.data());
  std::vector<const Article*> out;
  size_t from = at >= reach ? at - reach : 0;
  for (size_t i = from; i < articles_.size() && i <= at + reach; ++i) {
    if (i != at && articles_[i].law == a.law) out.push_back(&articles_[i]);
  }
  return out;
}

json hit_json(const Article& a, double score) {
  return {{"chunkId", a.chunk_id},
          {"releaseId", kReleaseId},
          {"title", a.title},
          {"articleNo", a.article_no},
          {"text", a.text},
          {"status", "effective"},
          {"provenance", a.verified ? "verified" : "legacy_unverified"},
          {"publicationDate", a.publication_date},
          {"effectiveDate", a.effective_date},
          {"url", nullptr},
          {"score", std::round(score * 1000) / 1000}};
}

std::shared_ptr<const StatuteLibrary> load_library(std::span<const ShippedFile> files, std::string& error) {
  std::vector<Article> articles;
  std::set<std::string> codes;
  size_t law = 0;
  for (const ShippedFile& f : files) {
    std::string_view path = f.path;
    if (path.substr(0, kLawsFolder.size()) != kLawsFolder) continue;
    try {
      size_t before = articles.size();
      read_law(f, law, articles);
      std::string code = articles[before].chunk_id.substr(0, articles[before].chunk_id.rfind('-'));
      if (!codes.insert(code).second) throw std::runtime_error("law code used twice");
      ++law;
    } catch (const std::exception& e) {
      error = std::string(path) + ": " + e.what();
      return nullptr;
    }
  }
  if (articles.empty()) {
    error = "no law files";
    return nullptr;
  }
  return std::make_shared<const StatuteLibrary>(std::move(articles));
}

}  // namespace vemo::cloud::knowledge
