/*
 * Compares message content between two OpenAPI documents: request bodies, responses, headers,
 * media types, encodings and examples. Control runs from a body or response down to its media
 * types, from there to schemas, examples and encodings, and from an encoding to headers, which can
 * hold media types again. Node comparisons keep one order: take the guard, record the head,
 * compare the fields, then the extensions. The two holder comparisons and the one for status codes
 * take no guard and record no head. Either side may be null, and results go only to the shared
 * collector, whose open frames place each change.
 */
#include "diffs/diffs.hpp"
#include "diffs/steps.hpp"
#include "oxbeam/openapi/body.hpp"
#include "oxbeam/openapi/examples.hpp"
#include "oxbeam/openapi/link.hpp"
#include "oxbeam/openapi/parameter.hpp"
#include "oxbeam/openapi/schema.hpp"

namespace oxbeam::openapi_diff {

namespace {

// A missing holder gives a null owner, so callers can pass the result on as the absent side
// without a test of their own.
template <class Holder>
const openapi::Node* ownerOf(const Holder* holder) {
  return holder != nullptr ? holder->owner() : nullptr;
}

// Null stands for a missing parent, while a parent without entries gives a pointer to its empty
// map. The getter has to return a reference that outlives the call, since its address is what is
// handed back.
template <class Parent, class Map>
const Map* mapOf(const Parent* parent, const Map& (Parent::*read)() const) {
  return parent != nullptr ? &(parent->*read)() : nullptr;
}

}  // namespace

// The inline value is compared first, in the frame the caller has open; the named examples follow
// in a frame of their own. Both sides are read on their own, so the two holders may be of
// different forms.
void ExamplesDiff::compare(const openapi::Examples* oldHolder, const openapi::Examples* newHolder,
                           ChangeCollector& collector) const {
  const openapi::Node* oldOwner = ownerOf(oldHolder);
  const openapi::Node* newOwner = ownerOf(newHolder);
  // Gives null for a holder of another form. An inline example replaced by named ones is thus a
  // value against null here, and the new names show up in the map step below.
  const auto inlineValue = [](const openapi::Examples* holder) -> const jv::JV* {
    return holder != nullptr && holder->kind() == openapi::ExamplesKind::Embedded ? holder->embeddedExample() : nullptr;
  };
  // The change is tied to the new owner where there is one; the old owner serves only when the new
  // holder is missing.
  collector.compareProperty(exampleKey_, newOwner != nullptr ? newOwner : oldOwner, inlineValue(oldHolder),
                            inlineValue(newHolder));
  const openapi::NodeMap* oldNamed = oldHolder != nullptr ? oldHolder->externalNodes() : nullptr;
  const openapi::NodeMap* newNamed = newHolder != nullptr ? newHolder->externalNodes() : nullptr;
  // Leaves before a frame is opened when neither side has named examples. One side is enough to go
  // on, as its entries then count as added or removed.
  if (oldNamed == nullptr && newNamed == nullptr) return;
  auto scope = collector.enter(oldOwner, newOwner, examplesKey_);
  // A holder of another form holds no named examples.
  steps::resolvingMapStep<openapi::Example>(
      collector, oldOwner, newOwner, examplesKey_, oldNamed, newNamed,
      [&](const openapi::Example* oldExample, const openapi::Example* newExample) {
        ExampleDiff(this).compare(oldExample, newExample, collector);
      });
}

// Treats the two forms as separate slots. When a parameter or header goes from a schema to
// content, the schema is compared against null under the schema rule, and the media type is
// compared with null as its old side under the content rule.
void SchemaOrMediaTypeDiff::compare(const openapi::SchemaOrMediaType* oldHolder,
                                    const openapi::SchemaOrMediaType* newHolder, ChangeCollector& collector) const {
  const openapi::Node* oldOwner = ownerOf(oldHolder);
  const openapi::Node* newOwner = ownerOf(newHolder);
  const auto schemaOf = [](const openapi::SchemaOrMediaType* holder) -> const openapi::Schema* {
    return holder != nullptr && holder->kind() == openapi::SchemaOrMediaTypeKind::Schema ? holder->schema() : nullptr;
  };
  const openapi::Schema* oldSchema = schemaOf(oldHolder);
  const openapi::Schema* newSchema = schemaOf(newHolder);
  // With no schema on either side no frame is opened and SchemaDiff is not called.
  if (oldSchema != nullptr || newSchema != nullptr) {
    auto scope = collector.enter(oldOwner, newOwner, schemaKey_);
    SchemaDiff(this).compare(oldSchema, newSchema, collector);
  }
  // Any other form gives an empty name and a null pointer. The tests below look at the pointers to
  // tell whether a side is present, and compare names only to tell whether two present media types
  // match.
  const auto mediaTypeOf = [](const openapi::SchemaOrMediaType* holder) {
    return holder != nullptr && holder->kind() == openapi::SchemaOrMediaTypeKind::MediaType
               ? holder->mediaType()
               : std::pair<std::string, openapi::MediaType*>{};
  };
  const auto [oldName, oldMediaType] = mediaTypeOf(oldHolder);
  const auto [newName, newMediaType] = mediaTypeOf(newHolder);
  // A changed name is not an edit of one entry. Going from "application/json" to "application/xml"
  // passes this test and the next: the xml entry is compared as added, then the json entry as
  // removed, each in a frame with its own name.
  if (newMediaType != nullptr && (oldMediaType == nullptr || oldName != newName)) {
    auto scope = collector.enter(oldOwner, newOwner, contentKey_, newName);
    MediaTypeDiff(this).compare(nullptr, newMediaType, collector);
  }
  if (oldMediaType != nullptr && (newMediaType == nullptr || oldName != newName)) {
    auto scope = collector.enter(oldOwner, newOwner, contentKey_, oldName);
    MediaTypeDiff(this).compare(oldMediaType, nullptr, collector);
  }
  // Runs only when the names are equal, which rules out both branches above, so a media type is
  // never compared twice here.
  if (oldMediaType != nullptr && newMediaType != nullptr && oldName == newName) {
    auto scope = collector.enter(oldOwner, newOwner, contentKey_, newName);
    MediaTypeDiff(this).compare(oldMediaType, newMediaType, collector);
  }
}

void ExampleDiff::compare(const openapi::Example* oldNode, const openapi::Example* newNode,
                          ChangeCollector& collector) const {
  // Nothing may be recorded before this test: a false guard means the pair must not be compared
  // now, and the method leaves the collector without a head or a field from this call.
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  // The `const auto&` return type hands the text on by reference; a plain lambda would return a
  // copy of it.
  steps::property(
      collector, ConfigKey::ExampleSummary, oldNode, newNode,
      [](const openapi::Example& example) -> const auto& { return example.summary(); });
  steps::property(
      collector, ConfigKey::ExampleDescription, oldNode, newNode,
      [](const openapi::Example& example) -> const auto& { return example.description(); });
  steps::property(collector, ConfigKey::ExampleValue, oldNode, newNode,
                  [](const openapi::Example& example) { return example.value(); });
  steps::property(
      collector, ConfigKey::ExampleExternalValue, oldNode, newNode,
      [](const openapi::Example& example) -> const auto& { return example.externalValue(); });
  compareExtensions(oldNode, newNode, collector);
}

void HeaderDiff::compare(const openapi::Header* oldNode, const openapi::Header* newNode,
                         ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  // The header's own fields go into the frame the caller opened; only the examples, schema and
  // content below open further frames.
  steps::property(
      collector, ConfigKey::HeaderDescription, oldNode, newNode,
      [](const openapi::Header& header) -> const auto& { return header.description(); });
  steps::flag(collector, ConfigKey::HeaderRequired, oldNode, newNode,
              [](const openapi::Header& header) { return header.required(); });
  steps::flag(collector, ConfigKey::HeaderDeprecated, oldNode, newNode,
              [](const openapi::Header& header) { return header.deprecated(); });
  steps::flag(collector, ConfigKey::HeaderExplode, oldNode, newNode,
              [](const openapi::Header& header) { return header.explode(); });
  // ExamplesDiff is told which rules to use by the two keys, so the same class serves headers and
  // media types. The address is taken only behind the null test, and a missing header becomes a
  // missing holder.
  ExamplesDiff(this, ConfigKey::HeaderExample, ConfigKey::HeaderExamples)
      .compare(oldNode != nullptr ? &oldNode->examples() : nullptr, newNode != nullptr ? &newNode->examples() : nullptr,
               collector);
  SchemaOrMediaTypeDiff(this, ConfigKey::HeaderSchema, ConfigKey::HeaderContent)
      .compare(oldNode != nullptr ? &oldNode->schemaOrMediaType() : nullptr,
               newNode != nullptr ? &newNode->schemaOrMediaType() : nullptr, collector);
  compareExtensions(oldNode, newNode, collector);
}

void MediaTypeDiff::compare(const openapi::MediaType* oldNode, const openapi::MediaType* newNode,
                            ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  {
    // The block closes the schema frame before the examples open theirs; without it they would be
    // nested under the schema. The frame is opened whether or not a schema exists, so SchemaDiff
    // can be called with two nulls here.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::MediaTypeSchema);
    SchemaDiff(this).compare(oldNode != nullptr ? oldNode->schema() : nullptr,
                             newNode != nullptr ? newNode->schema() : nullptr, collector);
  }
  ExamplesDiff(this, ConfigKey::MediaTypeExample, ConfigKey::MediaTypeExamples)
      .compare(oldNode != nullptr ? &oldNode->examples() : nullptr, newNode != nullptr ? &newNode->examples() : nullptr,
               collector);
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::MediaTypeEncoding);
    // Encodings are taken as they stand in the map. The steps for examples, headers, links and
    // responses use resolvingMapStep instead, as their entries may be references to a node defined
    // elsewhere.
    steps::mapStep(collector, oldNode, newNode, ConfigKey::MediaTypeEncoding,
                   mapOf(oldNode, &openapi::MediaType::encoding), mapOf(newNode, &openapi::MediaType::encoding),
                   [&](const openapi::Encoding* oldEncoding, const openapi::Encoding* newEncoding) {
                     EncodingDiff(this).compare(oldEncoding, newEncoding, collector);
                   });
  }
  compareExtensions(oldNode, newNode, collector);
}

