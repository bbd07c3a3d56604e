// What the benchmark programs share: the figures of a set of timings, and their command lines of
// "--name value" options and "--flag"s.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace lyrane_test {

// The value at fraction `q` (0 to 1) of the sorted values, the nearest rank; 0 for no values.
double Percentile(std::vector<double> values, double q);
inline double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

// The usual figures of one set of timings; all 0 for no timings.
struct Spread {
  std::size_t n = 0;
  double median = 0, p90 = 0, min = 0, max = 0;
};
Spread SpreadOf(const std::vector<double>& values);

// A program's options: each names a variable that a "--name value" (or a "--flag") sets.
class Options {
 public:
  Options& Int(const char* name, int& value);
  Options& Count(const char* name, unsigned long& value);
  Options& Text(const char* name, std::string& value);
  Options& Flag(const char* name, bool& value);
  // False for an option not declared, a missing value or a number that is none.
  bool Parse(int argc, char** argv) const;

 private:
  enum class Kind { kInt, kCount, kText, kFlag };
  struct Option {
    std::string name;
    Kind kind;
    void* value;
  };
  std::vector<Option> options_;
};

}  // namespace lyrane_test
