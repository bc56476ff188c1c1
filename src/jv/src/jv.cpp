#include "oxbeam/jv/jv.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "stops.hpp"
#include "value.hpp"

namespace oxbeam::jv {

const char* kindName(JVKind kind) {
  switch (kind) {
    case JVKind::Null: return "null";
    case JVKind::Boolean: return "boolean";
    case JVKind::Number: return "number";
    case JVKind::String: return "string";
    case JVKind::Array: return "array";
    case JVKind::Object: return "object";
  }
  stops::stop(stops::kKindName);
}

// ---- members ----

Members::value_type* Members::makeNode(std::string_view key, JV* value) {
  void* block = foundation::allocateBlock(sizeof(value_type));
  try {
    return new (block) value_type(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(value));
  } catch (...) {
    foundation::freeBlock(block, sizeof(value_type));
    throw;
  }
}

void Members::dropNode(value_type* node) noexcept {
  node->~value_type();
  foundation::freeBlock(node, sizeof(value_type));
}

namespace {

// Below this many members an insertion in the middle moves few pointers, and
// the object stays plainly sorted.
constexpr uint32_t kFewMembers = 32;

bool keyBefore(const Members::value_type* a, const Members::value_type* b) noexcept {
  return KeyLess()(a->first, b->first);
}

// Merges the sorted runs [first, middle) and [middle, last) in place.
void mergeRuns(Members::value_type** first, Members::value_type** middle, Members::value_type** last) noexcept {
  if (first == middle || middle == last || !keyBefore(*middle, middle[-1])) return;
  if (last - first <= 16) {
    for (Members::value_type** next = middle; next != last; ++next) {
      Members::value_type* moved = *next;
      Members::value_type** at = next;
      for (; at != first && keyBefore(moved, at[-1]); --at) *at = at[-1];
      *at = moved;
    }
    return;
  }
  // Takes a buffer when it can and merges without one (more slowly) when not.
  std::inplace_merge(first, middle, last, keyBefore);
}

// Members added out of order to any object, sorted when a walk of a shared
// (const) object first meets them.
std::mutex& waitingLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void Members::reserve(size_t capacity) {
  const bool waits = (capacity_ & kWaiting) != 0;
  const size_t held = capacity_ & ~kWaiting;
  const size_t slots = capacity + (waits ? 1 : 0);
  if (slots <= held) return;
  if (slots >= kWaiting) throw std::length_error("too many members in one object");
  auto** bigger = static_cast<value_type**>(foundation::allocateBlock(slots * sizeof(value_type*)));
  if (size_ > 0) std::memcpy(bigger, data_, size_ * sizeof(value_type*));
  if (waits) bigger[slots - 1] = data_[held - 1];
  if (data_ != nullptr) foundation::freeBlock(data_, held * sizeof(value_type*));
  data_ = bigger;
  capacity_ = static_cast<uint32_t>(slots) | (waits ? kWaiting : 0);
}

void Members::reset() noexcept {
  for (uint32_t i = 0; i < size_; ++i) dropNode(data_[i]);
  if (data_ != nullptr) foundation::freeBlock(data_, (capacity_ & ~kWaiting) * sizeof(value_type*));
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

uint32_t Members::sortedCount() const noexcept {
  uintptr_t sorted = 0;
  std::memcpy(&sorted, &data_[(capacity_ & ~kWaiting) - 1], sizeof sorted);
  return static_cast<uint32_t>(sorted);
}

size_t Members::locate(std::string_view key) const {
  if ((capacity_ & kWaiting) == 0) return findIndex(key);
  size_t low = 0;
  size_t count = sortedCount();
  const size_t waiting = size_ - count;
  // The sorted members, then each run from the longest.
  for (size_t bit = size_t{1} << 31;; bit >>= 1) {
    const size_t at = lowerIndex(key, low, count);
    if (at < low + count && data_[at]->first == key) return at;
    low += count;
    while (bit != 0 && (waiting & bit) == 0) bit >>= 1;
    if (bit == 0) return size_;
    count = bit;
  }
}

const Members::value_type* Members::lookup(std::string_view key) const {
  if (!waiting()) {
    const size_t at = findIndex(key);
    return at < size_ ? data_[at] : nullptr;
  }
  const std::lock_guard<std::mutex> hold(waitingLock());
  const size_t at = locate(key);
  return at < size_ ? data_[at] : nullptr;
}

Members::iterator Members::insertAt(size_t at, std::string_view key, JV* value) {
  if (at < size_ && size_ >= kFewMembers) return addWaiting(key, value);
  if (size_ == capacity_) reserve(capacity_ == 0 ? 4 : size_t{capacity_} * 2);
  value_type* node = makeNode(key, value);
  if (at < size_) std::memmove(data_ + at + 1, data_ + at, (size_ - at) * sizeof(value_type*));
  data_[at] = node;
  ++size_;
  return iterator(data_ + at);
}

Members::iterator Members::addWaiting(std::string_view key, JV* value) {
  const bool waits = (capacity_ & kWaiting) != 0;
  // Room for the member, and for the count of sorted ones when they start waiting.
  const size_t room = (capacity_ & ~kWaiting) - (waits ? 1 : 0);
  const size_t needed = size_t{size_} + (waits ? 1 : 2);
  if (needed > room) reserve(std::max(needed, room * 2));
  value_type* node = makeNode(key, value);
  if (!waits) {
    const uintptr_t sorted = size_;
    std::memcpy(&data_[capacity_ - 1], &sorted, sizeof sorted);
    capacity_ |= kWaiting;
  }
  data_[size_++] = node;
  // The new run of one merges with the runs before it as long as they are as
  // long as it, as a binary counter carries.
  const size_t waiting = size_ - sortedCount();
  value_type** last = data_ + size_;
  size_t run = 1;
  for (; (waiting & run) == 0; run <<= 1) mergeRuns(last - 2 * run, last - run, last);
  const KeyLess less;
  value_type** at = std::lower_bound(
      last - run, last, key, [&](const value_type* member, std::string_view k) { return less(member->first, k); });
  return iterator(at);
}

void Members::mergeWaiting() noexcept {
  value_type** const first = data_;
  value_type** const last = data_ + size_;
  const size_t sorted = sortedCount();
  size_t waiting = size_ - sorted;
  // From the shortest run up, so that each member moves about twice.
  value_type** merged = last;
  while (waiting != 0) {
    const size_t run = waiting & (~waiting + 1);
    mergeRuns(merged - run, merged, last);
    merged -= run;
    waiting -= run;
  }
  mergeRuns(first, first + sorted, last);
  std::atomic_ref<uint32_t>(capacity_).store(capacity_ & ~kWaiting, std::memory_order_release);
}

void Members::sortShared() const noexcept {
  const std::lock_guard<std::mutex> hold(waitingLock());
  if ((capacity_ & kWaiting) != 0) const_cast<Members*>(this)->mergeWaiting();
}

Members::iterator Members::emplace_hint(const_iterator hint, std::string_view key, JV* value) {
  if ((capacity_ & kWaiting) != 0) return emplace(key, value).first;
  const KeyLess less;
  const bool inside = hint.at_ != nullptr && data_ != nullptr && hint.at_ >= data_ && hint.at_ <= data_ + size_;
  size_t at = inside ? static_cast<size_t>(hint.at_ - data_) : 0;
  // The hint holds when the key goes after the member before it and before
  // the one at it.
  if (!inside || (at > 0 && !less(data_[at - 1]->first, key)) || (at < size_ && !less(key, data_[at]->first))) {
    at = lowerIndex(key);
    if (at < size_ && data_[at]->first == key) return iterator(data_ + at);
  }
  return insertAt(at, key, value);
}

std::pair<Members::iterator, bool> Members::emplace(std::string_view key, JV* value) {
  if ((capacity_ & kWaiting) != 0) {
    const size_t at = locate(key);
    if (at < size_) return {iterator(data_ + at), false};
    return {addWaiting(key, value), true};
  }
  const size_t at = lowerIndex(key);
  if (at < size_ && data_[at]->first == key) return {iterator(data_ + at), false};
  return {insertAt(at, key, value), true};
}

Members::iterator Members::erase(const_iterator position) {
  size_t at = static_cast<size_t>(position.at_ - data_);
  if ((capacity_ & kWaiting) != 0) {
    const value_type* member = data_[at];
    sort();
    at = findIndex(member->first);
  }
  dropNode(data_[at]);
  std::memmove(data_ + at, data_ + at + 1, (size_ - at - 1) * sizeof(value_type*));
  --size_;
  return iterator(data_ + at);
}

namespace detail {

KeyOrderExtra& KeyOrderData::makeExtra() {
  if (KeyOrderExtra* more = extra()) return *more;
  auto* more = new KeyOrderExtra;
  extra_ = reinterpret_cast<uintptr_t>(more) | (extra_ & kFlags);
  return *more;
}

void KeyOrderData::appendMember(const Members::value_type* member) {
  entries.push_back(reinterpret_cast<uintptr_t>(member));
  KeyOrderExtra* more = extra();
  if (more != nullptr && !more->views.empty() && more->views.size() + 1 == entries.size()) {
    more->views.emplace_back(member->first);
  }
}

uintptr_t KeyOrderData::copyOf(std::string_view key) {
  std::forward_list<std::string>& owned = makeExtra().owned;
  owned.emplace_front(key);
  return reinterpret_cast<uintptr_t>(&owned.front()) | 1;
}

void KeyOrderData::appendCopy(std::string_view key) {
  entries.push_back(copyOf(key));
  KeyOrderExtra& more = *extra();
  if (!more.views.empty() && more.views.size() + 1 == entries.size()) more.views.emplace_back(more.owned.front());
}

void KeyOrderData::dropViews() {
  if (KeyOrderExtra* more = extra()) {
    decltype(more->views) none;
    more->views.swap(none);
  }
}

void KeyOrderData::reset() {
  entries.reset();
  delete extra();
  extra_ = 0;
}

void ObjectData::makeEntriesFromMap() {
  const bool reversed = order.reversed();
  order.setInMapOrder(false);
  order.setReversed(false);
  order.entries.reserve(members.size());
  for (const auto& member : members) order.appendMember(&member);
  // Texts made for the order already stand in it, and are not made again.
  if (reversed) std::reverse(order.entries.begin(), order.entries.end());
  order.setExact(true);
}

void ObjectData::recordKey(std::string_view key) {
  makeEntries();
  order.setExact(false);
  if (const Members::value_type* member = members.lookup(key)) {
    order.appendMember(member);
  } else {
    order.appendCopy(key);
  }
}

void ObjectData::adoptOrder(const std::vector<const Members::value_type*>& adopted) {
  const KeyLess less;
  size_t i = 1;
  while (i < adopted.size() && less(adopted[i - 1]->first, adopted[i]->first)) ++i;
  adoptOrder(adopted, i >= adopted.size());
}

void ObjectData::adoptOrder(const std::vector<const Members::value_type*>& adopted, bool ascending) {
  makeEntries();
  // Every member was recorded at least once; as many records as members means
  // none was recorded twice.
  const bool exact = order.entries.empty() && adopted.size() == members.size();
  // Members in ascending key order are the map's own order.
  if (exact && ascending) {
    order.setExact(false);
    order.setInMapOrder(true);
    return;
  }
  order.setExact(exact);
  const auto* views = order.views();
  if (views == nullptr || views->empty()) {
    // Nothing to keep in step: the addresses go in as they stand.
    static_assert(sizeof(uintptr_t) == sizeof(const Members::value_type*));
    order.entries.append(reinterpret_cast<const uintptr_t*>(adopted.data()), adopted.size());
    return;
  }
  order.entries.reserve(order.entries.size() + adopted.size());
  for (const Members::value_type* member : adopted) order.appendMember(member);
}

namespace {

// A member with the first eight bytes of its key as one number, high byte
// first and zeros past a shorter key: two keys whose numbers differ are in
// the order of their numbers, and most keys are told apart without a look at
// their texts.
struct PrefixedMember {
  uint64_t prefix;
  Members::value_type* member;
};

uint64_t keyPrefix(std::string_view key) noexcept {
  const size_t size = key.size();
  if (size >= 8) {
    uint64_t word;
    std::memcpy(&word, key.data(), 8);
    return __builtin_bswap64(word);
  }
  if (size >= 4) {
    // The first four bytes and the last four, which may overlap.
    uint32_t head;
    uint32_t tail;
    std::memcpy(&head, key.data(), 4);
    std::memcpy(&tail, key.data() + size - 4, 4);
    return uint64_t{__builtin_bswap32(head)} << 32 | uint64_t{__builtin_bswap32(tail)} << (64 - 8 * size);
  }
  uint64_t prefix = 0;
  for (size_t i = 0; i < size; ++i) prefix |= uint64_t{static_cast<unsigned char>(key[i])} << (56 - 8 * i);
  return prefix;
}

// Two keys of the same number: out of line, so that the sort compares the
// numbers in line and calls only for the few ties.
[[gnu::noinline]] bool tiedBefore(const PrefixedMember& a, const PrefixedMember& b) noexcept {
  const std::string_view x = a.member->first;
  const std::string_view y = b.member->first;
  const size_t common = x.size() < y.size() ? x.size() : y.size();
  if (common < 8) return KeyLess()(x, y);
  // Equal numbers of two keys of eight bytes or more: their first eight are
  // the same. Keys that tie mostly share long beginnings (the paths under one
  // resource), compared on sixteen bytes a step, and the rest as the last
  // eight bytes both have, which may overlap those compared already: those
  // are the same in both.
  bool less = false;
  const auto differ = [&](size_t at) {
    uint64_t p;
    uint64_t q;
    std::memcpy(&p, x.data() + at, 8);
    std::memcpy(&q, y.data() + at, 8);
    if (p == q) return false;
    less = __builtin_bswap64(p) < __builtin_bswap64(q);
    return true;
  };
  size_t i = 8;
  for (; i + 16 <= common; i += 16) {
    if (differ(i) || differ(i + 8)) return less;
  }
  if (i + 8 <= common && differ(i)) return less;
  if (i < common && differ(common - 8)) return less;
  return x.size() < y.size();
}

// The order of two keys as memcmp gives it, compared in line: keys mostly
// differ in their first bytes.
int compareKeys(std::string_view a, std::string_view b) noexcept {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() == b.size() ? 0 : 1;
}

}  // namespace

bool MembersBuilder::sort(Members& members) {
  Members::value_type** const data = members.data_;
  const size_t count = members.size_;
  // Most objects read out of order have two to five members: an insertion
  // sort of the members themselves takes fewer steps than numbering their
  // keys first, and the comparison that ends each insertion tells a repeat.
  constexpr size_t kFew = 8;
  if (count <= kFew) {
    bool distinct = true;
    for (size_t i = 1; i < count; ++i) {
      Members::value_type* const moved = data[i];
      const std::string_view key = moved->first;
      size_t at = i;
      int order = -1;
      while (at > 0 && (order = compareKeys(key, data[at - 1]->first)) < 0) {
        data[at] = data[at - 1];
        --at;
      }
      if (at > 0 && order == 0) distinct = false;
      data[at] = moved;
    }
    return distinct;
  }
  constexpr size_t kOnStack = 64;
  PrefixedMember onStack[kOnStack];
  std::vector<PrefixedMember> onHeap;
  PrefixedMember* keyed = onStack;
  if (count > kOnStack) {
    onHeap.resize(count);
    keyed = onHeap.data();
  }
  for (size_t i = 0; i < count; ++i) keyed[i] = PrefixedMember{keyPrefix(data[i]->first), data[i]};
  // A closure rather than the function's address, so that the sort compares
  // in line instead of calling through a pointer at every step.
  const auto before = [](const PrefixedMember& a, const PrefixedMember& b) {
    return a.prefix != b.prefix ? a.prefix < b.prefix : tiedBefore(a, b);
  };
  if (count <= 16) {
    for (size_t i = 1; i < count; ++i) {
      const PrefixedMember moved = keyed[i];
      size_t at = i;
      for (; at > 0 && before(moved, keyed[at - 1]); --at) keyed[at] = keyed[at - 1];
      keyed[at] = moved;
    }
  } else {
    std::sort(keyed, keyed + count, before);
  }
  bool distinct = true;
  for (size_t i = 0; i < count; ++i) {
    data[i] = keyed[i].member;
    if (i > 0 && keyed[i].prefix == keyed[i - 1].prefix && data[i]->first == data[i - 1]->first) distinct = false;
  }
  return distinct;
}

void ObjectData::detachKey(const Members::value_type& member) {
  makeEntries();
  if (order.entries.empty()) return;
  order.setExact(false);
  order.dropViews();
  const uintptr_t named = reinterpret_cast<uintptr_t>(&member);
  uintptr_t copy = 0;
  for (uintptr_t& entry : order.entries) {
    if (entry != named) continue;
    if (copy == 0) copy = order.copyOf(member.first);
    entry = copy;
  }
}

void ObjectData::detachAllKeys() {
  makeEntries();
  if (order.entries.empty()) return;
  order.setExact(false);
  order.dropViews();
  for (uintptr_t& entry : order.entries) {
    const Members::value_type* member = KeyOrderData::memberOf(entry);
    if (member == nullptr) continue;
    entry = order.copyOf(member->first);
  }
}

}  // namespace detail

namespace {

uint64_t combine(uint64_t seed, uint64_t value) { return seed ^ (value + 0x9e3779b9ULL + (seed << 6) + (seed >> 2)); }

uint64_t fnv1a(const char* data, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// strtoul as a 32-bit platform reads an index: white space, a sign, digits.
// Empty when no digit starts the text, an index past every array otherwise
// when the magnitude does not fit 32 bits.
bool readIndex(const std::string& token, uint64_t& index) {
  size_t i = 0;
  while (i < token.size() && (token[i] == ' ' || (token[i] >= '\t' && token[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  if (i >= token.size() || token[i] < '0' || token[i] > '9') {
    throw std::invalid_argument("invalid stoul argument");
  }
  uint64_t value = 0;
  bool overflow = false;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(token[i] - '0');
    if (value > 0xffffffffULL) {
      overflow = true;
      value = 0xffffffffULL;
    }
  }
  if (overflow) return false;
  if (negative) value = (0x100000000ULL - value) & 0xffffffffULL;
  index = value;
  return true;
}

}  // namespace

void JV::badAccess() { throw BadVariantAccess(); }

// A text in line takes no more room than a number beside it.
static_assert(sizeof(ValueText) <= sizeof(Number));
// A large document reads into hundreds of thousands of values.
static_assert(sizeof(JV) == 48, "a value is its place, its kind and 32 bytes of content");

static_assert(sizeof(Members::value_type) == 32, "a member is its key and its value's address");

namespace detail {

template <size_t Local>
void InlineText<Local>::initBlock(std::string_view text) {
  const size_t room = text.size() + 1;
  auto* data = static_cast<char*>(foundation::allocateBlock(room));
  std::memcpy(data, text.data(), text.size());
  data[text.size()] = '\0';
  block_ = Block{.data = data, .size = text.size()};
  const uint64_t marked = room | kBlockMark;
  std::memcpy(local_ + Local + 1 - sizeof marked, &marked, sizeof marked);
}

template <size_t Local>
void InlineText<Local>::release() noexcept {
  uint64_t room;
  std::memcpy(&room, local_ + Local + 1 - sizeof room, sizeof room);
  foundation::freeBlock(block_.data, room & ~kBlockMark);
}

template <size_t Local>
void InlineText<Local>::assign(std::string_view text) {
  // memmove in place: the text may be a part of this one.
  if (inBlock()) {
    uint64_t room;
    std::memcpy(&room, local_ + Local + 1 - sizeof room, sizeof room);
    if (text.size() < (room & ~kBlockMark)) {
      std::memmove(block_.data, text.data(), text.size());
      block_.data[text.size()] = '\0';
      block_.size = text.size();
      return;
    }
  } else if (text.size() <= Local) {
    if (!text.empty()) std::memmove(local_, text.data(), text.size());
    setEnd(text.size());
    return;
  }
  // Made before the old text goes, which the new one may be a part of.
  InlineText made(text);
  if (inBlock()) release();
  new (this) InlineText(std::move(made));
}

template class InlineText<23>;
template class InlineText<31>;

}  // namespace detail

std::ostream& operator<<(std::ostream& out, const MemberKey& key) { return out << key.view(); }

JV::JV(const std::string& text) : tag_(tagOf(JVKind::String)) { new (&string_) ValueText(text); }
JV::JV(std::string_view text) : tag_(tagOf(JVKind::String)) { new (&string_) ValueText(text); }
JV::JV(ArrayTag) : tag_(tagOf(JVKind::Array)) { new (&elements_) Elements(); }
JV::JV(ObjectTag) : tag_(tagOf(JVKind::Object)) {
  static_assert(sizeof(detail::ObjectData) <= sizeof objectRoom_ && alignof(detail::ObjectData) <= 8,
                "an object's part fits in its value");
  new (objectRoom_) detail::ObjectData;
}
JV::JV(const JV& other) : tag_(tagOf(JVKind::Null)) { other.copyTo(*this); }

JV::~JV() { releaseValue(); }

namespace {

// Deletes the node's children one by one, each releasing its own, and
// empties the container: the way out when there is no memory for the stack
// below. It recurses as deep as the tree is nested, which the readers bound.
void deleteChildren(JVKind kind, Elements& elements, detail::ObjectData* object) noexcept {
  if (kind == JVKind::Array) {
    for (JV* child : elements) delete child;
    elements.clear();
    return;
  }
  for (auto& member : object->members) delete member.second;
  object->order.reset();
  object->members.clear();
}

}  // namespace

// Releases the value without recursion, from an explicit stack. Nodes go in
// the reverse of the order a reader made them: each pool hands its blocks out
// again last freed first, so the next tree read takes them in ascending
// address order, which the memory system fetches ahead. A release must not
// fail, also when memory has run out and a tree is let go on the way out:
// a node whose children find no room on the stack releases them itself.
void JV::releaseValue() noexcept {
  switch (kind()) {
    case JVKind::Null:
    case JVKind::Boolean: break;
    case JVKind::Number: number_.~Number(); break;
    case JVKind::String: string_.~ValueText(); break;
    case JVKind::Array:
    case JVKind::Object: {
      if (size() > 0) {
        // A node whose children are still to go, or, with the lowest bit
        // set, a container to delete once they have gone.
        std::vector<uintptr_t> pending;
        // Queues the children in the order they were made, then releases
        // what the container made after them: its map and its key order.
        // False, with nothing queued, when the stack cannot grow.
        auto expand = [&pending](JV& node) {
          const size_t needed = pending.size() + node.size();
          if (needed > pending.capacity()) {
            try {
              pending.reserve(std::max(needed, 2 * pending.capacity()));
            } catch (const std::bad_alloc&) {
              return false;
            }
          }
          if (node.kind() == JVKind::Array) {
            for (JV* child : node.elements_) {
              __builtin_prefetch(child);
              pending.push_back(reinterpret_cast<uintptr_t>(child));
            }
            node.elements_.clear();
            return true;
          }
          detail::ObjectData& data = *node.objectPart();
          if (const detail::KeyOrderData* order = data.exactOrder()) {
            for (uintptr_t entry : order->entries) {
              JV* child = detail::KeyOrderData::memberOf(entry)->second;
              __builtin_prefetch(child);
              pending.push_back(reinterpret_cast<uintptr_t>(child));
            }
          } else {
            for (auto& member : data.members) {
              __builtin_prefetch(member.second);
              pending.push_back(reinterpret_cast<uintptr_t>(member.second));
            }
          }
          data.order.reset();
          data.members.clear();
          return true;
        };
        if (!expand(*this)) deleteChildren(kind(), elements_, objectPart());
        while (!pending.empty()) {
          const uintptr_t entry = pending.back();
          pending.pop_back();
          JV* node = reinterpret_cast<JV*>(entry & ~uintptr_t{1});
          if ((entry & 1) == 0 && node->kind() >= JVKind::Array) {
            // Within the capacity the pop left.
            pending.push_back(entry | 1);
            if (!expand(*node)) deleteChildren(node->kind(), node->elements_, node->objectPart());
          } else {
            delete node;
          }
        }
      }
      if (kind() == JVKind::Array) {
        elements_.~Elements();
      } else {
        objectPart()->~ObjectData();
      }
      break;
    }
  }
  setKind(JVKind::Null);
}

size_t JV::size() const {
  if (kind() == JVKind::Array) return elements_.size();
  if (kind() == JVKind::Object) return objectPart()->members.size();
  return 0;
}

bool JV::isInteger() const { return kind() == JVKind::Number && number_.isInteger(); }

bool JV::hasMember(std::string_view key) const {
  return kind() == JVKind::Object && objectPart()->members.lookup(key) != nullptr;
}

bool JV::asBoolean() const {
  if (kind() != JVKind::Boolean) badAccess();
  return boolean_;
}

const Number& JV::asNumber() const {
  if (kind() != JVKind::Number) badAccess();
  return number_;
}

const Elements& JV::elements() const {
  if (kind() != JVKind::Array) badAccess();
  return elements_;
}

detail::ObjectData& JV::objectData() {
  if (kind() != JVKind::Object) badAccess();
  return *objectPart();
}

const detail::ObjectData& JV::objectData() const {
  if (kind() != JVKind::Object) badAccess();
  return *objectPart();
}

void JV::requireArrayKind() const {
  if (kind() != JVKind::Array) badAccess();
}

// ---- member accessors ----

const JV* JV::findMember(std::string_view key) const {
  const Members::value_type* member = objectData().members.lookup(key);
  return member == nullptr ? nullptr : member->second;
}

JV* JV::findMember(std::string_view key) {
  const Members::value_type* member = objectData().members.lookup(key);
  return member == nullptr ? nullptr : member->second;
}

namespace {

std::string withKey(const char* message, const char* key) {
  // Every message has exactly one "{}".
  std::string text(message);
  size_t at = text.find("{}");
  text.replace(at, 2, key);
  return text;
}

constexpr const char* kMissing = "Required property '{}' is missing.";
constexpr const char* kArrayExpected = "An array value is expected for '{}'.";
constexpr const char* kBooleanExpected = "A boolean value is expected for '{}'.";
constexpr const char* kIntegerExpected = "An integer value is expected for '{}'.";
constexpr const char* kNumberExpected = "A numeric value is expected for '{}'.";
constexpr const char* kObjectExpected = "An object value is expected for '{}'.";
constexpr const char* kStringExpected = "A string value is expected for '{}'.";

}  // namespace

const JV* JV::findTyped(const char* key, JVKind kind, const char* message) const {
  const JV* member = findMember(key);
  if (member != nullptr && member->kind() != kind) throw JVError(this, member, withKey(message, key));
  return member;
}

const JV* JV::requireTyped(const char* key, JVKind kind, const char* message) const {
  const JV* member = findMember(key);
  if (member == nullptr) throw JVError(this, withKey(kMissing, key));
  if (member->kind() != kind) throw JVError(this, member, withKey(message, key));
  return member;
}

const JV* JV::findArray(const char* key) const { return findTyped(key, JVKind::Array, kArrayExpected); }
JV* JV::findArray(const char* key) { return const_cast<JV*>(std::as_const(*this).findArray(key)); }
const JV* JV::findBoolean(const char* key) const { return findTyped(key, JVKind::Boolean, kBooleanExpected); }
const JV* JV::findNumber(const char* key) const { return findTyped(key, JVKind::Number, kNumberExpected); }
const JV* JV::findObject(const char* key) const { return findTyped(key, JVKind::Object, kObjectExpected); }
JV* JV::findObject(const char* key) { return const_cast<JV*>(std::as_const(*this).findObject(key)); }
const JV* JV::findString(const char* key) const { return findTyped(key, JVKind::String, kStringExpected); }

const JV* JV::findInteger(const char* key) const {
  const JV* member = findMember(key);
  if (member != nullptr && !member->isInteger()) throw JVError(this, member, withKey(kIntegerExpected, key));
  return member;
}

const JV* JV::requireMember(std::string_view key) const {
  const JV* member = findMember(key);
  if (member == nullptr) throw JVError(this, withKey(kMissing, std::string(key).c_str()));
  return member;
}
JV* JV::requireMember(std::string_view key) { return const_cast<JV*>(std::as_const(*this).requireMember(key)); }
const JV* JV::requireObject(const char* key) const { return requireTyped(key, JVKind::Object, kObjectExpected); }
JV* JV::requireObject(const char* key) { return const_cast<JV*>(std::as_const(*this).requireObject(key)); }
const JV* JV::requireBoolean(const char* key) const { return requireTyped(key, JVKind::Boolean, kBooleanExpected); }
const JV* JV::requireString(const char* key) const { return requireTyped(key, JVKind::String, kStringExpected); }
std::string_view JV::requireStringValue(const char* key) const {
  return requireTyped(key, JVKind::String, kStringExpected)->string_.view();
}

// ---- builders ----

JV* JV::append(JV* value) {
  requireArrayKind();
  elements_.push_back(value);
  return value;
}

JV* JV::appendNull() {
  requireArrayKind();
  return append(new JV());
}

JV* JV::appendBoolean(bool value) {
  requireArrayKind();
  return append(new JV(value));
}

JV* JV::appendNumber(const Number& value) {
  requireArrayKind();
  JV* node = new JV();
  node->setNumber(value);
  return append(node);
}

JV* JV::appendObject() {
  requireArrayKind();
  return append(new JV(ObjectTag{}));
}

JV* JV::appendArray() {
  requireArrayKind();
  return append(new JV(ArrayTag{}));
}

JV* JV::appendString(const std::string& text) {
  requireArrayKind();
  return append(new JV(text));
}
JV* JV::appendString(const char* text) { return appendString(std::string_view(text)); }
JV* JV::appendString(std::string_view text) {
  requireArrayKind();
  return append(new JV(text));
}

JV*& JV::setMember(std::string_view key, JV* value) {
  detail::ObjectData& data = objectData();
  Members& map = data.members;
  // The order recorded so far, which a new member is not part of.
  if (data.order.fromMap() && map.lookup(key) == nullptr) data.makeEntries();
  auto [it, added] = map.emplace(key, value);
  if (!added && it->second != value) {
    delete it->second;
    it->second = value;
  }
  return it->second;
}

JV* JV::addNull(std::string_view key) {
  objectData();
  return setMember(key, new JV());
}

JV* JV::addBoolean(std::string_view key, bool value) {
  objectData();
  return setMember(key, new JV(value));
}

JV* JV::addInteger(std::string_view key, int64_t value) { return addNumber(key, Number(value)); }
JV* JV::addUnsigned(std::string_view key, uint64_t value) { return addNumber(key, Number(value)); }

JV* JV::addNumber(std::string_view key, const Number& value) {
  objectData();
  JV* node = new JV();
  node->setNumber(value);
  return setMember(key, node);
}

JV* JV::addString(std::string_view key, const std::string& text) {
  objectData();
  return setMember(key, new JV(text));
}
JV* JV::addString(std::string_view key, std::string_view text) {
  objectData();
  return setMember(key, new JV(text));
}
JV* JV::addString(std::string_view key, const char* text) { return addString(key, std::string_view(text)); }

JV* JV::addArray(std::string_view key) {
  objectData();
  return setMember(key, new JV(ArrayTag{}));
}

JV* JV::addObject(std::string_view key) {
  objectData();
  return setMember(key, new JV(ObjectTag{}));
}

void JV::removeMember(std::string_view key) {
  detail::ObjectData& data = objectData();
  auto it = data.members.find(key);
  if (it == data.members.end()) return;
  data.detachKey(*it);
  delete it->second;
  data.members.erase(it);
}

// ---- setters ----

void JV::setNull() { releaseValue(); }

void JV::setBoolean(bool value) {
  releaseValue();
  setKind(JVKind::Boolean);
  boolean_ = value;
}

void JV::setInteger(int64_t value) { setNumber(Number(value)); }
void JV::setDouble(double value) { setNumber(Number(value)); }

void JV::setNumber(const Number& value) {
  if (kind() == JVKind::Number && number_.kind() == value.kind()) {
    if (&number_ != &value) number_ = value;
    return;
  }
  Number copy(value);
  releaseValue();
  new (&number_) Number(std::move(copy));
  setKind(JVKind::Number);
}

void JV::setString(const std::string& text) { setString(std::string_view(text)); }

void JV::setString(std::string_view text) {
  if (kind() == JVKind::String) {
    string_.assign(text);
    return;
  }
  // The text may live inside a child that is about to be released.
  ValueText copy(text);
  releaseValue();
  new (&string_) ValueText(std::move(copy));
  setKind(JVKind::String);
}

void JV::becomeArray() {
  releaseValue();
  new (&elements_) Elements();
  setKind(JVKind::Array);
}

void JV::becomeObject() {
  releaseValue();
  new (objectRoom_) detail::ObjectData;
  setKind(JVKind::Object);
}

void JV::ensureArray() {
  if (kind() != JVKind::Array) becomeArray();
}

void JV::ensureObject() {
  if (kind() != JVKind::Object) becomeObject();
}

void JV::clearChildren() {
  if (kind() == JVKind::Array) {
    Elements children;
    children.swap(elements_);
    for (JV* child : children) delete child;
  } else if (kind() == JVKind::Object) {
    objectPart()->detachAllKeys();
    Members children;
    children.swap(objectPart()->members);
    for (auto& member : children) delete member.second;
  }
}

// ---- copy, equality, hash ----

void JV::copyTo(JV& target) const {
  switch (kind()) {
    case JVKind::Null: target.setNull(); return;
    case JVKind::Boolean: target.setBoolean(boolean_); return;
    case JVKind::Number: target.setNumber(number_); return;
    case JVKind::String: target.setString(string_.view()); return;
    case JVKind::Array:
      target.ensureArray();
      target.elements_.reserve(target.elements_.size() + elements_.size());
      for (const JV* element : elements_) element->copyTo(*target.appendNull());
      return;
    case JVKind::Object:
      target.ensureObject();
      for (const auto& [key, value] : objectPart()->members) value->copyTo(*target.addNull(key));
      return;
  }
}

JV* JV::clone() const {
  JV* copy = new JV();
  try {
    copyTo(*copy);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

bool JV::equals(const JV& other) const {
  if (this == &other) return true;
  if (kind() != other.kind()) return false;
  switch (kind()) {
    case JVKind::Null: return true;
    case JVKind::Boolean: return boolean_ == other.boolean_;
    case JVKind::Number: return number_.compare(other.number_) == 0;
    case JVKind::String: return string_.view() == other.string_.view();
    case JVKind::Array: {
      if (elements_.size() != other.elements_.size()) return false;
      for (size_t i = 0; i < elements_.size(); ++i) {
        if (!elements_[i]->equals(*other.elements_[i])) return false;
      }
      return true;
    }
    case JVKind::Object: {
      const Members& mine = objectPart()->members;
      const Members& theirs = other.objectPart()->members;
      if (mine.size() != theirs.size()) return false;
      for (auto a = mine.begin(), b = theirs.begin(); a != mine.end(); ++a, ++b) {
        if (a->first != b->first || !a->second->equals(*b->second)) return false;
      }
      return true;
    }
  }
  stops::stop(stops::kEquals);
}

bool JV::schemaEquals(const JV& other) const {
  if (this == &other) return true;
  // Numbers are equal as exact decimals, whatever their kinds: 1 and 1.0 are,
  // 1 and 1.00000000000000001 are not.
  if (kind() == JVKind::Number && other.kind() == JVKind::Number) return number_.compare(other.number_) == 0;
  if (kind() != other.kind()) return false;
  switch (kind()) {
    case JVKind::Null:
    case JVKind::Boolean:
    case JVKind::Number:
    case JVKind::String:
    case JVKind::Array:
    case JVKind::Object: return equals(other);
  }
  stops::stop(stops::kSchemaEquals);
}

uint64_t JV::hash() const {
  switch (kind()) {
    case JVKind::Null: return combine(0, 0);
    case JVKind::Boolean: {
      char byte = boolean_ ? 1 : 0;
      return combine(1, fnv1a(&byte, 1));
    }
    case JVKind::Number: return combine(2, number_.hash());
    case JVKind::String: return combine(3, fnv1a(string_.view().data(), string_.view().size()));
    case JVKind::Array: {
      uint64_t h = combine(4, elements_.size());
      for (const JV* element : elements_) h = combine(h, element->hash());
      return h;
    }
    case JVKind::Object: {
      uint64_t h = combine(5, objectPart()->members.size());
      for (const auto& [key, value] : objectPart()->members) {
        h = combine(h, fnv1a(key.data(), key.size()));
        h = combine(h, value->hash());
      }
      return h;
    }
  }
  stops::stop(stops::kHash);
}

JV* JV::resolve(const JVPointer& pointer) const {
  const JV* current = this;
  for (const std::string& token : pointer.tokens()) {
    if (current == nullptr) return nullptr;
    if (current->kind() == JVKind::Object) {
      current = current->findMember(token);
    } else if (current->kind() == JVKind::Array) {
      uint64_t index = 0;
      if (!readIndex(token, index) || index >= current->elements_.size()) return nullptr;
      current = current->elements_[index];
    } else {
      return nullptr;
    }
  }
  return const_cast<JV*>(current);
}

}  // namespace oxbeam::jv
