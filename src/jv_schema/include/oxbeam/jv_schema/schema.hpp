#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "oxbeam/jv/position.hpp"

namespace oxbeam::jv {
class JV;
class JVDocument;
}  // namespace oxbeam::jv

namespace oxbeam::jv::schema {

class SchemaContext;
class JVSchema;
class EvaluationResult;

/// One keyword (or group of keywords) of a compiled schema.
class JVKeyword {
public:
  /// What a keyword's evaluation does beside its verdict. A verdict alone
  /// may take assertions first and skip inert keywords; applicators keep
  /// their order, because they leave annotations later keywords may read.
  enum class Role {
    Applicator,  // evaluates subschemas or leaves annotations
    Assertion,   // reads the instance alone
    Inert,       // always true, leaves nothing
  };

  virtual ~JVKeyword() = default;
  virtual bool evaluate(const JV* value, EvaluationResult& result) const = 0;
  virtual Role role() const { return Role::Applicator; }
};

using KeywordList = std::vector<std::unique_ptr<JVKeyword>>;

/// Data one keyword leaves on an instance node for a later keyword.
class JVAnnotation {
public:
  virtual ~JVAnnotation() = default;
};

class TitleAnnotation : public JVAnnotation {
public:
  explicit TitleAnnotation(std::string text) : title(std::move(text)) {}
  std::string title;
};

class ItemsCountAnnotation : public JVAnnotation {
public:
  explicit ItemsCountAnnotation(std::size_t n) : count(n) {}
  std::size_t count;
};

class ContainsAnnotation : public JVAnnotation {
public:
  std::vector<std::size_t> indices;
};

/// Array positions that count as evaluated for "unevaluatedItems".
class EvaluatedIndicesAnnotation : public JVAnnotation {
public:
  std::set<std::size_t> indices;
};

class PrefixItemsCountAnnotation : public JVAnnotation {
public:
  explicit PrefixItemsCountAnnotation(std::size_t n) : count(n) {}
  std::size_t count;
};

/// One error of an evaluation. The text is assembled only when asked for, so
/// failing branches of "anyOf" and "oneOf" cost no formatting.
class EvaluationError {
public:
  EvaluationError(std::string_view prefix, std::string argument, std::string_view suffix,
                  std::optional<Position> position)
      : prefix_(prefix), argument_(std::move(argument)), suffix_(suffix), position(position) {}

  std::string message() const;

private:
  std::string_view prefix_;  // static text
  std::string argument_;
  std::string_view suffix_;  // static text

public:
  /// The position of the value the error concerns, if it has one.
  std::optional<Position> position;
};

/// The output of one evaluation run: errors in the order they were added and
/// the annotations keyed by instance node and name.
class EvaluationResult {
public:
  EvaluationResult();
  ~EvaluationResult();
  EvaluationResult(const EvaluationResult&) = delete;
  EvaluationResult& operator=(const EvaluationResult&) = delete;

  const std::deque<EvaluationError>& errors() const { return errors_; }

  void addError(const std::string& message, const JV* value);
  /// Adds prefix + argument + suffix; prefix and suffix must be static texts.
  void addError(std::string_view prefix, std::string_view argument, std::string_view suffix, const JV* value);

  void setAnnotation(const JV* value, const std::string& name, std::unique_ptr<JVAnnotation> annotation);
  JVAnnotation* annotation(const JV* value, const std::string& name) const;
  void removeAnnotation(const JV* value, const std::string& name);

  /// Evaluation guards, used by the schema and the "$ref" keyword.
  bool enterSchema();
  void leaveSchema() { --depth_; }
  bool enterReference(const JVSchema* target, const JV* value);
  void leaveReference(const JVSchema* target, const JV* value);

  /// Nested schema evaluations allowed before an evaluation fails.
  static constexpr std::size_t maxDepth = 1000;

  /// True before anything was recorded: no error and no annotation.
  bool empty() const { return errors_.empty() && annotationCount_ == 0; }

  /// The document whose recorded key order a walk over an object's members
  /// may take instead of the byte order of its keys: set while only a verdict
  /// is wanted, when no order shows in what is reported.
  const JVDocument* memberOrderSource() const { return collectErrors_ ? nullptr : document_; }

private:
  friend class JVSchema;

