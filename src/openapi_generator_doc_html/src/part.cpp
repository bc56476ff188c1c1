#include "part.hpp"

#include "oxbeam/foundation/unreachable.hpp"

namespace oxbeam::openapi_generator::doc_html {

Part::Part(Context& context, code_morph::astro::SourceFile* file, const Locale& locale)
    : context(&context), file(file), locale_(locale) {}

void Part::generateCode() {
  // The template data is lent to each part in turn rather than copied: a
  // site has thousands of parts and every one renders with the same data.
  nlohmann::json& shared = templateData_ != nullptr ? *templateData_ : context->sharedTemplateData();
  data_["template"] = std::move(shared);
  struct GiveBack {
    nlohmann::json& data;
    nlohmann::json& shared;
    ~GiveBack() {
      shared = std::move(data["template"]);
      data.erase("template");
    }
  } giveBack{data_, shared};
  context->render(tmpl, data_, *file);
}

void AstroConfig::collectData() {
  const Configuration& configuration = context->configuration();
  if (configuration.basePath != "/") data_["base"] = configuration.basePath;
  if (configuration.locales.empty()) return;
  if (!configuration.defaultLocale) foundation::unreachable("locales without a default locale");
  data_["locales"] = configuration.locales;
  data_["defaultLocale"] = *configuration.defaultLocale;
  data_["prefixDefaultLocale"] = configuration.prefixDefaultLocale;
}

}  // namespace oxbeam::openapi_generator::doc_html
