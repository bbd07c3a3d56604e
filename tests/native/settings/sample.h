// A streamable class with one property of every kind, for the object-text tests.
#pragma once
#include <cstdint>
#include <string>

#include "settings/streamclass.h"

namespace lyrane::test {

class SampleChild : public StreamingClass {
 public:
  explicit SampleChild(StreamingClass* owner = nullptr) : StreamingClass(owner) {}
  const char* ClassName() const override { return "TSampleChild"; }
  const PropertyTable& Properties() const override;
  std::int32_t Number = 0;  // default 0
  std::string Note;
};

class Sample : public StreamingClass {
 public:
  Sample() : Child(this) {}
  const char* ClassName() const override { return "TSample"; }
  const PropertyTable& Properties() const override;

  std::int32_t IntValue = 7;       // default 7
  std::uint16_t WordValue = 0;     // no default
  std::uint8_t ByteValue = 1;      // default 1
  bool BoolValue = true;           // default True
  std::uint8_t EnumValue = 0;      // default: first
  std::uint32_t SetValue = 0;      // no default
  std::string Text;
  SampleChild Child;
  std::int32_t WriteOnlySeen = 0;  // set by the write-only property
  std::int32_t ReadOnlyValue = 3;  // no writer
};

// Registers TSample and the settings classes once.
void RegisterSampleClasses();

}  // namespace lyrane::test
