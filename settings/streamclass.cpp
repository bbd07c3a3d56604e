#include "settings/streamclass.h"

#include <map>
#include <mutex>

#include "base/codepage.h"
#include "base/textcodec.h"
#include "base/textutil.h"

namespace lyrane {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kChunk = 64;

// A string value as the pieces the writer lays out: a printable character stands for itself
// inside a quoted run; anything else is one "#code" piece.
struct ValueChar {
  bool quoted;
  unsigned code;  // the character when quoted, else the code after "#"
};

std::vector<ValueChar> ValueChars(const std::string& s) {
  // The value is UTF-8; every character beyond ASCII goes out as its UTF-16 code unit (a pair
  // for a character beyond U+FFFF), the form the previous versions wrote for the code page's
  // characters and read back through the code page. So a file stays readable by them for every
  // text they could hold, and one holding only ASCII is unchanged.
  // A value that is no valid UTF-8 came from the code page unconverted: a fault, reported, yet
  // taken as the code page, so that the file loses nothing of it.
  std::u16string units;
  if (!DecodeUtf8(s, units)) {
    ReportTextFault(s);
    units = ActiveCodePage().ToUnicode(s);
  }
  std::vector<ValueChar> out;
  out.reserve(units.size());
  for (char16_t u : units) {
    if (u >= 32 && u <= 127 && u != u'\'')
      out.push_back({true, u});
    else
      out.push_back({false, u});
  }
  return out;
}

// Writes chars[from, to) as quoted runs and #-codes with nothing between them.
void AppendPieces(std::string& out, const std::vector<ValueChar>& chars, std::size_t from,
                  std::size_t to) {
  bool inQuote = false;
  for (std::size_t i = from; i < to; ++i) {
    const ValueChar& c = chars[i];
    if (c.quoted) {
      if (!inQuote) out.push_back('\'');
      inQuote = true;
      out.push_back(static_cast<char>(c.code));
    } else {
      if (inQuote) out.push_back('\'');
      inQuote = false;
      out.push_back('#');
      out += std::to_string(c.code);
    }
  }
  if (inQuote) out.push_back('\'');
}

std::string Indent(int level) { return std::string(static_cast<std::size_t>(level) * 2, ' '); }

void WriteString(std::string& out, const std::string& value, int level) {
  std::vector<ValueChar> chars = ValueChars(value);
  if (chars.empty()) {  // the empty string, as Delphi writes it
    out += "''";
    out += kLineEnd;
    return;
  }
  if (chars.size() <= kChunk) {
    AppendPieces(out, chars, 0, chars.size());
    out += kLineEnd;
    return;
  }
  // The value starts on a line of its own, one level deeper, and runs on in chunks of 64.
  out += kLineEnd;
  for (std::size_t from = 0; from < chars.size(); from += kChunk) {
    std::size_t to = std::min(chars.size(), from + kChunk);
    out += Indent(level + 1);
    AppendPieces(out, chars, from, to);
    if (to < chars.size()) out += " +";
    out += kLineEnd;
  }
}

std::string OrdinalText(const PropInfo& p, std::int64_t v) {
  switch (p.kind) {
    case PropKind::Int32: return std::to_string(static_cast<std::int32_t>(v));
    case PropKind::UInt16: return std::to_string(static_cast<std::uint16_t>(v));
    case PropKind::UInt8: return std::to_string(static_cast<std::uint8_t>(v));
    case PropKind::Boolean: return v ? "True" : "False";
    case PropKind::Enumeration:
      if (p.enumInfo && v >= 0 && v < static_cast<std::int64_t>(p.enumInfo->members.size()))
        return p.enumInfo->members[static_cast<std::size_t>(v)];
      return std::to_string(v);
    case PropKind::Set: {
      std::string s = "[";
      bool first = true;
      std::size_t n = p.enumInfo ? p.enumInfo->members.size() : 0;
      for (std::size_t i = 0; i < n && i < 32; ++i) {
        if (!((static_cast<std::uint64_t>(v) >> i) & 1u)) continue;
        if (!first) s += ", ";
        first = false;
        s += p.enumInfo->members[i];
      }
      return s + "]";
    }
    default: return std::string();
  }
}

void WriteProperties(std::string& out, const StreamingClass& obj, const std::string& prefix,
                     int level) {
  for (const PropInfo& p : obj.Properties()) {
    if (!p.HasReader()) continue;  // write-only
    if (p.kind == PropKind::SubObject) {
      // The sub-object writes its own properties under this property's path.
      StreamingClass* sub = p.getSubObject(const_cast<StreamingClass&>(obj));
      if (sub) WriteProperties(out, *sub, prefix + p.name + ".", level);
      continue;
    }
    if (!p.HasWriter()) continue;  // read-only
    if (p.kind == PropKind::String) {
      std::string v = p.getString(obj);
      if (v.empty() && !(p.initialString && !p.initialString().empty())) continue;
      out += Indent(level) + prefix + p.name + " = ";
      WriteString(out, v, level);
      continue;
    }
    std::int64_t v = p.getOrdinal(obj);
    if (p.defaultValue && *p.defaultValue == v) continue;
    out += Indent(level) + prefix + p.name + " = " + OrdinalText(p, v) + kLineEnd;
  }
}

struct ClassTable {
  std::mutex lock;
  std::map<std::string, StreamingFactory> factories;  // key: lower-case class name
};

ClassTable& Classes() {
  static ClassTable table;
  return table;
}

}  // namespace

int EnumInfo::Find(const std::string& identifier) const {
  for (std::size_t i = 0; i < members.size(); ++i)
    if (SameText(members[i], identifier)) return static_cast<int>(i);
  return -1;
}

bool PropInfo::HasReader() const {
  switch (kind) {
    case PropKind::String: return static_cast<bool>(getString);
    case PropKind::SubObject: return static_cast<bool>(getSubObject);
    default: return static_cast<bool>(getOrdinal);
  }
}

bool PropInfo::HasWriter() const {
  switch (kind) {
    case PropKind::String: return static_cast<bool>(setString);
    case PropKind::SubObject: return false;
    default: return static_cast<bool>(setOrdinal);
  }
}

const PropertyTable& StreamingClass::Properties() const {
  static const PropertyTable none;
  return none;
}

const PropInfo* StreamingClass::FindProperty(const std::string& name) const {
  for (const PropInfo& p : Properties())
    if (SameText(p.name, name)) return &p;
  return nullptr;
}

std::string StreamingClass::SaveToText() const {
  std::string out = "object ";
  out += ClassName();
  out += kLineEnd;
  WriteProperties(out, *this, std::string(), 1);
  out += "end";
  out += kLineEnd;
  return out;
}

void RegisterStreamingClass(const std::string& className, StreamingFactory factory) {
  ClassTable& t = Classes();
  std::lock_guard<std::mutex> g(t.lock);
  t.factories[LowerAscii(className)] = std::move(factory);
}

const StreamingFactory* FindStreamingClass(const std::string& className) {
  ClassTable& t = Classes();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.factories.find(LowerAscii(className));
  return it == t.factories.end() ? nullptr : &it->second;
}

}  // namespace lyrane
