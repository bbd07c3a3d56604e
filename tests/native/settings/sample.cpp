#include "tests/native/settings/sample.h"

#include <mutex>

#include "settings/config.h"

namespace lyrane::test {

namespace {
const EnumInfo& SampleEnum() {
  static const EnumInfo e{{"seFirst", "seSecond", "seThird"}};
  return e;
}
}  // namespace

const PropertyTable& SampleChild::Properties() const {
  using P = Props<SampleChild>;
  static const PropertyTable t = {
      P::Ordinal("Number", PropKind::Int32, [](const SampleChild& o) { return o.Number; },
                 [](SampleChild& o, std::int64_t v) { o.Number = static_cast<std::int32_t>(v); }, 0),
      P::String("Note", [](const SampleChild& o) { return o.Note; },
                [](SampleChild& o, const std::string& v) { o.Note = v; }),
  };
  return t;
}

const PropertyTable& Sample::Properties() const {
  using P = Props<Sample>;
  static const PropertyTable t = {
      P::Ordinal("IntValue", PropKind::Int32, [](const Sample& o) { return o.IntValue; },
                 [](Sample& o, std::int64_t v) { o.IntValue = static_cast<std::int32_t>(v); }, 7),
      P::Ordinal("WordValue", PropKind::UInt16, [](const Sample& o) { return o.WordValue; },
                 [](Sample& o, std::int64_t v) { o.WordValue = static_cast<std::uint16_t>(v); }),
      P::Ordinal("ByteValue", PropKind::UInt8, [](const Sample& o) { return o.ByteValue; },
                 [](Sample& o, std::int64_t v) { o.ByteValue = static_cast<std::uint8_t>(v); }, 1),
      P::Ordinal("BoolValue", PropKind::Boolean,
                 [](const Sample& o) { return std::int64_t(o.BoolValue); },
                 [](Sample& o, std::int64_t v) { o.BoolValue = v != 0; }, 1),
      P::Ordinal("EnumValue", PropKind::Enumeration, [](const Sample& o) { return o.EnumValue; },
                 [](Sample& o, std::int64_t v) { o.EnumValue = static_cast<std::uint8_t>(v); }, 0,
                 &SampleEnum()),
      P::Ordinal("SetValue", PropKind::Set, [](const Sample& o) { return std::int64_t(o.SetValue); },
                 [](Sample& o, std::int64_t v) { o.SetValue = static_cast<std::uint32_t>(v); },
                 std::nullopt, &SampleEnum()),
      P::String("Text", [](const Sample& o) { return o.Text; },
                [](Sample& o, const std::string& v) { o.Text = v; }),
      P::SubObject("Child", [](Sample& o) -> StreamingClass* { return &o.Child; }),
      P::Ordinal("WriteOnly", PropKind::Int32, nullptr,
                 [](Sample& o, std::int64_t v) { o.WriteOnlySeen = static_cast<std::int32_t>(v); }),
      P::Ordinal("ReadOnly", PropKind::Int32, [](const Sample& o) { return o.ReadOnlyValue; },
                 nullptr),
  };
  return t;
}

void RegisterSampleClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterStreamingClasses();
    RegisterStreamingClass("TSample", [] { return std::make_unique<Sample>(); });
  });
}

}  // namespace lyrane::test
