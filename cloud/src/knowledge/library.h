#pragma once
// The statute library: the articles shipped under cloud/data/laws/ (one file per law, one stated edition),
// indexed for keyword search. Each article is one chunk of the library's single release.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/http.h"
#include "core/shipped.h"
#include "knowledge/text_index.h"

namespace vemo::cloud::knowledge {

inline constexpr const char* kReleaseId = "sample-2026-01";

struct Article {
  std::string chunk_id;  // "{law code}-{number}", e.g. "cc-577"
  std::string title;     // the law's name
  int number = 0;
  std::string article_no;  // "第五百七十七条"
  std::string text;        // without the article number
  std::string publication_date;
  std::string effective_date;
  size_t law = 0;       // which law, in library order
  size_t position = 0;  // place among its law's articles
  bool verified = false;  // checked word for word against the official text
};

struct ArticleHit {
  const Article* article;
  Scored score;
};

class StatuteLibrary {
 public:
  explicit StatuteLibrary(std::vector<Article> articles);

  const std::vector<Article>& articles() const { return articles_; }
  std::vector<ArticleHit> search(std::string_view query, size_t limit) const;
  const Article* find(std::string_view chunk_id) const;
  // By the law's title and the article's label ("第一百八十八条"); nullptr when the library does not hold it.
  const Article* find(std::string_view title, std::string_view article_no) const;
  // Up to `reach` articles before and after `a` in its own law, in order, without `a` itself.
  std::vector<const Article*> neighbours(const Article& a, size_t reach) const;

 private:
  std::vector<Article> articles_;
  TextIndex index_;
};

// "第五百七十七条" for 577 (1..9999).
std::string article_no_of(int number);

// A hit as the knowledge service answers it.
json hit_json(const Article& a, double score);

// Reads every "laws/*.json" of `files`; nullptr with `error` set when one cannot be read.
std::shared_ptr<const StatuteLibrary> load_library(std::span<const ShippedFile> files, std::string& error);

}  // namespace vemo::cloud::knowledge
