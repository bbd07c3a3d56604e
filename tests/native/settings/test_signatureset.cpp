// The checker's signature set against the byte-by-byte rule it replaces: the same first match
// for edge cases and for many random key states.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "settings/signatureset.h"

namespace lyrane::test {
namespace {

// The checker's former loop: the first signature SignatureMatches accepts, or -1.
int FirstMatchByteByByte(const std::vector<Signature>& signatures, const Signature& table) {
  for (std::size_t i = 0; i < signatures.size(); ++i)
    if (SignatureMatches(signatures[i], table)) return static_cast<int>(i);
  return -1;
}

// A signature or table from its wheel byte and {code, byte value} pairs.
Signature Bytes(std::uint8_t wheel, std::initializer_list<std::pair<int, std::uint8_t>> keys) {
  Signature s{};
  s[0] = wheel;
  for (const auto& [code, value] : keys) s[static_cast<std::size_t>(code)] = value;
  return s;
}

struct EdgeCase {
  const char* label;
  std::vector<Signature> signatures;
  Signature table;
  int expected;
  friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.label; }
};

class EdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeCases, SameFirstMatchAsByteByByte) {
  const EdgeCase& c = GetParam();
  EXPECT_EQ(FirstMatchByteByByte(c.signatures, c.table), c.expected);  // the table is right
  EXPECT_EQ(SignatureSet(c.signatures).FirstMatch(c.table), c.expected);
}

const Signature kA = Bytes(0, {{65, 0x80}});
const Signature kCtrlA = Bytes(0, {{17, 0x80}, {65, 0x80}, {162, 0x80}});
const std::vector<Signature> kSameKeys = {kCtrlA, Bytes(2, {{65, 0x80}}), Bytes(1, {{65, 0x80}}),
                                          Bytes(0, {{65, 0x80}}), Bytes(7, {{65, 0x80}})};

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeCases,
    ::testing::Values(
        EdgeCase{"empty_set", {}, kA, -1},
        EdgeCase{"nothing_down_matches_empty_signature", {Bytes(0, {})}, Bytes(0, {}), 0},
        EdgeCase{"key_1", {kA, Bytes(0, {{1, 0x80}})}, Bytes(0, {{1, 0x80}}), 1},
        EdgeCase{"key_127", {Bytes(0, {{127, 0x80}})}, Bytes(0, {{127, 0x80}}), 0},
        EdgeCase{"key_128", {Bytes(0, {{127, 0x80}})}, Bytes(0, {{128, 0x80}}), -1},
        EdgeCase{"key_255", {Bytes(0, {{255, 0x80}})}, Bytes(0, {{255, 0x80}}), 0},
        EdgeCase{"key_255_missing", {Bytes(0, {{254, 0x80}, {255, 0x80}})},
                 Bytes(0, {{254, 0x80}}), -1},
        EdgeCase{"keys_63_64_across_words", {Bytes(0, {{63, 0x80}, {64, 0x80}})},
                 Bytes(0, {{63, 0x80}, {64, 0x80}}), 0},
        EdgeCase{"extra_key_down", {kA}, Bytes(0, {{65, 0x80}, {66, 0x80}}), -1},
        EdgeCase{"only_top_bit_counts", {kA}, Bytes(0, {{65, 0xFF}, {66, 0x7F}, {1, 0x01}}), 0},
        EdgeCase{"toggle_bit_is_not_down", {Bytes(0, {})}, Bytes(0, {{20, 0x01}}), 0},
        EdgeCase{"first_of_equal_signatures", {kCtrlA, kA, kA}, kA, 1},
        EdgeCase{"later_binding_when_first_differs", {kA, kCtrlA}, kCtrlA, 1},
        EdgeCase{"wheel_0_0", {kA}, Bytes(0, {{65, 0x80}}), 0},
        EdgeCase{"wheel_0_1", {kA}, Bytes(1, {{65, 0x80}}), -1},
        EdgeCase{"wheel_1_2", {Bytes(1, {{65, 0x80}})}, Bytes(2, {{65, 0x80}}), -1},
        EdgeCase{"wheel_2_2", {Bytes(2, {{65, 0x80}})}, Bytes(2, {{65, 0x80}}), 0},
        EdgeCase{"wheel_2_0", {Bytes(2, {{65, 0x80}})}, kA, -1},
        EdgeCase{"wheel_table_3", {Bytes(1, {{65, 0x80}})}, Bytes(3, {{65, 0x80}}), 0},
        EdgeCase{"wheel_signature_3", {Bytes(3, {{65, 0x80}})}, Bytes(0, {{65, 0x80}}), 0},
        // A wheel byte with its top bit set is a wheel value, never a key.
        EdgeCase{"wheel_0x80_is_no_key", {Bytes(0x80, {})}, Bytes(0, {}), 0},
        EdgeCase{"wheel_255_both", {Bytes(255, {{65, 0x80}})}, Bytes(255, {{65, 0x80}}), 0},
        EdgeCase{"wheel_picks_later_binding",
                 {Bytes(1, {{65, 0x80}}), Bytes(2, {{65, 0x80}})}, Bytes(2, {{65, 0x80}}), 1},
        // Same keys, every wheel: the first binding the wheel rule lets through wins.
        EdgeCase{"same_keys_table_wheel_0", kSameKeys, Bytes(0, {{65, 0x80}}), 3},
        EdgeCase{"same_keys_table_wheel_1", kSameKeys, Bytes(1, {{65, 0x80}}), 2},
        EdgeCase{"same_keys_table_wheel_9", kSameKeys, Bytes(9, {{65, 0x80}}), 1},
        EdgeCase{"same_keys_other_key_down", kSameKeys, Bytes(9, {{66, 0x80}}), -1}),
    [](const auto& info) { return std::string(info.param.label); });

