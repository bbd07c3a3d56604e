#include "guard/digest_win.h"

#include <windows.h>
#include <wincrypt.h>

#include <string>

#include "base/errors_win.h"

namespace lyrane {

namespace {

// The provider and the hash, released in reverse order however the hashing ends.
struct CryptHandles {
  HCRYPTPROV prov = 0;
  HCRYPTHASH hash = 0;
  ~CryptHandles() {
    if (hash) CryptDestroyHash(hash);
    if (prov) CryptReleaseContext(prov, 0);
  }
};

std::string CannotDigest(const char* step) { return std::string("Cannot make the password digest (") + step + ")"; }

}  // namespace

Md5Digest CryptoApiDigest::Md5(const std::string& bytes) const {
  CryptHandles h;
  LYRANE_THROW_LAST_ERROR_IF(!CryptAcquireContextW(&h.prov, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT),
                             "CryptAcquireContextW", CannotDigest("CryptAcquireContext"));
  LYRANE_THROW_LAST_ERROR_IF(!CryptCreateHash(h.prov, CALG_MD5, 0, 0, &h.hash), "CryptCreateHash",
                             CannotDigest("CryptCreateHash"));
  LYRANE_THROW_LAST_ERROR_IF(
      !CryptHashData(h.hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0),
      "CryptHashData", CannotDigest("CryptHashData"));
  Md5Digest digest{};
  DWORD size = static_cast<DWORD>(digest.size());
  LYRANE_THROW_LAST_ERROR_IF(!CryptGetHashParam(h.hash, HP_HASHVAL, digest.data(), &size, 0) || size != digest.size(),
                             "CryptGetHashParam", CannotDigest("CryptGetHashParam"));
  return digest;
}

}  // namespace lyrane
