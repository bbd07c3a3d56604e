#include "ui/lng.h"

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

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more;
    char32_t cp, min;
    if ((c & 0xE0) == 0xC0) {
      more = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (n - i <= static_cast<size_t>(more)) return false;
    for (int k = 1; k <= more; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = p[i];
    char32_t cp;
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
    cp = more == 0 ? c : more == 1 ? (c & 0x1F) : more == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= more && i + k < text.size(); ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
    i += static_cast<size_t>(more) + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

LngResult ParseLng(std::string_view text, LngTable& out) {
  LngResult result;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (!IsValidUtf8(text)) {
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