// Random sets and tables. Tables are mostly a signature with a few changes (a key pressed or
// released, low bits set, another wheel), so matches, near misses and the wheel rule all occur.
TEST(SignatureSetRandom, SameFirstMatchAsByteByByte) {
  std::mt19937 rng(20240504);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static constexpr std::uint8_t kWheels[] = {0, 1, 2, 3, 127, 128, 255};
  auto randomWheel = [&] { return kWheels[pick(0, 6)]; };
  auto randomSignature = [&] {
    Signature s{};
    s[0] = randomWheel();
    for (int k = pick(0, 4); k > 0; --k) s[static_cast<std::size_t>(pick(1, 255))] = 0x80;
    return s;
  };

  int matches = 0, misses = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<Signature> signatures(static_cast<std::size_t>(pick(1, 40)));
    for (Signature& s : signatures) s = randomSignature();
    const SignatureSet set(signatures);
    ASSERT_EQ(set.Size(), signatures.size());
    for (int probe = 0; probe < 200; ++probe) {
      Signature table = pick(0, 4) == 0 ? randomSignature()
                                        : signatures[static_cast<std::size_t>(
                                              pick(0, static_cast<int>(signatures.size()) - 1))];
      for (std::size_t i = 1; i < 256; ++i)  // low bits never count
        table[i] = static_cast<std::uint8_t>(table[i] | (pick(0, 3) == 0 ? pick(0, 0x7F) : 0));
      switch (pick(0, 3)) {
        case 0: table[static_cast<std::size_t>(pick(1, 255))] ^= 0x80; break;
        case 1: table[0] = randomWheel(); break;
        default: break;
      }
      const int expected = FirstMatchByteByByte(signatures, table);
      ASSERT_EQ(set.FirstMatch(table), expected) << "round " << round << ", probe " << probe;
      (expected >= 0 ? matches : misses)++;
    }
  }
  // Both outcomes were exercised often.
  EXPECT_GT(matches, 5000);
  EXPECT_GT(misses, 5000);
}

}  // namespace
}  // namespace lyrane::test
