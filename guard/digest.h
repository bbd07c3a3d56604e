// The guard password's digest: MD5 over the typed bytes and CR LF, kept as 32 hexadecimal digits
// (the settings files hold it so). The MD5 itself comes from the system (DigestProvider).
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace lyrane {

using Md5Digest = std::array<std::uint8_t, 16>;

class DigestProvider {
 public:
  virtual ~DigestProvider() = default;
  // MD5 (RFC 1321) of the bytes; throws std::runtime_error when the system cannot make it.
  virtual Md5Digest Md5(const std::string& bytes) const = 0;
};

// The digest of a password: its bytes followed by CR LF.
Md5Digest PasswordDigest(const DigestProvider& md5, const std::string& password);

// 32 lower-case hexadecimal digits, high nibble first.
std::string DigestToHex(const Md5Digest& digest);
// Reads 32 hexadecimal digits of either case; false (and `digest` untouched) for anything else.
bool DigestFromHex(const std::string& text, Md5Digest& digest);
// True when the stored text is a digest at all: exactly 32 hexadecimal digits.
bool IsDigestText(const std::string& text);
// Equal when all 16 bytes are, so "ABCD..." equals "abcd...".
bool SameDigest(const Md5Digest& a, const Md5Digest& b);
// The digest of the empty password: a stored digest equal to it means no password is set.
Md5Digest EmptyPasswordDigest();

}  // namespace lyrane
