#include "shell/assets/app_config.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <iterator>

#include "vemo_deploy.h"

namespace vemo::shell {
namespace {

TEST(ContentSecurityPolicy, DefaultDeploymentGivesTheContractText) {
  EXPECT_EQ(content_security_policy(deploy::VEMO_API_ORIGIN, deploy::VEMO_OBJECT_STORE_ORIGIN),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
            "font-src 'self' data:; connect-src 'self' http://127.0.0.1:18080 ws://127.0.0.1:18080 "
            "http://127.0.0.1:18081; media-src 'self' blob:");
}

TEST(ContentSecurityPolicy, HttpsApiIsReachedOverWss) {
  EXPECT_EQ(content_security_policy("https://api.example.cn", "https://store.example.cn"),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
            "font-src 'self' data:; connect-src 'self' https://api.example.cn wss://api.example.cn "
            "https://store.example.cn; media-src 'self' blob:");
}

TEST(BuildContext, HoldsTheDeploymentValues) {
  const AssetMap none{};
  const auto context = build_context(none);
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ(context->product_name, "维墨");
  EXPECT_EQ(context->version_text, deploy::VEMO_VERSION);
  EXPECT_EQ(context->updater_endpoint, std::string(deploy::VEMO_OBJECT_STORE_ORIGIN) + "/desktop/latest.json");
  EXPECT_EQ(context->content_security_policy,
            content_security_policy(deploy::VEMO_API_ORIGIN, deploy::VEMO_OBJECT_STORE_ORIGIN));
  EXPECT_EQ(context->assets, &none);
}

TEST(BuildContext, DefaultUpdaterKeyIsTheCommittedTestKey) {
  std::ifstream in(std::string(VEMO_SOURCE_DIR) + "/tests/fixtures/updater-test.pub", std::ios::binary);
  const std::string pub{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(pub.empty());
  std::string b64(sodium_base64_ENCODED_LEN(pub.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(pub.data()), pub.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  b64.resize(b64.find('\0'));
  EXPECT_EQ(b64.size(), 152u);
  EXPECT_EQ(std::string(deploy::VEMO_UPDATER_PUBKEY), b64);
}

struct VersionCase {
  const char* text;
  bool ok;
  unsigned major, minor, patch;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Versions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Versions, Parse) {
  const auto& c = GetParam();
  const auto v = parse_version(c.text);
  ASSERT_EQ(v.ok(), c.ok) << c.text;
  if (c.ok) {
    EXPECT_EQ(v->major, c.major);
    EXPECT_EQ(v->minor, c.minor);
    EXPECT_EQ(v->patch, c.patch);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Versions,
                         ::testing::Values(VersionCase{"0.1.2", true, 0, 1, 2}, VersionCase{"10.20.30-beta.1", true, 10, 20, 30},
                                           VersionCase{"1.2.3+build", true, 1, 2, 3}, VersionCase{"1.2", false, 0, 0, 0},
                                           VersionCase{"1.2.3.4", false, 0, 0, 0}, VersionCase{"01.2.3", false, 0, 0, 0},
                                           VersionCase{"1.x.3", false, 0, 0, 0}, VersionCase{"", false, 0, 0, 0},
                                           VersionCase{"1.2.3-", false, 0, 0, 0}, VersionCase{"v0.1.2", false, 0, 0, 0},
                                           VersionCase{"4294967296.0.0", false, 0, 0, 0}));

struct OriginCase {
  const char* text;
  bool ok;
};

void PrintTo(const OriginCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Origins : public ::testing::TestWithParam<OriginCase> {};

TEST_P(Origins, Parse) { EXPECT_EQ(parse_origin(GetParam().text).ok(), GetParam().ok) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(Table, Origins,
                         ::testing::Values(OriginCase{"http://127.0.0.1:18080", true}, OriginCase{"https://api.example.cn", true},
                                           OriginCase{"https://[::1]:8443", true}, OriginCase{"ftp://example.cn", false},
                                           OriginCase{"https://example.cn/", false}, OriginCase{"https://", false},
                                           OriginCase{"https://example.cn:0", false}, OriginCase{"https://example.cn:99999", false},
                                           OriginCase{"example.cn", false}, OriginCase{"https://u@example.cn", false}));

struct AppUrlCase {
  const char* url;
  bool ours;
};

void PrintTo(const AppUrlCase& c, std::ostream* os) { *os << '"' << c.url << '"'; }

class PageOrigin : public ::testing::TestWithParam<AppUrlCase> {};

TEST_P(PageOrigin, OnlyVemoApp) { EXPECT_EQ(is_app_url(GetParam().url), GetParam().ours) << GetParam().url; }

INSTANTIATE_TEST_SUITE_P(Table, PageOrigin,
                         ::testing::Values(AppUrlCase{"vemo://app/index.html", true}, AppUrlCase{"vemo://app", true},
                                           AppUrlCase{"vemo://app/", true}, AppUrlCase{"vemo://app?x=1", true},
                                           AppUrlCase{"vemo://app#top", true}, AppUrlCase{"VEMO://APP/index.html", true},
                                           AppUrlCase{"vemo://app.example.cn/", false}, AppUrlCase{"vemo://apps/", false},
                                           AppUrlCase{"vemo://app:443/", false}, AppUrlCase{"vemo://app@evil/", false},
                                           AppUrlCase{"vemo://evil/app", false}, AppUrlCase{"https://app/", false},
                                           AppUrlCase{"about:blank", false}, AppUrlCase{"file:///vemo://app", false},
                                           AppUrlCase{"", false}));

struct OpenerCase {
  const char* url;
  bool allowed;
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << '"' << c.url << '"'; }

class OpenerScope : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(OpenerScope, OnlyWebMailAndPhoneLinks) { EXPECT_EQ(opener_url_allowed(GetParam().url), GetParam().allowed) << GetParam().url; }

INSTANTIATE_TEST_SUITE_P(Table, OpenerScope,
                         ::testing::Values(OpenerCase{"https://www.court.gov.cn/", true}, OpenerCase{"http://127.0.0.1:18080/terms", true},
                                           OpenerCase{"HTTPS://EXAMPLE.CN", true}, OpenerCase{"mailto:office@example.cn", true},
                                           OpenerCase{"tel:+86-10-1234", true}, OpenerCase{"file:///etc/passwd", false},
                                           OpenerCase{"ftp://example.cn/a", false}, OpenerCase{"javascript:alert(1)", false},
                                           OpenerCase{"vemo://app/index.html", false}, OpenerCase{"https:example.cn", false},
                                           OpenerCase{"", false}));

}  // namespace
}  // namespace vemo::shell
