#include "oxbeam/openapi/document.hpp"

#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/errors.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi {

Document::Document() = default;

Document::~Document() {
  // The model goes before the source tree it was read from.
  openapi_.reset();
  jvDocument_.reset();
}

void Document::setJVDocument(std::unique_ptr<jv::JVDocument> document) { jvDocument_ = std::move(document); }

void Document::setOpenAPI(std::unique_ptr<OpenAPI> openapi) { openapi_ = std::move(openapi); }

void Document::addError(const Node* node, const jv::JV* value, std::string message) {
  errors_.push_back(ReadError{node, value, std::move(message)});
}

void Document::recordSource(const Node* node, const jv::JV* value) {
  const auto [entry, inserted] = sources_.insert_or_assign(node, value);
  if (!inserted) {
    nodeByValueBuilt_ = false;
    return;
  }
  recordOrder_.push_back(node);
  // A node recorded for the first time comes last, so a built index stays
  // exact without a rebuild.
  if (nodeByValueBuilt_ && value != nullptr) nodeByValue_.try_emplace(value, node);
}

void Document::recordProperty(const Node* node, std::string_view property, const jv::JV* value) {
  propertySources_.insert_or_assign(PropertyKey{node, std::string(property)}, value);
}

const jv::JV* Document::source(const Node* node) const {
  const auto found = sources_.find(node);
  return found == sources_.end() ? nullptr : found->second;
}

const jv::JV* Document::propertySource(const Node* node, std::string_view property) const {
  const auto found = propertySources_.find(PropertyKey{node, std::string(property)});
  return found == propertySources_.end() ? nullptr : found->second;
}

std::optional<jv::Position> Document::position(const Node* node) const {
  const jv::JV* value = source(node);
  if (value == nullptr) return std::nullopt;
  return value->position();
}

std::span<const std::string_view> Document::keyOrder(const Node* node) const {
  const jv::JV* value = source(node);
  if (value == nullptr || jvDocument_ == nullptr) return {};
  return jvDocument_->keyOrder(value);
}

std::span<const std::string_view> Document::propertyKeyOrder(const Node* node, std::string_view property) const {
  const jv::JV* value = propertySource(node, property);
  if (value == nullptr || jvDocument_ == nullptr) return {};
  return jvDocument_->keyOrder(value);
}

void Document::clearKeyOrder(const Node* node) {
  const jv::JV* value = source(node);
  if (value == nullptr || jvDocument_ == nullptr) return;
  // The document owns the tree the recorded values point into.
  jvDocument_->clearKeyOrder(const_cast<jv::JV*>(value));
}

const Node* Document::nodeAt(const std::string& pointer) const {
  if (jvDocument_ == nullptr) return nullptr;
  const jv::JV* value = jvDocument_->findByPointer(pointer);
  if (value == nullptr) return nullptr;
  if (!nodeByValueBuilt_) {
    nodeByValue_.clear();
    nodeByValue_.reserve(recordOrder_.size());
    for (const Node* node : recordOrder_) {
      const jv::JV* recorded = sources_.find(node)->second;
      if (recorded != nullptr) nodeByValue_.try_emplace(recorded, node);
    }
    nodeByValueBuilt_ = true;
  }
  const auto found = nodeByValue_.find(value);
  return found == nodeByValue_.end() ? nullptr : found->second;
}

std::optional<std::string> Document::propertyPointer(const Node* node, std::string_view property) const {
  const auto found = sources_.find(node);
  if (found == sources_.end()) throwInvalidUnorderedMapKey();
  if (found->second == nullptr) return std::nullopt;
  std::string pointer;
  jv::childPointer(pointer, found->second->location(), property);
  return pointer;
}

}  // namespace oxbeam::openapi
