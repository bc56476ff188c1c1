/*
 * Runs compiled schemas against values and keeps the state of a run. A JVSchema holds either a
 * boolean verdict or a list of keywords, and evaluate asks the keywords in turn until one fails.
 * The EvaluationResult passed along collects errors, annotations, the nesting depth and the
 * references being followed. validate wraps evaluate: it first seeks the bare verdict without
 * recording errors, and repeats the run to collect them only when the value is invalid.
 */
#include "oxbeam/jv_schema/schema.hpp"

#include <algorithm>

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv_schema/context.hpp"

namespace oxbeam::jv::schema {

std::string EvaluationError::message() const {
  std::string text;
  text.reserve(prefix_.size() + argument_.size() + suffix_.size());
  text.append(prefix_).append(argument_).append(suffix_);
  return text;
}

EvaluationResult::EvaluationResult() = default;
EvaluationResult::~EvaluationResult() = default;

namespace {
std::optional<Position> positionOf(const JV* value) {
  if (value == nullptr) return std::nullopt;
  return value->position();
}
}  // namespace

void EvaluationResult::addError(const std::string& message, const JV* value) {
  if (!collectErrors_) return;
  errors_.emplace_back(std::string_view(), message, std::string_view(), positionOf(value));
}

void EvaluationResult::addError(std::string_view prefix, std::string_view argument, std::string_view suffix,
                                const JV* value) {
  if (!collectErrors_) return;
  errors_.emplace_back(prefix, std::string(argument), suffix, positionOf(value));
}

std::size_t EvaluationResult::PairHash::operator()(const std::pair<const void*, const void*>& key) const noexcept {
  return std::hash<const void*>()(key.first) * 1000003 ^ std::hash<const void*>()(key.second);
}

// Ids are the index plus one, because 0 marks an empty slot and here an unknown name. Names are
// not dropped when annotations are cleared, so an id keeps its meaning.
std::uint32_t EvaluationResult::annotationName(const std::string& name) const {
  for (std::size_t i = 0; i < annotationNames_.size(); ++i)
    if (annotationNames_[i] == name) return static_cast<std::uint32_t>(i + 1);
  return 0;
}

// The slot holding (value, name), or the empty slot where it would go. The
// table always has an empty slot.
std::size_t EvaluationResult::annotationSlot(const JV* value, std::uint32_t name) const {
  // The mask works only for a size that is a power of two, and the table must not be empty;
  // callers check annotationCount_ or grow the table first.
  const std::size_t mask = annotations_.size() - 1;
  std::uint64_t h = (reinterpret_cast<std::uintptr_t>(value) >> 3) * 0x9e3779b97f4a7c15ULL + name;
  for (std::size_t at = (h ^ (h >> 32)) & mask;; at = (at + 1) & mask) {
    const AnnotationSlot& slot = annotations_[at];
    if (slot.name == 0 || (slot.value == value && slot.name == name)) return at;
  }
}

void EvaluationResult::setAnnotation(const JV* value, const std::string& name,
                                     std::unique_ptr<JVAnnotation> annotation) {
  std::uint32_t id = annotationName(name);
  if (id == 0) {
    annotationNames_.push_back(name);
    id = static_cast<std::uint32_t>(annotationNames_.size());
  }
  // Keeps the table at most half full, so that probing always ends. The first annotation allocates
  // 16 slots; the ninth, as 2 * 9 exceeds 16, doubles them to 32. Every entry is placed anew
  // because its slot depends on the mask.
  if (2 * (annotationCount_ + 1) > annotations_.size()) {
    std::vector<AnnotationSlot> old(std::max<std::size_t>(16, 2 * annotations_.size()));
    old.swap(annotations_);
    for (AnnotationSlot& slot : old)
      if (slot.name != 0) annotations_[annotationSlot(slot.value, slot.name)] = std::move(slot);
  }
  AnnotationSlot& slot = annotations_[annotationSlot(value, id)];
  if (slot.name == 0) {
    slot.value = value;
    slot.name = id;
    ++annotationCount_;
  }
  slot.annotation = std::move(annotation);
}

JVAnnotation* EvaluationResult::annotation(const JV* value, const std::string& name) const {
  // Set even when nothing is found: merely asking makes the outcome depend on the order of
  // keywords, which validate has to know.
  readAnnotation_ = true;
  if (annotationCount_ == 0) return nullptr;
  std::uint32_t id = annotationName(name);
  if (id == 0) return nullptr;
  const AnnotationSlot& slot = annotations_[annotationSlot(value, id)];
  return slot.name == 0 ? nullptr : slot.annotation.get();
}

void EvaluationResult::removeAnnotation(const JV* value, const std::string& name) {
  if (annotationCount_ == 0) return;
  std::uint32_t id = annotationName(name);
  if (id == 0) return;
  std::size_t hole = annotationSlot(value, id);
  if (annotations_[hole].name == 0) return;
  annotations_[hole] = AnnotationSlot();
  --annotationCount_;
  // Later entries of the same probe run move up into the hole, so that no
  // lookup stops at it too early.
  const std::size_t mask = annotations_.size() - 1;
  for (std::size_t at = (hole + 1) & mask; annotations_[at].name != 0; at = (at + 1) & mask) {
    AnnotationSlot entry = std::move(annotations_[at]);
    // Emptied before the search, so that the entry can settle in its own slot again if no earlier
    // one is free.
    annotations_[at] = AnnotationSlot();
    annotations_[annotationSlot(entry.value, entry.name)] = std::move(entry);
  }
}

void EvaluationResult::clearAnnotations() {
  annotations_.clear();
  annotationCount_ = 0;
}

bool EvaluationResult::enterSchema() {
  if (depth_ >= maxDepth) return false;
  ++depth_;
  return true;
}

// Refuses a reference that is already being followed for the same value, which would recurse
// without end. run counts the entries directly below that share the value: short runs are scanned,
// longer ones use the longRuns_ set. After a false return nothing was pushed, so leaveReference
// must not be called.
bool EvaluationResult::enterReference(const JVSchema* target, const JV* value) {
  std::size_t run = 0;
  if (!activeReferences_.empty() && activeReferences_.back().value == value) run = activeReferences_.back().run + 1;
  if (run < kScannedRun) {
    for (std::size_t i = 0; i < run; ++i) {
      if (activeReferences_[activeReferences_.size() - 1 - i].target == target) return false;
    }
    activeReferences_.push_back({target, value, run, false});
    return true;
  }
  // The whole run is copied each time this length is reached, since entries pushed after an
  // earlier retreat are not in the set yet. inSet tells leaveReference which pairs to erase.
  if (run == kScannedRun) {
    for (std::size_t i = activeReferences_.size() - run; i < activeReferences_.size(); ++i) {
      ActiveReference& below = activeReferences_[i];
      longRuns_.emplace(below.target, below.value);
      below.inSet = true;
    }
  }
  if (!longRuns_.emplace(target, value).second) return false;
  activeReferences_.push_back({target, value, run, true});
  return true;
}

void EvaluationResult::leaveReference(const JVSchema* target, const JV* value) {
  // Calls pair up with successful enters, innermost first.
  const ActiveReference& top = activeReferences_.back();
  if (top.inSet) longRuns_.erase({target, value});
  activeReferences_.pop_back();
}

JVSchema::JVSchema() : JVSchema(defaultBaseUri()) {}

JVSchema::JVSchema(const std::string& baseUri) : context_(std::make_shared<SchemaContext>(baseUri)) {
  context_->registerSchema(this);
}

// Shares the given context and compiles at once, while the other constructors leave compile to the
// caller.
JVSchema::JVSchema(std::shared_ptr<SchemaContext> context, const JV* value) : context_(std::move(context)) {
  compile(value);
}

JVSchema::~JVSchema() = default;

void JVSchema::compile(const JV* value) {
  context_->registerSchema(this);
  if (value->kind() == JVKind::Boolean) {
    setBoolean(value->asBoolean());
    return;
  }
  if (value->kind() != JVKind::Object) throw JVError(value, "schema must be a boolean or an object");
  auto dialect = context_->dialectFor(value->findMember("$schema"));
  dialect->compile(context_, this, value);
}

// evaluate consults boolean_ only when keywords_ is empty. verdictKeywords_ points into keywords_,
// so the two must be cleared together.
void JVSchema::setBoolean(bool value) {
  keywords_.clear();
  verdictKeywords_.clear();
  boolean_ = value;
}

void JVSchema::setKeywords(KeywordList keywords) {
  // A schema without keywords, such as {}, accepts every value.
  boolean_ = true;
  keywords_ = std::move(keywords);
  verdictKeywords_.clear();
  // Assertions come before applicators, each group in its list order: applicator A, assertion B,
  // applicator C become B, A, C. Keywords of any other role are left out and have no say in a
  // verdict run.
  for (const auto& keyword : keywords_)
    if (keyword->role() == JVKeyword::Role::Assertion) verdictKeywords_.push_back(keyword.get());
  for (const auto& keyword : keywords_)
    if (keyword->role() == JVKeyword::Role::Applicator) verdictKeywords_.push_back(keyword.get());
}

namespace {
struct DepthGuard {
  EvaluationResult& result;
  ~DepthGuard() { result.leaveSchema(); }
};
}  // namespace

bool JVSchema::evaluate(const JV* value, EvaluationResult& result) const {
  if (keywords_.empty()) return boolean_;
  if (!result.enterSchema()) {
    result.addError("maximum evaluation depth exceeded", value);
    return false;
  }
  // Created only after enterSchema succeeds, so a refused entry is not counted down; it also
  // covers early returns and exceptions.
  DepthGuard guard{result};
  if (result.verdictOrder_) {
    for (const JVKeyword* keyword : verdictKeywords_)
      if (!keyword->evaluate(value, result)) return false;
    return true;
  }
  for (const auto& keyword : keywords_)
    if (!keyword->evaluate(value, result)) return false;
  return true;
}

bool JVSchema::validate(const JV* value, EvaluationResult& result) const {
  // Without errors to gain from a second run, or with a result already in use, a single plain
  // evaluation does.
  if (!result.empty() || !result.collectErrors_) return evaluate(value, result);
  bool valid = false;
  {
    // Restores both flags even if a keyword throws, and does so before the error-collecting run
    // below.
    struct Quiet {
      EvaluationResult& result;
      ~Quiet() {
        result.collectErrors_ = true;
        result.verdictOrder_ = false;
      }
    } quiet{result};
    result.collectErrors_ = false;
    result.verdictOrder_ = true;
    result.readAnnotation_ = false;
    valid = evaluate(value, result);
    // Verdict order may have run a reader before the keyword that writes its annotation, so that
    // verdict is discarded and taken again in list order, still without errors. An invalid value
    // can therefore be evaluated three times.
    if (result.readAnnotation_) {
      result.verdictOrder_ = false;
      result.clearAnnotations();
      valid = evaluate(value, result);
    }
  }
  if (valid) return true;
  // Annotations left by the first run would be seen by the second.
  result.clearAnnotations();
  return evaluate(value, result);
}

bool JVSchema::validate(const JVDocument& document, EvaluationResult& result) const {
  // Clears the pointer on every way out, so the result does not keep referring to a document that
  // may be gone.
  struct Source {
    EvaluationResult& result;
    ~Source() { result.document_ = nullptr; }
  } source{result};
  result.document_ = &document;
  return validate(document.root(), result);
}

void JVSchemaDialect::setKeywords(JVSchema* target, KeywordList keywords) { target->setKeywords(std::move(keywords)); }

}  // namespace oxbeam::jv::schema
