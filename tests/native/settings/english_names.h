// System key names as an English keyboard layout gives them, for the keys the tests use; the
// Windows build asks the system itself.
#pragma once
#include "settings/keynames.h"

namespace lyrane::test {

class EnglishKeyNames : public KeyNameProvider {
 public:
  std::string SystemKeyName(int code) const override {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
      return std::string(1, static_cast<char>(code));
    if (code == 32) return "Space";
    if (code == 13) return "Enter";
    return std::string();
  }
};

}  // namespace lyrane::test
