// Persisted objects and their object text. Every class kept on disk derives from
// StreamingClass and declares an ordered table of properties; SaveToText writes the properties
// that differ from their declared defaults, LoadFromText rebuilds an object by its class name.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lyrane {

// A failure while reading an object text; what() says what was wrong.
class StreamingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PropKind { Int32, UInt16, UInt8, Boolean, Enumeration, Set, String, SubObject };

// The member identifiers of an enumeration, in ordinal order (at most 32 for a set).
struct EnumInfo {
  std::vector<std::string> members;
  // The ordinal of a member, matched without regard to letter case; -1 when it is none.
  int Find(const std::string& identifier) const;
};

class StreamingClass;

// One persisted property. Ordinal kinds (integers, Boolean, enumeration, set) go through
// getOrdinal/setOrdinal as a number (a set as its bit mask); strings through getString/setString;
// a sub-object through getSubObject. A missing getter makes the property write-only (accepted
// when read, never written); a missing setter makes it read-only.
struct PropInfo {
  std::string name;
  PropKind kind = PropKind::Int32;
  const EnumInfo* enumInfo = nullptr;
  std::optional<std::int64_t> defaultValue;
  std::function<std::int64_t(const StreamingClass&)> getOrdinal;
  std::function<void(StreamingClass&, std::int64_t)> setOrdinal;
  std::function<std::string(const StreamingClass&)> getString;
  std::function<void(StreamingClass&, const std::string&)> setString;
  // A string is written unless it is empty; one whose new object starts non-empty names that
  // start here, so that an empty value is written too and reads back empty.
  std::function<std::string()> initialString;
  std::function<StreamingClass*(StreamingClass&)> getSubObject;

  bool HasReader() const;
  bool HasWriter() const;
};

using PropertyTable = std::vector<PropInfo>;

class StreamingClass {
 public:
  // With an owner the object is a sub-object: the owner keeps it for its whole life and writes
  // its properties inline under the owner's property name.
  explicit StreamingClass(StreamingClass* owner = nullptr) : owner_(owner) {}
  virtual ~StreamingClass() = default;
  StreamingClass(const StreamingClass&) = delete;
  StreamingClass& operator=(const StreamingClass&) = delete;

  virtual const char* ClassName() const { return "TStreamingClass"; }
  // The base class has no persisted properties.
  virtual const PropertyTable& Properties() const;

  StreamingClass* Owner() const { return owner_; }
  // Finds a property by name, without regard to letter case.
  const PropInfo* FindProperty(const std::string& name) const;

  // The object text: header, the properties, and "end" with CR LF.
  std::string SaveToText() const;

 private:
  StreamingClass* owner_;
};

// Helpers that declare properties of a class T in its table.
template <class T>
struct Props {
  static PropInfo Ordinal(std::string name, PropKind kind,
                          std::function<std::int64_t(const T&)> get,
                          std::function<void(T&, std::int64_t)> set,
                          std::optional<std::int64_t> def = std::nullopt,
                          const EnumInfo* info = nullptr) {
    PropInfo p;
    p.name = std::move(name);
    p.kind = kind;
    p.enumInfo = info;
    p.defaultValue = def;
    if (get) p.getOrdinal = [get](const StreamingClass& o) { return get(static_cast<const T&>(o)); };
    if (set) p.setOrdinal = [set](StreamingClass& o, std::int64_t v) { set(static_cast<T&>(o), v); };
    return p;
  }
  static PropInfo String(std::string name, std::function<std::string(const T&)> get,
                         std::function<void(T&, const std::string&)> set) {
    PropInfo p;
    p.name = std::move(name);
    p.kind = PropKind::String;
    if (get) p.getString = [get](const StreamingClass& o) { return get(static_cast<const T&>(o)); };
    if (set)
      p.setString = [set](StreamingClass& o, const std::string& v) { set(static_cast<T&>(o), v); };
    return p;
  }
  static PropInfo SubObject(std::string name, std::function<StreamingClass*(T&)> get) {
    PropInfo p;
    p.name = std::move(name);
    p.kind = PropKind::SubObject;
    p.getSubObject = [get](StreamingClass& o) { return get(static_cast<T&>(o)); };
    return p;
  }
};

// The class table: class name to a factory of a new owner-less instance.
using StreamingFactory = std::function<std::unique_ptr<StreamingClass>()>;
void RegisterStreamingClass(const std::string& className, StreamingFactory factory);
// The factory of a registered class (name matched without regard to letter case), or nullptr.
const StreamingFactory* FindStreamingClass(const std::string& className);

// Parses one object text and returns the new object. When expectedClass is given, a header
// naming any other class fails the read before anything is built.
std::unique_ptr<StreamingClass> LoadFromText(const std::string& text,
                                             const std::string& expectedClass = std::string());

// Cuts a run of object texts after each "end" that closes an object at the outermost level.
// Whatever follows the last closing "end" is dropped, even characters that start no token;
// such characters before a closing "end" stay in that piece, and its read fails.
std::vector<std::string> SplitObjectTexts(const std::string& text);

}  // namespace lyrane