void EncodingDiff::compare(const openapi::Encoding* oldNode, const openapi::Encoding* newNode,
                           ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::EncodingContentType, oldNode, newNode,
      [](const openapi::Encoding& encoding) -> const auto& { return encoding.contentType(); });
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::EncodingHeaders);
    // Headers lead back to HeaderDiff, whose content may again hold a media type with encodings,
    // so the comparison is recursive from here.
    steps::resolvingMapStep<openapi::Header>(collector, oldNode, newNode, ConfigKey::EncodingHeaders,
                                             mapOf(oldNode, &openapi::Encoding::headers),
                                             mapOf(newNode, &openapi::Encoding::headers),
                                             [&](const openapi::Header* oldHeader, const openapi::Header* newHeader) {
                                               HeaderDiff(this).compare(oldHeader, newHeader, collector);
                                             });
  }
  // The model keeps form as the default and the writer leaves it out, so form
  // counts as no style.
  steps::property(collector, ConfigKey::EncodingStyle, oldNode, newNode, [](const openapi::Encoding& encoding) {
    // Two encodings where one writes form and the other writes nothing both give an empty optional
    // and do not differ. A change from another style to form is that style's name against none.
    return encoding.style() == openapi::EncodingStyle::Form
               ? std::optional<std::string>()
               : std::optional<std::string>(openapi::encodingStyleName(encoding.style()));
  });
  steps::flag(collector, ConfigKey::EncodingExplode, oldNode, newNode,
              [](const openapi::Encoding& encoding) { return encoding.explode(); });
  steps::flag(collector, ConfigKey::EncodingAllowReserved, oldNode, newNode,
              [](const openapi::Encoding& encoding) { return encoding.allowReserved(); });
  compareExtensions(oldNode, newNode, collector);
}