  struct PairHash {
    std::size_t operator()(const std::pair<const void*, const void*>& key) const noexcept;
  };

  // A "$ref" being evaluated. Those of one instance value lie together at the
  // top: evaluation only moves from a value to its children. A short run is
  // searched in place; from the length below on, its entries are also held in
  // a set, so that a long chain of references costs no more per step.
  struct ActiveReference {
    const void* target;
    const void* value;
    std::size_t run;  // entries of the same value below this one
    bool inSet;
  };
  static constexpr std::size_t kScannedRun = 16;

  // A full evaluation of a large document keeps hundreds of thousands of
  // errors from failing branches: blocks that stay where they are, rather
  // than one array copied into fresh pages each time it doubles.
  std::deque<EvaluationError> errors_;
  // Annotations in an open-addressing table keyed by node and name, the
  // few distinct names numbered from 1 in `annotationNames_`: an arrays'
  // item count is stored for every array, and a node-based map with a string
  // in each key cost an allocation and a string hash per store.
  struct AnnotationSlot {
    const JV* value = nullptr;
    std::uint32_t name = 0;  // 0: empty slot
    std::unique_ptr<JVAnnotation> annotation;
  };
  std::uint32_t annotationName(const std::string& name) const;
  std::size_t annotationSlot(const JV* value, std::uint32_t name) const;
  void clearAnnotations();

  std::vector<std::string> annotationNames_;
  std::vector<AnnotationSlot> annotations_;
  std::size_t annotationCount_ = 0;
  std::vector<ActiveReference> activeReferences_;
  std::unordered_set<std::pair<const void*, const void*>, PairHash> longRuns_;
  std::size_t depth_ = 0;
  // Off while JVSchema::validate looks for the verdict alone: errors never
  // change a verdict, and a valid document would otherwise pay for the
  // thousands its failing "oneOf" branches leave.
  bool collectErrors_ = true;
  // Set while that run takes each schema's verdict order. A schema that fails
  // an assertion early then skips applicators whose annotations a keyword
  // elsewhere might have read; so the run notes any annotation read other
  // than the item count a group reads right after setting it, and is then
  // repeated in the keywords' own order.
  bool verdictOrder_ = false;
  mutable bool readAnnotation_ = false;
  const JVDocument* document_ = nullptr;
};

/// One compiled schema node: a boolean or an ordered list of keywords.
class JVSchema {
public:
  /// Root constructor: a new context whose base is the default base URI.
  JVSchema();
  /// Root constructor for a document retrieved from `baseUri` (schema loaders).
  explicit JVSchema(const std::string& baseUri);
  /// Subschema constructor: shares the context and compiles the value.
  JVSchema(std::shared_ptr<SchemaContext> context, const JV* value);
  ~JVSchema();
  JVSchema(const JVSchema&) = delete;
  JVSchema& operator=(const JVSchema&) = delete;

  void compile(const JV* value);
  bool evaluate(const JV* value, EvaluationResult& result) const;
  /// The verdict of evaluate(). On false the result holds exactly the errors
  /// and annotations evaluate() leaves in a fresh result; on true it holds no
  /// error, and the annotations of a run whose keywords may have gone in
  /// another order. A result that is not fresh is simply evaluated.
  bool validate(const JV* value, EvaluationResult& result) const;
  /// validate() on the document's root; the verdict may walk objects in the
  /// document's recorded key order.
  bool validate(const JVDocument& document, EvaluationResult& result) const;

  const std::shared_ptr<SchemaContext>& context() const { return context_; }
  /// True when the body is a boolean (also an object without any keyword).
  bool isBoolean() const { return keywords_.empty(); }
  bool booleanValue() const { return boolean_; }
  const KeywordList& keywords() const { return keywords_; }

  void setBoolean(bool value);
  void setKeywords(KeywordList keywords);

private:
  std::shared_ptr<SchemaContext> context_;
  bool boolean_ = true;
  KeywordList keywords_;
  // The keywords a verdict alone evaluates: assertions first, then the
  // applicators in their order; inert keywords left out.
  std::vector<const JVKeyword*> verdictKeywords_;
};

}  // namespace oxbeam::jv::schema
