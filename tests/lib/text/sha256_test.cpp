#include "lib/text/sha256.h"

#include <gtest/gtest.h>

namespace {

struct Sha256Case {
  std::string input;
  std::string hex;
};
void PrintTo(const Sha256Case& c, std::ostream* os) { *os << testing::PrintToString(c.input.substr(0, 20)); }

class Sha256Hex : public testing::TestWithParam<Sha256Case> {};

TEST_P(Sha256Hex, MatchesKnownDigests) { EXPECT_EQ(vemo::sha256_hex(GetParam().input), GetParam().hex); }

INSTANTIATE_TEST_SUITE_P(
    Table, Sha256Hex,
    testing::Values(Sha256Case{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                    Sha256Case{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                    Sha256Case{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
                    Sha256Case{std::string(1000000, 'a'),
                               "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
                    Sha256Case{"证据/合同.PDF", "95046fd835ba9d8b40791b8135e96585a2d02abb4c86e6e515585abec8db17ad"}));

}  // namespace
