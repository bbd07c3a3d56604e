// The published signatures in the form the checker searches fastest: each one as a 256-bit mask
// of the keys it wants down plus its wheel value, sorted by mask, so a match is a binary search
// comparing four words at a time. Matches exactly as SignatureMatches does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/hotkeyinfo.h"

namespace lyrane {

class SignatureSet {
 public:
  SignatureSet() = default;
  // The signatures in binding order: FirstMatch answers with an index into this list.
  explicit SignatureSet(const std::vector<Signature>& signatures);

  std::size_t Size() const { return entries_.size(); }

  // The index of the first signature that SignatureMatches `table`, or -1. Allocates nothing, so
  // the checker thread may call it on every key event.
  int FirstMatch(const std::uint8_t table[256]) const;
  int FirstMatch(const Signature& table) const { return FirstMatch(table.data()); }

  // Bit i of word i / 64 is the top bit of byte i of a signature or table; byte 0, the wheel,
  // is never part of it.
  using KeyMask = std::uint64_t[4];

 private:
  struct Entry {
    std::uint64_t keys[4];
    std::uint32_t wheel;  // the signature's byte 0
    std::uint32_t index;  // its place in binding order
  };
  // Sorted by keys, then by index: a match can only be among the entries with the table's keys,
  // and the first of them the wheel rule lets through is the first binding that matches.
  std::vector<Entry> entries_;
};

}  // namespace lyrane
