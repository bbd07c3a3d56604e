#include "guard/digest.h"

#include "base/textutil.h"
#include "settings/config.h"

namespace lyrane {

Md5Digest PasswordDigest(const DigestProvider& md5, const std::string& password) {
  return md5.Md5(password + "\r\n");
}

std::string DigestToHex(const Md5Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (std::uint8_t b : digest) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

bool DigestFromHex(const std::string& text, Md5Digest& digest) {
  if (text.size() != 32) return false;
  Md5Digest read{};
  for (std::size_t i = 0; i < 16; ++i) {
    const int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    read[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  digest = read;
  return true;
}

bool IsDigestText(const std::string& text) {
  Md5Digest unused;
  return DigestFromHex(text, unused);
}

bool SameDigest(const Md5Digest& a, const Md5Digest& b) { return a == b; }

Md5Digest EmptyPasswordDigest() {
  Md5Digest empty{};
  DigestFromHex(kEmptyPasswordDigest, empty);
  return empty;
}

}  // namespace lyrane
