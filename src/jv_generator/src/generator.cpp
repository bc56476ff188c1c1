#include "oxbeam/jv_generator/generator.hpp"

#include <fmt/format.h>

#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "oxbeam/jv/json_writer.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/node.hpp"
#include "oxbeam/openapi/schema.hpp"
#include "parts.hpp"
#include "sample_parts.hpp"

namespace oxbeam::jv_generator {

using jv::JV;
using openapi::NodeError;
using openapi::Schema;

std::string sizeText(std::uint64_t bytes) {
  if (bytes >= 1'000'000 && bytes % 1'000'000 == 0) return fmt::format("{} MB", bytes / 1'000'000);
  if (bytes >= 1'000 && bytes % 1'000 == 0) return fmt::format("{} KB", bytes / 1'000);
  return fmt::format("{} bytes", bytes);
}

std::string cutNote(std::uint64_t maxBytes) {
  return fmt::format("\u2026 cut: the value would exceed {}", sizeText(maxBytes));
}

// The parts of each kind of value are built in sample_parts.cpp and the
// units it names; the generator runs them, bounding a sample's depth and size.
class Generator::Impl final : public Runner {
public:
  explicit Impl(SampleParts::Impl* shared) : parts_(shared != nullptr ? shared : &own_) {}

  const GeneratorConfig& config() const override { return parts_->config_; }
  GeneratorConfig& config() { return parts_->config_; }
  void setOwnValue(OwnValue ownValue) { parts_->ownValue_ = std::move(ownValue); }

  void generate(const Schema* schema, JV& out) override { generateEntry(parts_->entryForSchema(schema), out); }

  void generateDefault(JV& out) override { out.setInteger(42); }

  void generateEntry(const Entry* entry, JV& out) override {
    // Each value takes its line's indentation and separator in indented JSON.
    bytes_ += 2 * depth_ + 2;
    if (cut_ || bytes_ > config().maxBytes) {
      cutHere(entry, out);
      return;
    }
    if (entry == nullptr) {
      generateDefault(out);
      bytes_ += 2;
      return;
    }
    enter(*entry, [&] {
      const std::uint64_t before = bytes_;
      entry->part->generate(*this, out);
      if (entry->part->delegates()) return;
      // A value made without entries of its own (a scalar, an enum's value)
      // counts whole; a container adds its keys and brackets to its elements.
      bytes_ += bytes_ == before ? jsonSize(out) : ownSize(out);
    });
  }

  void generateEntryJson(const Entry* entry, JsonText& out) override {
    // The steps of generateEntry, so that a sample written as text is cut
    // and bounded where the same sample made as a value would be.
    bytes_ += 2 * depth_ + 2;
    if (cut_ || bytes_ > config().maxBytes) {
      cutHere(entry);
      if (noteText_.empty()) jv::appendJsonString(noteText_, note_);
      out.rope.addKept(noteText_);
      bytes_ += note_.size() + 2;
      return;
    }
    if (entry == nullptr) {
      out.rope.addKept("42");
      bytes_ += 2;
      return;
    }
    enter(*entry, [&] {
      const std::uint64_t before = bytes_;
      if (!entry->part->generateJson(*this, out)) writeMade(*entry->part, out);
      if (entry->part->delegates()) return;
      bytes_ += bytes_ == before ? out.whole : 2 * depth_ + 2 + out.keys;
    });
  }

  void writeMade(const GenBase& part, JsonText& out) override {
    JV value;
    part.generate(*this, value);
    const std::size_t mark = out.rope.text().size();
    jv::appendNestedJson(out.rope.text(), value, out.depth);
    out.rope.addWritten(mark);
    out.whole = jsonSize(value);
    out.keys = ownSize(value) - (2 * depth_ + 2);
  }

  void writeCopy(const JV& value, JsonText& out) override {
    if (value.kind() != jv::JVKind::Array && value.kind() != jv::JVKind::Object) {
      const std::size_t mark = out.rope.text().size();
      jv::appendNestedJson(out.rope.text(), value, out.depth);
      out.rope.addWritten(mark);
      out.whole = jsonSize(value);
      return;
    }
    // An example object is written again and again at the same depths.
    Written& written = written_[{&value, out.depth}];
    if (written.text.empty()) {
      jv::appendNestedJson(written.text, value, out.depth);
      written.size = jsonSize(value);
      written.depth = depth_;
    }
    if (written.depth != depth_) {
      written.size = jsonSize(value);
      written.depth = depth_;
    }
    out.rope.addKept(written.text);
    out.whole = written.size;
  }

  std::vector<JsonMember>& jsonMembers() override { return members_; }

  bool shallow() const override { return cut_ || depth_ > config().maxDepth || values_ > limits::valueBudget; }

  bool cut() const override { return cut_; }

  const Schema* cutAt() const { return cut_ ? cutAt_ : nullptr; }

  void setSchema(const Schema* schema) {
    if (schema == schema_) return;
    schema_ = schema;
    root_ = nullptr;
    const Entry* entry = parts_->entryForSchema(schema);
    // Errors of the schema itself show here; those of its parts when a sample
    // first reaches them.
    parts_->ensureBuilt(*entry);
    root_ = entry;
  }

  std::unique_ptr<JV> sample() {
    start();
    auto value = std::make_unique<JV>();
    generateEntry(root_, *value);
    return value;
  }

  std::size_t sampleJson(std::uint32_t depth) {
    start();
    rope_.clear();
    JsonText out{rope_, depth};
    generateEntryJson(root_, out);
    return rope_.size();
  }

  void copyJson(char* to) const { rope_.copyTo(to); }

private:
  SampleParts::Impl own_;
  SampleParts::Impl* parts_;
  const Schema* schema_ = nullptr;
  const Entry* root_ = nullptr;
  const Schema* cutAt_ = nullptr;
  /// The schema whose value is being made.
  const Schema* at_ = nullptr;
  std::string note_;
  /// The note as JSON text.
  std::string noteText_;
  /// A copied container's text at a depth, and its size where last counted.
  struct Written {
    std::string text;
    std::uint64_t size = 0;
    std::size_t depth = 0;
  };
  struct WrittenHash {
    std::size_t operator()(const std::pair<const JV*, std::uint32_t>& key) const {
      return std::hash<const JV*>()(key.first) ^ key.second;
    }
  };
  std::unordered_map<std::pair<const JV*, std::uint32_t>, Written, WrittenHash> written_;
  std::vector<JsonMember> members_;
  JsonRope rope_;

  /// Where every sample starts: at the top, nothing counted, nothing cut.
  void start() {
    if (root_ == nullptr) throw std::logic_error("No schema to generate a sample for");
    depth_ = 0;
    values_ = 0;
    bytes_ = 0;
    maxBytes_ = config().maxBytes;
    cut_ = false;
    cutAt_ = nullptr;
    at_ = nullptr;
    members_.clear();
  }

  /// Runs `make` one level deeper, for the entry's schema; an error without
  /// a node of its own is the schema's.
  template <class Make>
  void enter(const Entry& entry, Make&& make) {
    if (depth_ >= limits::maxDepth) {
      throw NodeError("the schema requires itself without end, so no value of it is finite", entry.origin);
    }
    ++depth_;
    ++values_;
    const Schema* outer = at_;
    at_ = entry.origin;
    struct Leave {
      std::size_t& depth;
      const Schema*& at;
      const Schema* outer;
      ~Leave() {
        --depth;
        at = outer;
      }
    } leave{depth_, at_, outer};
    if (entry.part == nullptr) parts_->ensureBuilt(entry);
    try {
      make();
    } catch (const NodeError& error) {
      if (error.node() != nullptr) throw;
      throw NodeError(error.what(), entry.origin);
    }
  }

  /// The first value past the size bound marks where the sample is cut.
  void cutHere(const Entry* entry) {
    if (cut_) return;
    cut_ = true;
    cutAt_ = entry != nullptr ? entry->origin : at_;
    note_ = cutNote(config().maxBytes);
    noteText_.clear();
  }

  void cutHere(const Entry* entry, JV& out) {
    cutHere(entry);
    out.setString(note_);
    bytes_ += note_.size() + 2;
  }

  /// The size of a container's own keys and brackets, its closing bracket
  /// on a line of its own.
  std::uint64_t ownSize(const JV& value) const {
    std::uint64_t size = 2 * depth_ + 2;
    if (value.kind() == jv::JVKind::Object) {
      for (const auto& member : value.members()) size += member.first.size() + 4;
    }
    return size;
  }

  /// About the size of the value as indented JSON below the current depth.
  std::uint64_t jsonSize(const JV& value) const {
    // Most values are scalars: they need no stack.
    if (value.kind() != jv::JVKind::Array && value.kind() != jv::JVKind::Object) return scalarSize(value);
    std::uint64_t size = 0;
    std::vector<std::pair<const JV*, std::size_t>> stack{{&value, depth_}};
    while (!stack.empty()) {
      const auto [at, depth] = stack.back();
      stack.pop_back();
      switch (at->kind()) {
        case jv::JVKind::Null:
        case jv::JVKind::Boolean:
        case jv::JVKind::Number:
        case jv::JVKind::String: size += scalarSize(*at); break;
        case jv::JVKind::Array:
          size += 2;
          for (const JV* element : at->elements()) {
            size += 2 * depth + 4;
            stack.emplace_back(element, depth + 1);
          }
          break;
        case jv::JVKind::Object:
          size += 2;
          for (const auto& [key, member] : at->members()) {
            size += 2 * depth + 8 + key.size();
            stack.emplace_back(member, depth + 1);
          }
          break;
      }
    }
    return size;
  }
};

std::uint64_t scalarSize(const JV& value) {
  switch (value.kind()) {
    case jv::JVKind::Number: {
      const Number& number = value.asNumber();
      if (!number.isInt64()) return 24;
      std::int64_t n = number.int64Value();
      std::uint64_t size = n < 0 ? 2 : 1;
      while (n <= -10 || n >= 10) {
        n /= 10;
        ++size;
      }
      return size;
    }
    case jv::JVKind::String: return value.asString().size() + 2;
    default: return 5;
  }
}

const jv::JV* ownValueOf(const Schema* schema, const openapi::Document* source) {
  if (source != nullptr) {
    const jv::JV* written = source->source(schema);
    if (written != nullptr && written->kind() == jv::JVKind::Object) {
      if (const jv::JV* example = written->findMember("example")) return example;
      const jv::JV* examples = written->findMember("examples");
      if (examples != nullptr && examples->kind() == jv::JVKind::Array && !examples->elements().empty()) {
        return examples->elements().front();
      }
    }
  }
  const openapi::ValueMap& examples = schema->examples();
  if (!examples.empty()) {
    // Read from an array, the names are the positions: "0" is the first.
    const auto first = schema->examplesFromArray() ? examples.find("0") : examples.begin();
    if (first != examples.end()) return first->second.get();
  }
  return schema->defaultValue();
}

Generator::Generator() : impl_(std::make_unique<Impl>(nullptr)) {}

Generator::Generator(const Schema* schema) : Generator() { setSchema(schema); }

Generator::Generator(const Schema* schema, SampleParts& parts) : impl_(std::make_unique<Impl>(parts.impl_.get())) {
  setSchema(schema);
}

Generator::~Generator() = default;

GeneratorConfig& Generator::config() { return impl_->config(); }

void Generator::setOwnValue(OwnValue ownValue) { impl_->setOwnValue(std::move(ownValue)); }

void Generator::setSchema(const Schema* schema) { impl_->setSchema(schema); }

std::unique_ptr<JV> Generator::generate() { return impl_->sample(); }

void Generator::generateJson(std::string& text, std::uint32_t depth) {
  const std::size_t size = impl_->sampleJson(depth);
  const std::size_t from = text.size();
  text.resize(from + size);
  impl_->copyJson(text.data() + from);
}

std::size_t Generator::makeJson(std::uint32_t depth) { return impl_->sampleJson(depth); }

void Generator::copyJson(char* to) const { impl_->copyJson(to); }

const Schema* Generator::cutAt() const { return impl_->cutAt(); }

}  // namespace oxbeam::jv_generator