void RequestBodyDiff::compare(const openapi::RequestBody* oldNode, const openapi::RequestBody* newNode,
                              ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::RequestBodyDescription, oldNode, newNode,
      [](const openapi::RequestBody& body) -> const auto& { return body.description(); });
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::RequestBodyContent);
    // Media types are paired by their key in the content map, so the callback gets the two sides
    // of one key, with null for a side that lacks it.
    steps::mapStep(collector, oldNode, newNode, ConfigKey::RequestBodyContent,
                   mapOf(oldNode, &openapi::RequestBody::content), mapOf(newNode, &openapi::RequestBody::content),
                   [&](const openapi::MediaType* oldMediaType, const openapi::MediaType* newMediaType) {
                     MediaTypeDiff(this).compare(oldMediaType, newMediaType, collector);
                   });
  }
  steps::flag(collector, ConfigKey::RequestBodyRequired, oldNode, newNode,
              [](const openapi::RequestBody& body) { return body.required(); });
  compareExtensions(oldNode, newNode, collector);
}

// Takes the status codes as a map and opens no frame, so a caller must have the right one open.
// The callback also asks for the code itself, which the other maps here do not need.
void ResponsesDiff::compare(const openapi::Responses* oldNode, const openapi::Responses* newNode,
                            ChangeCollector& collector) const {
  steps::resolvingMapStep<openapi::Response>(
      collector, oldNode, newNode, ConfigKey::Responses, mapOf(oldNode, &openapi::Responses::responses),
      mapOf(newNode, &openapi::Responses::responses),
      [&](const std::string& code, const openapi::Response* oldResponse, const openapi::Response* newResponse) {
        // Clients count on a success response; the rule tells it by its
        // condition.
        collector.setHeadCondition(code.starts_with('2'));
        // The condition has to be set before this call, because ResponseDiff records the head it
        // applies to. It is set for each code, true for "200" or "2XX" and false for "404" or
        // "default", so no code relies on what an earlier one left.
        ResponseDiff(this).compare(oldResponse, newResponse, collector);
      });
  compareExtensions(oldNode, newNode, collector);
}

