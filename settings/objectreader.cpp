// Reading object texts: a tokenizer and the parser of one object, plus the cutting of a run of
// objects into single object texts.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/codepage.h"
#include "base/textcodec.h"
#include "base/textutil.h"
#include "settings/streamclass.h"

namespace lyrane {

namespace {

enum class Tok { Eof, Identifier, Integer, String, Symbol, Invalid };

struct Token {
  Tok kind = Tok::Eof;
  std::string text;        // identifier
  std::u16string wide;     // the decoded string, as UTF-16 until its pieces are joined
  std::int64_t value = 0;  // integer
  char symbol = 0;
  int line = 1;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Never throws: a character or run that is no token comes back as an Invalid token, so a scan
// over doubtful text costs no exception (nor message) per stray character.
class Tokenizer {
 public:
  explicit Tokenizer(const std::string& text) : text_(&text) {}

  std::size_t Position() const { return pos_; }

  // After an Invalid token: moves past what it had read, and at least one character, so a scan
  // can go on behind a stray character or a broken string.
  void SkipInvalid() { pos_ = std::max(pos_, tokenStart_ + 1); }

  [[noreturn]] void Fail(const std::string& what) const {
    throw StreamingError("Line " + std::to_string(line_) + ": " + what);
  }

  // Fails with what made the last token Invalid.
  [[noreturn]] void FailInvalid() const {
    if (badChar_ >= 0) Fail("Invalid character (code " + std::to_string(badChar_) + ")");
    Fail(error_);
  }

  Token Next() {
    const std::string& s_ = *text_;
    SkipBlanks();
    tokenStart_ = pos_;
    Token t;
    t.line = line_;
    if (pos_ >= s_.size()) return t;
    char c = s_[pos_];
    if (IsLetter(c)) {
      std::size_t start = pos_;
      while (pos_ < s_.size() && (IsLetter(s_[pos_]) || IsDigit(s_[pos_]))) ++pos_;
      t.kind = Tok::Identifier;
      t.text.assign(s_, start, pos_ - start);
      return t;
    }
    if (IsDigit(c) || c == '-' || c == '$') {
      t.kind = ReadInteger(t.value) ? Tok::Integer : Tok::Invalid;
      return t;
    }
    if (c == '\'' || c == '#') {
      t.kind = ReadString(t.wide) ? Tok::String : Tok::Invalid;
      return t;
    }
    switch (c) {
      case '.': case '=': case '[': case ']': case ',': case '+': case ':':
        ++pos_;
        t.kind = Tok::Symbol;
        t.symbol = c;
        return t;
      default:
        badChar_ = static_cast<unsigned char>(c);
        t.kind = Tok::Invalid;
        return t;
    }
  }

 private:
  bool Error(const char* what) {
    error_ = what;
    badChar_ = -1;
    return false;
  }

  void SkipBlanks() {
    const std::string& s_ = *text_;
    while (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) <= 32) {
      if (s_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  // Decimal with an optional "-", or "$" and hexadecimal digits; at most 64 bits.
  bool ReadInteger(std::int64_t& out) {
    const std::string& s_ = *text_;
    if (s_[pos_] == '$') {
      ++pos_;
      std::uint64_t v = 0;
      int digits = 0;
      while (pos_ < s_.size() && HexValue(s_[pos_]) >= 0) {
        if (++digits > 16) return Error("Integer out of range");
        v = (v << 4) | static_cast<unsigned>(HexValue(s_[pos_++]));
      }
      if (digits == 0) return Error("Invalid integer");
      out = static_cast<std::int64_t>(v);
      return true;
    }
    bool negative = s_[pos_] == '-';
    if (negative) ++pos_;
    std::uint64_t v = 0;
    int digits = 0;
    const std::uint64_t limit = negative ? (std::uint64_t(1) << 63) : (std::uint64_t(1) << 63) - 1;
    while (pos_ < s_.size() && IsDigit(s_[pos_])) {
      unsigned d = static_cast<unsigned>(s_[pos_++] - '0');
      if (v > (limit - d) / 10) return Error("Integer out of range");
      v = v * 10 + d;
      ++digits;
    }
    if (digits == 0) return Error("Invalid integer");
    if (negative) out = v == (std::uint64_t(1) << 63) ? INT64_MIN : -static_cast<std::int64_t>(v);
    else out = static_cast<std::int64_t>(v);
    return true;
  }

  // Quoted runs and #-codes standing next to each other. The bytes of a quoted run are text of
  // the file's code page; a #-code is a UTF-16 code unit. The value comes out as UTF-8.
  bool ReadString(std::u16string& wide) {
    const std::string& s_ = *text_;
    std::string run;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\'') {
        ++pos_;
        run.clear();
        for (;;) {
          if (pos_ >= s_.size() || s_[pos_] == '\r' || s_[pos_] == '\n')
            return Error("Unterminated string");
          if (s_[pos_] == '\'') {
            if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
              run.push_back('\'');
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          run.push_back(s_[pos_++]);
        }
        // The whole run at once, so a character of a multi-byte code page stays whole.
        wide += ActiveCodePage().ToUnicode(run);
      } else if (c == '#') {
        ++pos_;
        std::uint32_t code = 0;
        if (!ReadCharCode(code)) return false;
        wide.push_back(static_cast<char16_t>(code));
      } else {
        break;
      }
    }
    return true;
  }

  bool ReadCharCode(std::uint32_t& out) {
    const std::string& s_ = *text_;
    std::uint32_t v = 0;
    int digits = 0;
    bool hex = pos_ < s_.size() && s_[pos_] == '$';
    if (hex) ++pos_;
    while (pos_ < s_.size() && (hex ? HexValue(s_[pos_]) >= 0 : IsDigit(s_[pos_]))) {
      v = v * (hex ? 16 : 10) + static_cast<unsigned>(hex ? HexValue(s_[pos_]) : s_[pos_] - '0');
      ++pos_;
      if (v > 0xFFFF) return Error("Character code out of range");
      ++digits;
    }
    if (digits == 0) return Error("Invalid character code");
    out = v;
    return true;
  }

  const std::string* text_;
  std::size_t pos_ = 0;
  std::size_t tokenStart_ = 0;
  int line_ = 1;
  // What made the last token Invalid: a character that starts none, or error_.
  int badChar_ = -1;
  const char* error_ = "";
};

bool IsKeyword(const Token& t, const char* word) {
  return t.kind == Tok::Identifier && SameText(t.text, word);
}

// A parsed value before it meets its property.
struct Value {
  enum Kind { Integer, Identifier, Set, String } kind = Integer;
  std::int64_t integer = 0;
  std::string text;                // identifier or string
  std::vector<std::string> items;  // set members
};

std::int64_t StoreWidth(PropKind kind, std::int64_t v) {
  switch (kind) {
    case PropKind::Int32: return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    case PropKind::UInt16: return static_cast<std::uint16_t>(v);
    case PropKind::UInt8: return static_cast<std::uint8_t>(v);
    default: return v;
  }
}

class Parser {
 public:
  explicit Parser(const std::string& text) : tok_(text) {}

