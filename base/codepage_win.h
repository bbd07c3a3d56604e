// The system's ANSI code page (CP_ACP), as Windows converts it.
#pragma once
#include "base/codepage.h"

namespace lyrane {

class AnsiCodePage final : public CodePageConverter {
 public:
  std::u16string ToUnicode(std::string_view text) const override;
  std::string FromUnicode(std::u16string_view text) const override;
  // With the system's locale rules (CharUpperBuff).
  std::string UpperCase(std::string_view text) const override;
};

}  // namespace lyrane
