/*
 * Checks a whole JSON text without building a tree, and notes on the way where the objects at the
 * requested JSON pointers, and the values of their members, stand. skim() splits the pointers into
 * tokens and hands them, with the result vectors, to a Skimmer, which walks the text once with its
 * own stack of frames instead of recursion. Open objects share one stack of keys and one buffer of
 * decoded key text, cut back when a container closes. Afterwards object() looks up a noted object
 * by its pointer, and read() builds a single value from a noted place.
 */
#include "oxbeam/jv/json_skim.hpp"

#include <algorithm>
#include <cstring>

#include "json_scan.hpp"
#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/pointer.hpp"

namespace oxbeam::jv {

namespace {

using namespace scan;

/// Equal keys give equal numbers; a repeat is confirmed by its bytes.
uint64_t fingerprint(const char* data, size_t size) {
  // Only the first and last eight bytes and the size enter, so long keys that differ in the middle
  // can share a number. Below eight bytes the tail stays zero, and the size tells "a" from "a"
  // followed by a zero byte.
  uint64_t head = 0;
  uint64_t tail = 0;
  if (size >= 8) {
    std::memcpy(&head, data, 8);
    std::memcpy(&tail, data + size - 8, 8);
  } else {
    std::memcpy(&head, data, size);
  }
  uint64_t hash = head * 0x9E3779B97F4A7C15ULL ^ (tail + size) * 0xC2B2AE3D27D4EB4FULL;
  return hash ^ (hash >> 29);
}

/// The checking half of the tree reader: the same grammar, the same limits
/// and the same refusal of a repeated key, with nothing built.
class Skimmer {
public:
  Skimmer(std::string_view text, const std::vector<std::vector<std::string>>& pointers,
          std::vector<JsonSkim::Object>& objects, std::vector<bool>& found)
      : bytes_(reinterpret_cast<const unsigned char*>(text.data())),
        length_(text.size()),
        pointers_(pointers),
        objects_(objects),
        found_(found) {
    // Places still count from the start of the text, byte order mark included.
    if (text.starts_with("\xEF\xBB\xBF")) offset_ = 3;
  }

  bool run() {
    while (true) {
      skipSpace();
      if (offset_ >= length_) return false;
      // Blanks are already skipped, so the noted place is the value's first byte. Were noting_
      // left set, the elements of an array standing here would be noted as members too.
      if (noting_ >= 0) {
        objects_[static_cast<size_t>(noting_)].members.push_back(JsonSkim::Member{noteKey_, place()});
        noting_ = -1;
      }
      const unsigned char c = bytes_[offset_];
      // Refuses [1,]. The like in an object, {"a":1,}, fails in readKey, which wants a quote after
      // the comma.
      if (c == ']' && afterComma_) return false;
      afterComma_ = false;
      if (c == '{' || c == '[') {
        if (frames_.size() >= JSONParser::kMaxDepth) return false;
        // Called with offset_ still on the bracket, because open() may record that place.
        open(c == '{');
        ++offset_;
        skipSpace();
        if (offset_ < length_ && bytes_[offset_] == (c == '{' ? '}' : ']')) {
          ++offset_;
          // An empty container has pushed no keys, so there is nothing to compare or cut back.
          frames_.pop_back();
        } else {
          if (c == '{' && !readKey()) return false;
          continue;
        }
      } else if (!scalar(c)) {
        return false;
      }
      // A value is complete: what follows it, and the containers it ends.
      while (true) {
        if (frames_.empty()) {
          skipSpace();
          return offset_ == length_;
        }
        skipSpace();
        if (offset_ >= length_) return false;
        const Frame& frame = frames_.back();
        const unsigned char next = bytes_[offset_++];
        if (next == ',') {
          if (frame.object) {
            if (!readKey()) return false;
          } else {
            afterComma_ = true;
          }
          break;
        }
        if (next != (frame.object ? '}' : ']')) return false;
        // Must come before the cut below: inner containers have already removed their keys, so
        // those from keysMark to the end of keys_ are exactly this object's.
        if (frame.object && !distinctKeys(frame)) return false;
        keys_.resize(frame.keysMark);
        decoded_.resize(frame.decodedMark);
        frames_.pop_back();
      }
    }
  }

private:
  struct Frame {
    bool object;
    /// On the way to one of the pointers: its keys are compared with them.
    bool onPath;
    /// The pointer this object stands at, or -1.
    int32_t noted;
    // The length of path_ at this container, set only on a path; opening a child cuts path_ back
    // to it, dropping what an earlier sibling left.
    uint32_t pathSize;
    size_t keysMark;
    size_t decodedMark;
  };
  /// A key of an open object: in the text, or decoded when it holds escapes.
  struct Key {
    uint64_t fingerprint;
    // An offset into the text or into decoded_, not a pointer, since decoded_ may move as it
    // grows.
    size_t start;
    size_t size;
    bool decoded;
  };

