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

/// One page of the schemas, of Context::resourcePages.
class ResourceIndexPage : public TemplatePart<TemplateId::ResourceIndexPage> {
public:
  ResourceIndexPage(Context& context, code_morph::astro::SourceFile* file, const Locale& locale, std::size_t index)
      : TemplatePart(context, file, locale), index_(index) {}
  void collectData() override;

private:
  std::size_t index_;
};

}  // namespace oxbeam::openapi_generator::doc_html
