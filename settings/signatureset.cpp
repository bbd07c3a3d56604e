#include "settings/signatureset.h"

#include <algorithm>

namespace lyrane {

namespace {

// The top bits of 8 bytes gathered into one byte, byte k to bit k. The multiplier moves each
// top bit to its own place in the highest byte; no two products overlap, so nothing carries.
inline std::uint64_t TopBitsOf8(const std::uint8_t* p) {
  std::uint64_t x = 0;
  for (int k = 0; k < 8; ++k) x |= std::uint64_t(p[k]) << (8 * k);  // one load on x86
  return ((x & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56;
}

void MaskOf(const std::uint8_t table[256], SignatureSet::KeyMask mask) {
  for (int w = 0; w < 4; ++w) {
    std::uint64_t m = 0;
    for (int b = 0; b < 8; ++b) m |= TopBitsOf8(table + 64 * w + 8 * b) << (8 * b);
    mask[w] = m;
  }
  mask[0] &= ~std::uint64_t(1);  // byte 0 is the wheel, not a key
}

// Orders masks word by word; any total order will do, as long as equal masks sit together.
inline int CompareMasks(const std::uint64_t* a, const std::uint64_t* b) {
  for (int w = 0; w < 4; ++w)
    if (a[w] != b[w]) return a[w] < b[w] ? -1 : 1;
  return 0;
}

}  // namespace

SignatureSet::SignatureSet(const std::vector<Signature>& signatures) {
  entries_.resize(signatures.size());
  for (std::size_t i = 0; i < signatures.size(); ++i) {
    Entry& e = entries_[i];
    MaskOf(signatures[i].data(), e.keys);
    e.wheel = signatures[i][0];
    e.index = static_cast<std::uint32_t>(i);
  }
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    int c = CompareMasks(a.keys, b.keys);
    return c != 0 ? c < 0 : a.index < b.index;
  });
}

int SignatureSet::FirstMatch(const std::uint8_t table[256]) const {
  KeyMask m;
  MaskOf(table, m);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), m,
                             [](const Entry& e, const KeyMask& k) {
                               return CompareMasks(e.keys, k) < 0;
                             });
  const std::uint32_t w2 = table[0];
  for (; it != entries_.end() && CompareMasks(it->keys, m) == 0; ++it) {
    // The wheel rule of SignatureMatches: values up to 2 on both sides must be equal.
    if (it->wheel <= 2 && w2 <= 2 && it->wheel != w2) continue;
    return static_cast<int>(it->index);
  }
  return -1;
}

}  // namespace lyrane