  void skipSpace() { offset_ = scan::skipSpace(bytes_, length_, offset_, line_, lineStart_); }
  JsonSkim::Place place() const { return {offset_, line_, lineStart_}; }

  std::string_view keyText(const Key& key) const {
    if (key.decoded) return {decoded_.data() + key.start, key.size};
    return {reinterpret_cast<const char*>(bytes_) + key.start, key.size};
  }

  void open(bool object) {
    bool onPath = false;
    int32_t noted = -1;
    uint32_t pathSize = 0;
    if (frames_.empty()) {
      onPath = true;
    } else if (const Frame& parent = frames_.back(); parent.onPath && parent.object) {
      // The last key in keys_ is the parent's current one, as closed containers have cut theirs
      // off. Elements of an array never get here, so no pointer is followed through an array.
      path_.resize(parent.pathSize);
      path_.push_back(keyText(keys_.back()));
      onPath = true;
    }
    if (onPath) {
      pathSize = static_cast<uint32_t>(path_.size());
      onPath = false;
      for (size_t i = 0; i < pointers_.size(); ++i) {
        const std::vector<std::string>& tokens = pointers_[i];
        // Stays on the path while path_ is a prefix of some pointer's tokens. For /a and the text
        // {"a":{"b":1}}, the root matches as an empty prefix, and the inner object matches in
        // full: it is noted at offset 5, and its member b at offset 10.
        if (tokens.size() < path_.size() || !std::equal(path_.begin(), path_.end(), tokens.begin())) continue;
        onPath = true;
        if (object && tokens.size() == path_.size() && !found_[i]) {
          noted = static_cast<int32_t>(i);
          found_[i] = true;
          objects_[i].place = place();
        }
      }
    }
    frames_.push_back(Frame{object, onPath, noted, pathSize, keys_.size(), decoded_.size()});
  }

  bool readKey() {
    skipSpace();
    if (offset_ >= length_ || bytes_[offset_] != '"') return false;
    size_t end = offset_ + 1;
    bool escaped = false;
    if (!scanString(bytes_, length_, end, escaped)) return false;
    const Frame& frame = frames_.back();
    const size_t start = offset_ + 1;
    Key key{0, start, end - start, escaped};
    if (escaped) {
      // A key compared with the pointers stays as written.
      if (frame.onPath) return false;
      key.start = decoded_.size();
      // The size taken next relies on the decoded bytes being appended. Comparing decoded text
      // makes a key written with an escape a repeat of the same key written plainly.
      JSONLexer::decodeString(reinterpret_cast<const char*>(bytes_ + start), end - start, decoded_);
      key.size = decoded_.size() - key.start;
    }
    const std::string_view text = keyText(key);
    key.fingerprint = fingerprint(text.data(), text.size());
    keys_.push_back(key);
    // A noted object is on a path, where escaped keys were refused above, so noteKey_ views the
    // text itself and not decoded_, which may move or be cut.
    if (frame.noted >= 0) {
      noting_ = frame.noted;
      noteKey_ = text;
    }
    offset_ = end + 1;
    skipSpace();
    if (offset_ >= length_ || bytes_[offset_] != ':') return false;
    ++offset_;
    return true;
  }