void ResponseDiff::compare(const openapi::Response* oldNode, const openapi::Response* newNode,
                           ChangeCollector& collector) const {
  auto guard = beginComparison(*this, oldNode, newNode, collector);
  if (!guard) return;
  collector.recordNode(oldNode, newNode);
  steps::property(
      collector, ConfigKey::ResponseDescription, oldNode, newNode,
      [](const openapi::Response& response) -> const auto& { return response.description(); });
  {
    // Headers, content and links each get a block, so that one frame is closed before the next
    // opens and the three stay side by side under the response.
    auto scope = collector.enter(oldNode, newNode, ConfigKey::ResponseHeaders);
    steps::resolvingMapStep<openapi::Header>(collector, oldNode, newNode, ConfigKey::ResponseHeaders,
                                             mapOf(oldNode, &openapi::Response::headers),
                                             mapOf(newNode, &openapi::Response::headers),
                                             [&](const openapi::Header* oldHeader, const openapi::Header* newHeader) {
                                               HeaderDiff(this).compare(oldHeader, newHeader, collector);
                                             });
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::ResponseContent);
    steps::mapStep(collector, oldNode, newNode, ConfigKey::ResponseContent, mapOf(oldNode, &openapi::Response::content),
                   mapOf(newNode, &openapi::Response::content),
                   [&](const openapi::MediaType* oldMediaType, const openapi::MediaType* newMediaType) {
                     MediaTypeDiff(this).compare(oldMediaType, newMediaType, collector);
                   });
  }
  {
    auto scope = collector.enter(oldNode, newNode, ConfigKey::ResponseLinks);
    steps::resolvingMapStep<openapi::Link>(
        collector, oldNode, newNode, ConfigKey::ResponseLinks, mapOf(oldNode, &openapi::Response::links),
        mapOf(newNode, &openapi::Response::links), [&](const openapi::Link* oldLink, const openapi::Link* newLink) {
          LinkDiff(this).compare(oldLink, newLink, collector);
        });
  }
  // Runs after the last block has closed, so extension changes belong to the response and not to
  // its links.
  compareExtensions(oldNode, newNode, collector);
}

}  // namespace oxbeam::openapi_diff
