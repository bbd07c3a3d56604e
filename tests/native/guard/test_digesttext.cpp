// The password digest's text: 32 hexadecimal digits written lower-case, read in either case, and
// anything else refused as damaged.
#include <gtest/gtest.h>

#include "guard/digest.h"
#include "settings/config.h"

namespace {

using namespace lyrane;

const Md5Digest kBytes = {0x00, 0x01, 0x7f, 0x80, 0xab, 0xcd, 0xef, 0xff, 0x10, 0x20, 0x30, 0x40, 0x9a, 0xbc, 0xde, 0xf0};
const char* const kHex = "00017f80abcdefff102030409abcdef0";

TEST(GuardDigestText, WritesLowerCaseHighNibbleFirstAndReadsItBack) {
  EXPECT_EQ(DigestToHex(kBytes), kHex);
  Md5Digest read{};
  ASSERT_TRUE(DigestFromHex(kHex, read));
  EXPECT_EQ(read, kBytes);
  ASSERT_TRUE(DigestFromHex("00017F80ABCDEFFF102030409ABCDEF0", read)) << "upper case is read too";
  EXPECT_EQ(read, kBytes);
  EXPECT_TRUE(SameDigest(read, kBytes));
  Md5Digest other = kBytes;
  other[15] ^= 1;
  EXPECT_FALSE(SameDigest(other, kBytes)) << "one bit of the last byte differs";
}

TEST(GuardDigestText, OnlyThirtyTwoHexDigitsAreADigest) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {kHex, true},
      {"00017F80abcdEFFF102030409abcdef0", true},
      {"", false},
      {"00017f80abcdefff102030409abcdef", false},    // 31
      {"00017f80abcdefff102030409abcdef00", false},  // 33
      {"00017f80abcdefff102030409abcdefg", false},
      {"00017f80abcdefff10203040 9abcdef", false},
      {"0x017f80abcdefff102030409abcdef0", false},
      {"not a digest at all, just text!!", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDigestText(c.text), c.valid) << '"' << c.text << '"';
    Md5Digest d = kBytes;
    EXPECT_EQ(DigestFromHex(c.text, d), c.valid) << '"' << c.text << '"';
    if (!c.valid) EXPECT_EQ(d, kBytes) << "a refused text leaves the digest alone";
  }
}

TEST(GuardDigestText, TheEmptyPasswordDigestInEitherCaseMeansNoPassword) {
  const Md5Digest empty = EmptyPasswordDigest();
  EXPECT_EQ(DigestToHex(empty), kEmptyPasswordDigest);
  Md5Digest stored{};
  ASSERT_TRUE(DigestFromHex("81051BCC2CF1BEDF378224B0A93E2877", stored));
  EXPECT_TRUE(SameDigest(stored, empty));
  ASSERT_TRUE(DigestFromHex("81051bcc2cf1bedf378224b0a93e2878", stored));
  EXPECT_FALSE(SameDigest(stored, empty));
}

// A provider that records what it was asked for: the password's bytes go in with CR LF.
class Recorder : public DigestProvider {
 public:
  mutable std::string asked;
  Md5Digest Md5(const std::string& bytes) const override {
    asked = bytes;
    return kBytes;
  }
};

TEST(GuardDigestText, APasswordIsDigestedWithCrLfAfterIt) {
  Recorder r;
  EXPECT_EQ(PasswordDigest(r, "Secret "), kBytes);
  EXPECT_EQ(r.asked, std::string("Secret \r\n"));
  PasswordDigest(r, "");
  EXPECT_EQ(r.asked, std::string("\r\n"));
}

}  // namespace