  bool scalar(unsigned char c) {
    size_t end = offset_;
    if (c == '"') {
      bool escaped = false;
      ++end;
      if (!scanString(bytes_, length_, end, escaped)) return false;
      ++end;
    } else if (c == 't' || c == 'f' || c == 'n') {
      const std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
      if (length_ - offset_ < word.size() || std::memcmp(bytes_ + offset_, word.data(), word.size()) != 0) return false;
      end += word.size();
    } else {
      bool isDouble = false;
      if (c != '-' && !isDigit(c)) return false;
      // For 01 this stops after the zero; run() then refuses the 1, which is neither a comma nor a
      // closing bracket.
      if (!scanNumber(bytes_, length_, end, isDouble)) return false;
    }
    offset_ = end;
    return true;
  }

  // A few keys are compared in pairs; more go through a table.
  bool distinctKeys(const Frame& frame) {
    const std::span<const Key> keys(keys_.data() + frame.keysMark, keys_.size() - frame.keysMark);
    const auto same = [this](const Key& a, const Key& b) {
      return a.fingerprint == b.fingerprint && keyText(a) == keyText(b);
    };
    // At most 120 pairs for 16 keys.
    if (keys.size() <= 16) {
      for (size_t i = 1; i < keys.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
          if (same(keys[i], keys[j])) return false;
        }
      }
      return true;
    }
    // A power of two, so that the mask picks a slot, and at least twice the number of keys, so
    // that a probe always meets an empty slot: 17 keys take 64 slots, 33 take 128.
    size_t size = 64;
    while (size < keys.size() * 2) size *= 2;
    table_.assign(size, 0);
    for (size_t i = 0; i < keys.size(); ++i) {
      size_t slot = keys[i].fingerprint & (size - 1);
      while (table_[slot] != 0) {
        if (same(keys[i], keys[table_[slot] - 1])) return false;
        slot = (slot + 1) & (size - 1);
      }
      // Stored as index plus one, since zero marks an empty slot.
      table_[slot] = static_cast<uint32_t>(i + 1);
    }
    return true;
  }

  const unsigned char* bytes_;
  size_t length_;
  size_t offset_ = 0;
  int32_t line_ = 1;
  size_t lineStart_ = 0;
  const std::vector<std::vector<std::string>>& pointers_;
  std::vector<JsonSkim::Object>& objects_;
  std::vector<bool>& found_;
  std::vector<Frame> frames_;
  std::vector<Key> keys_;
  std::string decoded_;
  std::vector<std::string_view> path_;
  std::vector<uint32_t> table_;
  /// The member of a noted object whose value comes next.
  int32_t noting_ = -1;
  std::string_view noteKey_;
  bool afterComma_ = false;
};

}  // namespace

bool JsonSkim::skim(std::string_view text, std::span<const std::string_view> pointers) {
  text_ = text;
  pointers_.assign(pointers.begin(), pointers.end());
  std::vector<std::vector<std::string>> tokens;
  tokens.reserve(pointers.size());
  for (const std::string_view pointer : pointers) {
    JVPointer parsed;
    parsed.parse(pointer);
    tokens.push_back(parsed.tokens());
  }
  objects_.assign(pointers.size(), Object{});
  found_.assign(pointers.size(), false);
  // The Skimmer keeps references to tokens and the result vectors, and fills the results as it
  // goes, so a false return can leave some objects noted.
  return Skimmer(text, tokens, objects_, found_).run();
}

const JsonSkim::Object* JsonSkim::object(std::string_view pointer) const {
  for (size_t i = 0; i < pointers_.size(); ++i) {
    // Compared as text, so the pointer must be spelled as it was given to skim(). The result
    // points into objects_, which the next skim() refills.
    if (pointers_[i] == pointer) return found_[i] ? &objects_[i] : nullptr;
  }
  return nullptr;
}

std::unique_ptr<JV> JsonSkim::read(const Place& place) const {
  return detail::readJsonValueAt(text_, place.offset, place.line, place.lineStart);
}

std::unique_ptr<JVDocument> JsonSkim::documentOf(std::unique_ptr<JV> root) {
  auto document = std::make_unique<JVDocument>();
  // The document is made first, so root still owns the tree if that allocation throws.
  document->adoptRoot(root.release());
  return document;
}

}  // namespace oxbeam::jv
