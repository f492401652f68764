// The one translation unit in which the shipped program and its test build differ, compiled into one
// test program each: the shipped variant ignores the test variables, the test variant follows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "shell/assets/app_config.h"
#include "shell/window/build_variant.h"

namespace vemo::shell {
namespace {

constexpr char kTestApi[] = "http://127.0.0.1:40123";
constexpr char kTestStore[] = "http://127.0.0.1:40124";

class BuildVariant : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VEMO_E2E_API_ORIGIN", kTestApi, 1);
    setenv("VEMO_E2E_OBJECT_STORE_ORIGIN", kTestStore, 1);
    auto built = build_context(assets_);
    ASSERT_TRUE(built.ok()) << built.error();
    deployed_ = *built;
  }
  void TearDown() override {
    unsetenv("VEMO_E2E_API_ORIGIN");
    unsetenv("VEMO_E2E_OBJECT_STORE_ORIGIN");
  }

  AssetMap assets_;
  AppContext deployed_;
};

#if VEMO_VARIANT_E2E

TEST_F(BuildVariant, TestBuildAimsFacilitiesAndPageAtTheTestOrigins) {
  AppContext context = deployed_;
  variant::adjust_context(context);
  EXPECT_EQ(context.api_origin.text, kTestApi);
  EXPECT_EQ(context.api_origin.port, 40123u);
  EXPECT_EQ(context.object_store_origin.text, kTestStore);
  EXPECT_EQ(context.updater_endpoint, std::string(kTestStore) + "/desktop/latest.json");
  // The page keeps the deployment's policy: it reaches the test servers only through the facilities.
  EXPECT_EQ(context.content_security_policy, deployed_.content_security_policy);
  EXPECT_EQ(variant::page_script(context),
            "Object.defineProperty(window, '__VEMO_E2E_API_ORIGIN__', { value: \"http://127.0.0.1:40123\" });");
}

TEST_F(BuildVariant, TestBuildKeepsTheDeploymentOriginForAValueThatIsNoOrigin) {
  setenv("VEMO_E2E_API_ORIGIN", "http://127.0.0.1:1/\"); alert(1); (\"", 1);
  AppContext context = deployed_;
  variant::adjust_context(context);
  EXPECT_EQ(context.api_origin.text, deployed_.api_origin.text);
  EXPECT_EQ(variant::page_script(context).find("alert"), std::string::npos);
}

#else

TEST_F(BuildVariant, ShippedProgramIgnoresTheTestOrigins) {
  AppContext context = deployed_;
  variant::adjust_context(context);
  EXPECT_EQ(context.api_origin.text, deployed_.api_origin.text);
  EXPECT_EQ(context.object_store_origin.text, deployed_.object_store_origin.text);
  EXPECT_EQ(context.updater_endpoint, deployed_.updater_endpoint);
  EXPECT_EQ(context.content_security_policy, deployed_.content_security_policy);
  EXPECT_EQ(variant::page_script(context), "");
  EXPECT_FALSE(variant::automation());
}

#endif

}  // namespace
}  // namespace vemo::shell
