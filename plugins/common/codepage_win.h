// The system's ANSI code page, as Windows decodes it.
#pragma once

#include "plugins/common/textcodec.h"

namespace lyrane {

class AnsiCodePage : public CodePage {
 public:
  std::u16string Decode(std::string_view bytes) const override;
};

}  // namespace lyrane
