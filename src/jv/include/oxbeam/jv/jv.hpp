#pragma once

#include <atomic>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <iterator>
#include <map>
#include <memory_resource>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/jv/position.hpp"
#include "oxbeam/number/number.hpp"

namespace oxbeam::jv {

using number::Number;

/// The kind of a value; the numbers are part of the interface.
enum class JVKind : uint8_t { Null = 0, Boolean = 1, Number = 2, String = 3, Array = 4, Object = 5 };

/// "null", "boolean", "number", "string", "array" or "object".
const char* kindName(JVKind kind);

struct ArrayTag {};
struct ObjectTag {};

/// Reading a value as a kind it does not hold.
class BadVariantAccess : public std::bad_variant_access {
public:
  const char* what() const noexcept override { return "bad variant access"; }
};

class JV;

/// A missing member or a member of the wrong kind; value() is the object that was asked.
class JVError : public std::runtime_error {
public:
  JVError(const JV* value, const std::string& message) : std::runtime_error(message), value_(value) {}
  JVError(const JV* value, const JV* member, const std::string& message)
      : std::runtime_error(message), value_(value), member_(member) {}
  const JV* value() const { return value_; }
  /// The member of the wrong kind; null for a missing member and for other
  /// errors.
  const JV* member() const { return member_; }

private:
  const JV* value_;
  const JV* member_ = nullptr;
};

/// Byte-wise key order, as std::less on strings gives it. Member keys are
/// short and mostly differ in their first bytes: compared in line, a lookup
/// does not pay a call to memcmp for each key it passes.
struct KeyLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
      const auto x = static_cast<unsigned char>(a[i]);
      const auto y = static_cast<unsigned char>(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

namespace detail {
struct ObjectData;
struct KeyOrderData;
struct MembersBuilder;
class YamlBuilder;

/// Copies up to 31 bytes between two places that do not overlap by two copies
/// of a fixed size that may overlap each other: no call to the library's copy
/// for each of a document's short texts and keys.
inline void copyShort(char* to, const char* from, size_t size) noexcept {
  const auto pair = [&](auto word) {
    constexpr size_t step = sizeof word;
    std::memcpy(&word, from, step);
    std::memcpy(to, &word, step);
    std::memcpy(&word, from + size - step, step);
    std::memcpy(to + size - step, &word, step);
  };
  if (size >= 16) {
    struct Sixteen {
      uint64_t low;
      uint64_t high;
    };
    pair(Sixteen{});
  } else if (size >= 8) {
    pair(uint64_t{});
  } else if (size >= 4) {
    pair(uint32_t{});
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

/// A text always followed by a zero byte: up to `Local` bytes in line, a
/// longer one in a block of the node pool. Most texts and keys of a document
/// are short and take no block of their own; a long one takes no call to the
/// heap. The last byte in line keeps how many bytes a text in line falls
/// short of `Local`, or, for a text in a block, the mark: it is the top byte
/// of the block's room, which ends where the text in line does.
template <size_t Local>
class InlineText {
public:
  explicit InlineText(std::string_view text) {
    if (text.size() <= Local) {
      copyShort(local_, text.data(), text.size());
      setEnd(text.size());
    } else {
      initBlock(text);
    }
  }
  /// The same for a text that stands in a buffer readable up to `bufferEnd`:
  /// where the buffer holds all the room in line past the text's start, a
  /// short text is copied by one move of that fixed size. A reader's keys and
  /// strings are of every length, and a copy that chose its steps by the
  /// length mispredicted at a fair part of them.
  InlineText(std::string_view text, const char* bufferEnd) {
    if (text.size() > Local) {
      initBlock(text);
      return;
    }
    if (bufferEnd - text.data() >= static_cast<std::ptrdiff_t>(sizeof local_)) {
      std::memcpy(local_, text.data(), sizeof local_);
    } else {
      copyShort(local_, text.data(), text.size());
    }
    setEnd(text.size());
  }
  InlineText(InlineText&& other) noexcept {
    std::memcpy(local_, other.local_, sizeof local_);
    other.setEnd(0);
  }
  InlineText(const InlineText&) = delete;
  InlineText& operator=(const InlineText&) = delete;
  ~InlineText() {
    if (inBlock()) release();
  }

  const char* data() const noexcept { return inBlock() ? block_.data : local_; }
  size_t size() const noexcept { return inBlock() ? block_.size : Local - static_cast<unsigned char>(local_[Local]); }
  std::string_view view() const noexcept {
    if (inBlock()) return {block_.data, block_.size};
    return {local_, Local - static_cast<unsigned char>(local_[Local])};
  }
  /// Replaces the text with one that may be a part of it.
  void assign(std::string_view text);

private:
  static constexpr uint64_t kBlockMark = uint64_t{0x80} << 56;
  static_assert(std::endian::native == std::endian::little, "the mark must be the last byte in line");

  bool inBlock() const noexcept { return (static_cast<unsigned char>(local_[Local]) & 0x80) != 0; }
  void setEnd(size_t size) noexcept {
    local_[size] = '\0';
    local_[Local] = static_cast<char>(Local - size);
  }
  void initBlock(std::string_view text);
  void release() noexcept;

  struct Block {
    char* data;
    size_t size;
  };
  union {
    Block block_;
    char local_[Local + 1];
  };
  static_assert((Local + 1) % sizeof(uint64_t) == 0 && Local + 1 >= sizeof(Block) + sizeof(uint64_t),
                "a block's address and size, then its room, fit in line");
};

extern template class InlineText<23>;
extern template class InlineText<31>;
}  // namespace detail

/// The text of a string value: up to 31 bytes in line, as many as a number
/// takes beside it in a value, so that a value is no larger.
using ValueText = detail::InlineText<31>;

namespace detail {

/// A key's text, always followed by a zero byte, up to 23 bytes in line and
/// a longer one in a block of the node pool, with the reading side of the
/// string it stands for: a string_view's accessors, and the comparisons,
/// joins and conversion that callers used on a std::string key. `Key` is the
/// type built on it, so that each compares with its own kind and with texts.
template <class Key>
class KeyText {
public:
  std::string_view view() const noexcept { return text_.view(); }
  operator std::string_view() const noexcept { return view(); }
  /// For callers that keep a key as a string of their own.
  operator std::string() const { return std::string(view()); }
  const char* data() const noexcept { return text_.data(); }
  const char* c_str() const noexcept { return data(); }
  size_t size() const noexcept { return text_.size(); }
  size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }
  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size(); }
  char operator[](size_t index) const noexcept { return data()[index]; }
  char front() const noexcept { return data()[0]; }
  char back() const noexcept { return data()[size() - 1]; }
  bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
  bool starts_with(char c) const noexcept { return view().starts_with(c); }
  bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }
  bool ends_with(char c) const noexcept { return view().ends_with(c); }
  std::string_view substr(size_t position, size_t count = std::string_view::npos) const {
    return view().substr(position, count);
  }
  size_t find(std::string_view text, size_t position = 0) const noexcept { return view().find(text, position); }
  size_t find(char c, size_t position = 0) const noexcept { return view().find(c, position); }
  int compare(std::string_view other) const noexcept { return view().compare(other); }

  friend bool operator==(const Key& a, const Key& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const Key& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const Key& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const Key& a, const char* b) noexcept { return a.view() == b; }
  friend auto operator<=>(const Key& a, const Key& b) noexcept { return a.view() <=> b.view(); }
  friend auto operator<=>(const Key& a, std::string_view b) noexcept { return a.view() <=> b; }
  friend auto operator<=>(const Key& a, const std::string& b) noexcept { return a.view() <=> std::string_view(b); }
  friend auto operator<=>(const Key& a, const char* b) noexcept { return a.view() <=> std::string_view(b); }
  friend std::string operator+(const Key& a, std::string_view b) { return std::string(a.view()).append(b); }
  friend std::string operator+(std::string_view a, const Key& b) { return std::string(a).append(b.view()); }
  friend std::string operator+(const Key& a, const Key& b) { return a + b.view(); }
  friend std::string operator+(const Key& a, const char* b) { return a + std::string_view(b); }
  friend std::string operator+(const char* a, const Key& b) { return std::string_view(a) + b; }
  friend std::string operator+(const Key& a, const std::string& b) { return a + std::string_view(b); }
  friend std::string operator+(const std::string& a, const Key& b) { return std::string_view(a) + b; }

protected:
  explicit KeyText(std::string_view text) : text_(text) {}
  KeyText(std::string_view text, const char* bufferEnd) : text_(text, bufferEnd) {}
  KeyText(KeyText&&) noexcept = default;
  ~KeyText() = default;

  InlineText<23> text_;
};

}  // namespace detail

/// The key of an object's member. Nearly every key of a document is short
/// enough to stand in line, and a member with its value's address then takes
/// 32 bytes and no block for its key. Reads as a string_view.
class MemberKey : public detail::KeyText<MemberKey> {
public:
  explicit MemberKey(std::string_view text) : KeyText(text) {}
  /// A key whose text stands in a buffer readable up to `bufferEnd`.
  MemberKey(std::string_view text, const char* bufferEnd) : KeyText(text, bufferEnd) {}
  MemberKey(const MemberKey&) = delete;
  MemberKey& operator=(const MemberKey&) = delete;
};

/// Prints the key's text.
std::ostream& operator<<(std::ostream& out, const MemberKey& key);

/// Members of an object, in byte-wise key order, with the interface of a map
/// of keys to values. The values are owned by the object. Each member is a
/// block of its own, which keeps its address while others come and go (key
/// orders and callers hold on to it); the object keeps them in one sorted
/// array, which a reader fills in one go and a walk reads in a line.
///
/// Members added out of key order to a large object wait behind the sorted
/// ones in a few sorted runs, merged as they pair up, and join them at the
/// next walk (begin, lower_bound, find): building an object one key at a time
/// then costs n log n in any order rather than a move of every member after
/// each new one. An iterator from emplace names its member but may stand out
/// of order until then; a walk of a const object sorts it under a lock, so
/// threads may share one.
class Members {
public:
  using key_type = MemberKey;
  using mapped_type = JV*;
  using value_type = std::pair<const MemberKey, JV*>;
  using size_type = size_t;