  std::unique_ptr<StreamingClass> ParseObject(const std::string& expectedClass) {
    Token t = Next();
    if (!IsKeyword(t, "object")) tok_.Fail("\"object\" expected");
    Token name = Expect(Tok::Identifier, "Class name expected");
    std::string className = name.text;
    Token after = Next();
    if (after.kind == Tok::Symbol && after.symbol == ':') {
      // An object name before the class: accepted and ignored.
      className = Expect(Tok::Identifier, "Class name expected").text;
      after = Next();
    }
    if (!expectedClass.empty() && !SameText(className, expectedClass))
      tok_.Fail("Class " + expectedClass + " expected, found " + className);
    const StreamingFactory* factory = FindStreamingClass(className);
    if (!factory) tok_.Fail("Class " + className + " not found");
    std::unique_ptr<StreamingClass> obj = (*factory)();
    for (t = after;; t = Next()) {
      if (IsKeyword(t, "end")) return obj;
      if (t.kind != Tok::Identifier) tok_.Fail("Property name or \"end\" expected");
      Assign(*obj, t);
    }
  }

 private:
  Token Next() {
    Token t = tok_.Next();
    if (t.kind == Tok::Invalid) tok_.FailInvalid();
    return t;
  }

  Token Expect(Tok kind, const char* what) {
    Token t = Next();
    if (t.kind != kind) tok_.Fail(what);
    return t;
  }

  void ExpectSymbol(char c) {
    Token t = Next();
    if (t.kind != Tok::Symbol || t.symbol != c) tok_.Fail(std::string("\"") + c + "\" expected");
  }

  void Assign(StreamingClass& root, const Token& first) {
    std::vector<std::string> path{first.text};
    Token t = Next();
    while (t.kind == Tok::Symbol && t.symbol == '.') {
      path.push_back(Expect(Tok::Identifier, "Property name expected").text);
      t = Next();
    }
    if (t.kind != Tok::Symbol || t.symbol != '=') tok_.Fail("\"=\" expected");
    Value v = ReadValue();

    StreamingClass* obj = &root;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      const PropInfo* p = obj->FindProperty(path[i]);
      if (!p) tok_.Fail("Property " + path[i] + " does not exist");
      if (p->kind != PropKind::SubObject || !p->getSubObject)
        tok_.Fail("Property " + path[i] + " is not an object");
      obj = p->getSubObject(*obj);
      if (!obj) tok_.Fail("Property " + path[i] + " holds no object");
    }
    const std::string& name = path.back();
    const PropInfo* p = obj->FindProperty(name);
    if (!p) tok_.Fail("Property " + name + " does not exist");
    if (!p->HasWriter()) tok_.Fail("Property " + name + " cannot be set");
    Apply(*obj, *p, v);
  }

