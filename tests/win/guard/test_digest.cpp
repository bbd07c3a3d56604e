// The system's MD5 (CryptoAPI) behind the guard password, against the test suite of RFC 1321.
#include <gtest/gtest.h>

#include "guard/digest_win.h"
#include "settings/config.h"

namespace {

using namespace lyrane;

TEST(GuardDigest, CryptoApiMd5GivesTheRfc1321Suite) {
  const struct {
    const char* text;
    const char* md5;
  } suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  CryptoApiDigest md5;
  for (const auto& c : suite) EXPECT_EQ(DigestToHex(md5.Md5(c.text)), c.md5) << '"' << c.text << '"';
}

TEST(GuardDigest, TheEmptyPasswordGivesTheStoredNoPasswordDigest) {
  CryptoApiDigest md5;
  EXPECT_EQ(DigestToHex(PasswordDigest(md5, "")), kEmptyPasswordDigest);
  EXPECT_NE(DigestToHex(PasswordDigest(md5, "a")), DigestToHex(md5.Md5("a"))) << "CR LF goes after the password";
  // A password's bytes go in whole, a NUL and bytes above 127 included (Python's hashlib).
  EXPECT_EQ(DigestToHex(PasswordDigest(md5, std::string("\xe9\x00\xff", 3))), "61e5f611bece31cb55f24e250974fe7e");
}

}  // namespace
