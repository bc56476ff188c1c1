#pragma once

#include <string>

#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// A part about one schema of the components, by its key.
template <TemplateId Id>
class ResourcePart : public TemplatePart<Id> {
public:
  ResourcePart(Context& context, const openapi::Schema* schema, std::string key, code_morph::astro::SourceFile* file,
               const Locale& locale)
      : TemplatePart<Id>(context, file, locale), schema(schema), key(std::move(key)) {}

protected:
  const openapi::Schema* schema;
  std::string key;
};

/// The component documenting one schema.
class Resource : public ResourcePart<TemplateId::Resource> {
public:
  using ResourcePart::ResourcePart;
  void collectData() override;

private:
  /// The operations and schemas that refer to this one.
  void addUsages();
};

/// The page of one schema.
class ResourcePage : public ResourcePart<TemplateId::ResourcePage> {
public:
  using ResourcePart::ResourcePart;
  void collectData() override;
};

/// The page of every schema.
class ResourceIndexPage : public TemplatePart<TemplateId::ResourceIndexPage> {
public:
  using TemplatePart::TemplatePart;
  void collectData() override;
};

}  // namespace oxbeam::openapi_generator::doc_html