  Value ReadValue() {
    Value v;
    Token t = Next();
    switch (t.kind) {
      case Tok::Integer:
        v.kind = Value::Integer;
        v.integer = t.value;
        return v;
      case Tok::Identifier:
        v.kind = Value::Identifier;
        v.text = std::move(t.text);
        return v;
      case Tok::String:
        v.kind = Value::String;
        // Pieces joined by "+", possibly over several lines; joined before turning into UTF-8,
        // so the two codes of a character beyond U+FFFF may stand in different pieces.
        for (;;) {
          Token plus = PeekSymbol('+');
          if (plus.kind == Tok::Eof) break;
          Token more = Expect(Tok::String, "String expected after \"+\"");
          t.wide += more.wide;
        }
        v.text = ToUtf8(t.wide);
        return v;
      case Tok::Symbol:
        if (t.symbol == '[') {
          v.kind = Value::Set;
          Token item = Next();
          if (item.kind == Tok::Symbol && item.symbol == ']') return v;
          for (;;) {
            if (item.kind != Tok::Identifier) tok_.Fail("Set member expected");
            v.items.push_back(std::move(item.text));
            Token sep = Next();
            if (sep.kind == Tok::Symbol && sep.symbol == ']') return v;
            if (sep.kind != Tok::Symbol || sep.symbol != ',') tok_.Fail("\",\" or \"]\" expected");
            item = Next();
          }
        }
        break;
      default: break;
    }
    tok_.Fail("Property value expected");
  }

  // Consumes the next token when it is the symbol c (returning it); otherwise leaves the
  // position alone and returns an end-of-text token.
  Token PeekSymbol(char c) {
    Tokenizer probe = tok_;
    Token t = probe.Next();
    if (t.kind == Tok::Invalid) probe.FailInvalid();
    if (t.kind == Tok::Symbol && t.symbol == c) {
      tok_ = probe;
      return t;
    }
    return Token{};
  }

  void Apply(StreamingClass& obj, const PropInfo& p, const Value& v) {
    const std::string& name = p.name;
    switch (p.kind) {
      case PropKind::Int32:
      case PropKind::UInt16:
      case PropKind::UInt8:
        if (v.kind != Value::Integer) tok_.Fail("Integer expected for " + name);
        p.setOrdinal(obj, StoreWidth(p.kind, v.integer));
        return;
      case PropKind::Boolean:
        if (v.kind == Value::Identifier && SameText(v.text, "True")) return p.setOrdinal(obj, 1);
        if (v.kind == Value::Identifier && SameText(v.text, "False")) return p.setOrdinal(obj, 0);
        tok_.Fail("True or False expected for " + name);
      case PropKind::Enumeration: {
        if (v.kind != Value::Identifier) tok_.Fail("Identifier expected for " + name);
        int ord = p.enumInfo ? p.enumInfo->Find(v.text) : -1;
        if (ord < 0) tok_.Fail("Invalid property value " + v.text + " for " + name);
        p.setOrdinal(obj, ord);
        return;
      }
      case PropKind::Set: {
        if (v.kind != Value::Set) tok_.Fail("Set expected for " + name);
        std::uint32_t bits = 0;
        for (const std::string& item : v.items) {
          int ord = p.enumInfo ? p.enumInfo->Find(item) : -1;
          if (ord >= 0 && ord < 32) bits |= std::uint32_t(1) << ord;  // unknown members: skipped
        }
        p.setOrdinal(obj, bits);
        return;
      }
      case PropKind::String:
        if (v.kind != Value::String) tok_.Fail("String expected for " + name);
        try {
          p.setString(obj, v.text);
        } catch (const StreamingError&) {
          throw;
        } catch (const std::exception& e) {
          // A property that refuses its value (a malformed shortcut string) fails the read.
          tok_.Fail(e.what());
        }
        return;
      case PropKind::SubObject: break;
    }
    tok_.Fail("Property " + name + " cannot be set");
  }

  Tokenizer tok_;
};

}  // namespace

std::unique_ptr<StreamingClass> LoadFromText(const std::string& text,
                                             const std::string& expectedClass) {
  Parser parser(text);
  return parser.ParseObject(expectedClass);
}

std::vector<std::string> SplitObjectTexts(const std::string& text) {
  std::vector<std::string> pieces;
  Tokenizer tok(text);
  std::size_t start = 0;
  int level = 0;
  for (;;) {
    Token t = tok.Next();
    if (t.kind == Tok::Invalid) {
      // Skipped here: before a closing "end" it stays in that piece, whose read then fails;
      // after the last one it is dropped with the rest.
      tok.SkipInvalid();
      continue;
    }
    if (t.kind == Tok::Eof) break;  // nothing after the last closing "end" counts
    if (IsKeyword(t, "object") || IsKeyword(t, "inherited") || IsKeyword(t, "inline")) {
      ++level;
    } else if (IsKeyword(t, "end")) {
      if (--level > 0) continue;
      // The piece runs to the end of the closing line.
      std::size_t cut = tok.Position();
      if (cut < text.size() && text[cut] == '\r') ++cut;
      if (cut < text.size() && text[cut] == '\n') ++cut;
      pieces.push_back(text.substr(start, cut - start));
      start = cut;
      level = 0;
    }
  }
  return pieces;
}

}  // namespace lyrane
