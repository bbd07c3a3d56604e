#include "ui/lng.h"

#include "base/textcodec.h"

namespace lyrane {

namespace {

// Applies the escapes of one key or translation.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return out;
}

// The first "=" not escaped by a backslash.
size_t SplitAt(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
      continue;
    }
    if (line[i] == '=') return i;
  }
  return std::string_view::npos;
}

}  // namespace

LngResult ParseLng(std::string_view text, LngTable& out) {
  LngResult result;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (std::u16string decoded; !DecodeUtf8(text, decoded)) {
    result.error = "The file is not UTF-8 text";
    return result;
  }
  LngTable table;
  std::map<std::string, std::string>* section = nullptr;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      if (close == std::string_view::npos || close == 1) {
        section = nullptr;  // the entries after a broken header belong nowhere
        ++result.skippedLines;
        continue;
      }
      section = &table[std::string(line.substr(1, close - 1))];
      continue;
    }
    const size_t eq = SplitAt(line);
    if (!section || eq == std::string_view::npos || eq == 0 || eq > kLngMaxText || line.size() - eq - 1 > kLngMaxText) {
      ++result.skippedLines;
      continue;
    }
    std::string key = Unescape(line.substr(0, eq)), value = Unescape(line.substr(eq + 1));
    if (value.empty()) {
      ++result.skippedLines;  // an empty translation would blank a caption
      continue;
    }
    (*section)[std::move(key)] = std::move(value);
  }
  out = std::move(table);
  result.ok = true;
  return result;
}

std::string EscapeLngText(const std::string& text, bool isKey) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      case '=':
        out += isKey ? "\\=" : "=";
        break;
      case ';':
      case '#':
      case '[':
        if (isKey && i == 0) out += '\\';
        out += c;
        break;
      default: out += c;
    }
  }
  return out;
}

std::string FormatLng(const LngTable& table, const std::string& headerComment) {
  std::string out;
  if (!headerComment.empty()) {
    size_t start = 0;
    while (start < headerComment.size()) {
      size_t end = headerComment.find('\n', start);
      if (end == std::string::npos) end = headerComment.size();
      out += "; " + headerComment.substr(start, end - start) + "\r\n";
      start = end + 1;
    }
  }
  for (const auto& [name, entries] : table) {
    out += "\r\n[" + name + "]\r\n";
    for (const auto& [key, value] : entries) out += EscapeLngText(key, true) + "=" + EscapeLngText(value, false) + "\r\n";
  }
  return out;
}

}  // namespace lyrane
