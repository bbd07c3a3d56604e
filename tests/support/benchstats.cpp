#include "tests/support/benchstats.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace lyrane_test {

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t i = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(i, values.size() - 1)];
}

Spread SpreadOf(const std::vector<double>& values) {
  Spread s;
  s.n = values.size();
  if (values.empty()) return s;
  s.median = Percentile(values, 0.5);
  s.p90 = Percentile(values, 0.9);
  s.min = *std::min_element(values.begin(), values.end());
  s.max = *std::max_element(values.begin(), values.end());
  return s;
}

Options& Options::Int(const char* name, int& value) {
  options_.push_back({name, Kind::kInt, &value});
  return *this;
}

Options& Options::Count(const char* name, unsigned long& value) {
  options_.push_back({name, Kind::kCount, &value});
  return *this;
}

Options& Options::Text(const char* name, std::string& value) {
  options_.push_back({name, Kind::kText, &value});
  return *this;
}

Options& Options::Flag(const char* name, bool& value) {
  options_.push_back({name, Kind::kFlag, &value});
  return *this;
}

namespace {
bool WholeNumber(const char* text, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text, &end, 10);
  return end != text && *end == 0 && errno == 0;
}
}  // namespace

bool Options::Parse(int argc, char** argv) const {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto o = std::find_if(options_.begin(), options_.end(), [&](const Option& x) { return x.name == arg; });
    if (o == options_.end()) return false;
    if (o->kind == Kind::kFlag) {
      *static_cast<bool*>(o->value) = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* text = argv[++i];
    long number = 0;
    switch (o->kind) {
      case Kind::kText:
        *static_cast<std::string*>(o->value) = text;
        break;
      case Kind::kInt:
        if (!WholeNumber(text, number)) return false;
        *static_cast<int*>(o->value) = static_cast<int>(number);
        break;
      case Kind::kCount:
        if (!WholeNumber(text, number) || number < 0) return false;
        *static_cast<unsigned long*>(o->value) = static_cast<unsigned long>(number);
        break;
      case Kind::kFlag:
        break;
    }
  }
  return true;
}

}  // namespace lyrane_test