  template <bool Const>
  class Iterator {
  public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Members::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const value_type*, value_type*>;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;

    Iterator() = default;
    template <bool Other, typename = std::enable_if_t<Const && !Other>>
    Iterator(const Iterator<Other>& other) : at_(other.at_) {}

    reference operator*() const { return **at_; }
    pointer operator->() const { return *at_; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) { return Iterator(at_++); }
    Iterator& operator--() {
      --at_;
      return *this;
    }
    Iterator operator--(int) { return Iterator(at_--); }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

  private:
    friend class Members;
    template <bool>
    friend class Iterator;
    explicit Iterator(value_type* const* at) : at_(at) {}
    value_type* const* at_ = nullptr;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  Members() noexcept = default;
  Members(const Members&) = delete;
  Members& operator=(const Members&) = delete;
  ~Members() { reset(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  iterator begin() {
    sort();
    return iterator(data_);
  }
  iterator end() { return iterator(data_ + size_); }
  const_iterator begin() const {
    sort();
    return const_iterator(data_);
  }
  const_iterator end() const { return const_iterator(data_ + size_); }

  const_iterator lower_bound(std::string_view key) const {
    sort();
    return const_iterator(data_ + lowerIndex(key));
  }
  iterator lower_bound(std::string_view key) {
    sort();
    return iterator(data_ + lowerIndex(key));
  }
  const_iterator find(std::string_view key) const {
    sort();
    return const_iterator(data_ + findIndex(key));
  }
  iterator find(std::string_view key) {
    sort();
    return iterator(data_ + findIndex(key));
  }
  /// The member of the key, or null; unlike find, leaves members added out of
  /// order where they wait, for a caller that builds and looks up in turn.
  const value_type* lookup(std::string_view key) const;

  /// Puts members added out of order in their places now, as the next walk
  /// would: for a builder that has added its last member.
  void sort() noexcept {
    if ((capacity_ & kWaiting) != 0) mergeWaiting();
  }
  void sort() const {
    if (waiting()) sortShared();
  }

  /// The member of the key, made with the value when there is none; the hint
  /// is where it would go, as lower_bound gives it (a wrong hint costs a search).
  iterator emplace_hint(const_iterator hint, std::string_view key, JV* value);
  std::pair<iterator, bool> emplace(std::string_view key, JV* value);
  /// Removes the member (not its value); the member after it.
  iterator erase(const_iterator position);
  /// Removes every member (not their values).
  void clear() noexcept { reset(); }
  void swap(Members& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

private:
  friend struct detail::MembersBuilder;

  /// Set in capacity_ while members wait out of order: the first `sorted`
  /// members are in key order, then come runs of the others, each sorted, of
  /// the sizes of the bits of their count from the highest; the block's last
  /// slot holds `sorted`.
  static constexpr uint32_t kWaiting = 0x80000000U;

  bool waiting() const noexcept {
    return (std::atomic_ref<uint32_t>(const_cast<uint32_t&>(capacity_)).load(std::memory_order_acquire) & kWaiting) !=
           0;
  }
  size_t lowerIndex(std::string_view key) const { return lowerIndex(key, 0, size_); }
  size_t lowerIndex(std::string_view key, size_t low, size_t count) const {
    const KeyLess less;
    while (count > 0) {
      const size_t half = count / 2;
      if (less(data_[low + half]->first, key)) {
        low += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return low;
  }
  size_t findIndex(std::string_view key) const {
    const size_t at = lowerIndex(key);
    return at < size_ && data_[at]->first == key ? at : size_;
  }
  static value_type* makeNode(std::string_view key, JV* value);
  static void dropNode(value_type* node) noexcept;
  void reserve(size_t capacity);
  void reset() noexcept;
  /// The index of the key's member wherever it stands, or size_.
  size_t locate(std::string_view key) const;
  /// Adds a member of a key that none has, at its place in the sorted array.
  iterator insertAt(size_t at, std::string_view key, JV* value);
  /// Adds a member of a key that none has, after the sorted ones.
  iterator addWaiting(std::string_view key, JV* value);
  uint32_t sortedCount() const noexcept;
  void mergeWaiting() noexcept;
  void sortShared() const noexcept;

  value_type** data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

/// Elements of an array, in order. The values are owned by the array. From
/// the node pool: a large document holds thousands of arrays, and a heap call
/// and header for each cost more than the few pointers most of them hold.
using Elements = std::vector<JV*, foundation::PoolAllocator<JV*>>;

/// A JSON value node: one of six kinds, its source position and its JSON pointer
/// within its document. Children are owned by pointer and keep their addresses.
class JV {
public:
  JV() noexcept : tag_(tagOf(JVKind::Null)) {}
  JV(std::nullptr_t) noexcept : tag_(tagOf(JVKind::Null)) {}
  JV(bool value) noexcept : tag_(tagOf(JVKind::Boolean)) { boolean_ = value; }
  JV(const std::string& text);
  JV(std::string_view text);
  JV(const char* text) : JV(std::string_view(text)) {}
  JV(ArrayTag);
  JV(ObjectTag);
  /// A deep copy without positions or locations.
  JV(const JV& other);
  JV& operator=(const JV&) = delete;
  ~JV();

  // In line: a document reads into hundreds of thousands of values.
  static void* operator new(size_t size) { return foundation::allocateBlock(size); }
  static void operator delete(void* pointer) noexcept { foundation::freeBlock(pointer, sizeof(JV)); }

  JVKind kind() const { return static_cast<JVKind>(tag_ >> kKindShift); }
  size_t size() const;
  bool isInteger() const;
  bool hasMember(std::string_view key) const;

  bool asBoolean() const;
  const Number& asNumber() const;
  /// The text of a string, followed by a zero byte; valid until the value changes.
  /// In line: a model reads hundreds of thousands of texts.
  std::string_view asString() const {
    if (kind() != JVKind::String) badAccess();
    return string_.view();
  }
  const Elements& elements() const;
  /// In line, as a model reads every object's members.
  const Members& members() const {
    if (kind() != JVKind::Object) badAccess();
    // The first part of the object's part, of a standard layout (value.hpp).
    return *reinterpret_cast<const Members*>(objectRoom_);
  }

  /// Where the reader found the value; none for a value built in memory and
  /// for a YAML scalar.
  std::optional<Position> position() const {
    if (line_ < 0 || column_ < 0) return std::nullopt;
    return Position{line_, column_};
  }
  /// The parts of position(), -1 when there is none.
  int32_t line() const { return line_; }
  int32_t column() const { return column_; }
  std::string_view location() const {
    const uintptr_t at = tag_ & kPlace;
    if (at == 0 || (at & kEdgeMark) != 0) return {};
    uint32_t length;
    std::memcpy(&length, reinterpret_cast<const char*>(at) - sizeof length, sizeof length);
    return {reinterpret_cast<const char*>(at), length};
  }

  // Member accessors: null when absent, JVError when present with the wrong kind.
  const JV* findMember(std::string_view key) const;
  JV* findMember(std::string_view key);
  const JV* findArray(const char* key) const;
  JV* findArray(const char* key);
  const JV* findBoolean(const char* key) const;
  const JV* findInteger(const char* key) const;
  const JV* findNumber(const char* key) const;
  const JV* findObject(const char* key) const;
  JV* findObject(const char* key);
  const JV* findString(const char* key) const;
  // Required members: JVError when absent.
  const JV* requireMember(std::string_view key) const;
  JV* requireMember(std::string_view key);
  const JV* requireObject(const char* key) const;
  JV* requireObject(const char* key);
  const JV* requireBoolean(const char* key) const;
  const JV* requireString(const char* key) const;
  std::string_view requireStringValue(const char* key) const;

  // Array builders; each returns the appended node.
  JV* append(JV* value);
  JV* appendNull();
  JV* appendBoolean(bool value);
  JV* appendNumber(const Number& value);
  JV* appendObject();
  JV* appendArray();
  JV* appendString(const std::string& text);
  JV* appendString(const char* text);
  JV* appendString(std::string_view text);

  // Object builders; each replaces a member of the same key and returns the new node.
  JV* addNull(std::string_view key);
  JV* addBoolean(std::string_view key, bool value);
  JV* addInteger(std::string_view key, int64_t value);
  JV* addUnsigned(std::string_view key, uint64_t value);
  JV* addNumber(std::string_view key, const Number& value);
  JV* addString(std::string_view key, const std::string& text);
  JV* addString(std::string_view key, std::string_view text);
  JV* addString(std::string_view key, const char* text);
  JV* addArray(std::string_view key);
  JV* addObject(std::string_view key);
  /// Stores an existing node (taking ownership) under the key; returns the member slot.
  JV*& setMember(std::string_view key, JV* value);
  void removeMember(std::string_view key);

  // Setters: release any children, then take the new kind and value.
  void setNull();
  void setBoolean(bool value);
  void setInteger(int64_t value);
  void setDouble(double value);
  void setNumber(const Number& value);
  void setString(const std::string& text);
  void setString(std::string_view text);
  void setString(const char* text) { setString(std::string_view(text)); }
  void ensureArray();
  void ensureObject();
  void clearChildren();

  void copyTo(JV& target) const;
  JV* clone() const;
  bool equals(const JV& other) const;
  bool schemaEquals(const JV& other) const;
  uint64_t hash() const;
  JV* resolve(const JVPointer& pointer) const;

private:
  friend class JVDocument;
  friend class DefaultHandler;
  friend class detail::YamlBuilder;

  /// Thrown for an access to a kind the value is not.
  [[noreturn]] static void badAccess();
  void releaseValue() noexcept;
  void becomeArray();
  void becomeObject();
  detail::ObjectData& objectData();
  const detail::ObjectData& objectData() const;
  // An object's map and key order, held in the value: a large document has
  // tens of thousands of objects, and a block of their own for each would
  // cost its room and a step to it at every lookup. Writable from a const
  // value, as the block was: a walk sorts waiting members and a key order
  // makes its texts on demand.
  detail::ObjectData* objectPart() const noexcept {
    return reinterpret_cast<detail::ObjectData*>(const_cast<unsigned char*>(objectRoom_));
  }
  void requireArrayKind() const;
  const JV* findTyped(const char* key, JVKind kind, const char* message) const;
  const JV* requireTyped(const char* key, JVKind kind, const char* message) const;

  // The kind and the place of a value share one word, so that a value takes
  // 48 bytes: a large document reads into hundreds of thousands of them. The
  // place is a location's text (its length in the four bytes before it, as
  // a location arena writes it), or an edge of the document's parent index
  // marked by its lowest bit, or nothing.
  static constexpr unsigned kKindShift = 56;
  static constexpr uint64_t kPlace = (uint64_t{1} << kKindShift) - 1;
  static constexpr uint64_t kEdgeMark = 1;
  static constexpr uint64_t tagOf(JVKind kind) { return uint64_t{static_cast<uint8_t>(kind)} << kKindShift; }
  void setKind(JVKind kind) noexcept { tag_ = (tag_ & kPlace) | tagOf(kind); }
  /// A location's text as a location arena gives it.
  void setLocation(std::string_view location) noexcept {
    tag_ = (tag_ & ~kPlace) | (reinterpret_cast<uintptr_t>(location.data()) & kPlace);
  }
  void clearLocation() noexcept { tag_ &= ~kPlace; }
  void setEdge(const void* edge) noexcept {
    tag_ = (tag_ & ~kPlace) | ((reinterpret_cast<uintptr_t>(edge) | kEdgeMark) & kPlace);
  }
  /// The edge set last, or null.
  const void* edge() const noexcept {
    const uintptr_t at = tag_ & kPlace;
    return (at & kEdgeMark) != 0 ? reinterpret_cast<const void*>(at & ~kEdgeMark) : nullptr;
  }

  int32_t line_ = -1;
  int32_t column_ = -1;
  uint64_t tag_;
  union {
    bool boolean_;
    Number number_;
    ValueText string_;
    Elements elements_;
    alignas(8) unsigned char objectRoom_[32];
  };
};

}  // namespace oxbeam::jv
