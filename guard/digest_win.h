// MD5 from the system's CryptoAPI (advapi32), for the guard password.
#pragma once
#include "guard/digest.h"

namespace lyrane {

class CryptoApiDigest : public DigestProvider {
 public:
  Md5Digest Md5(const std::string& bytes) const override;
};

}  // namespace lyrane
