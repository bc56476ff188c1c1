/*
 * Turns the doc_html section of the configuration file into the settings of the documentation
 * site. The defaults are set on construction; read() then overwrites them member by member, so a
 * setting the section leaves out mostly keeps its former value. Text is checked for control
 * characters before anything is stored, and words, links and paths are checked as they are read,
 * with a ConfigError that carries the offending value. The key lists serve twice: the reader takes
 * its key names from them, and configurationSections() hands the same lists out as the description
 * of the section. The sidebar, the locales and the request code examples are replaced as a whole,
 * not merged with what was there.
 */
#include "configuration.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "oxbeam/foundation/validators.hpp"
#include "oxbeam/jv/config_keys.hpp"
#include "oxbeam/markdown/to_html.hpp"
#include "oxbeam/openapi_generator/document_copy.hpp"
#include "oxbeam/openapi_generator/plugin.hpp"
#include "oxbeam/openapi_generator_doc_html/plugin.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// The members of each object of the section that the reader reads.
constexpr std::array<std::string_view, 18> kSectionKeys = {"html_title_prefix",
                                                           "html_meta",
                                                           "pages",
                                                           "operations",
                                                           "resources",
                                                           "search",
                                                           "changelog",
                                                           "base_path",
                                                           "openapi_schema",
                                                           "template",
                                                           "sidebar",
                                                           "i18n",
                                                           "request_code_examples",
                                                           "use_request_body_examples",
                                                           "generate_response_schema",
                                                           "use_response_examples",
                                                           "fail_on_generator_error",
                                                           "samples"};
// The count is part of the type of each of these lists, so a new key needs the count raised with
// it. Too small a count does not compile; too large a one compiles and leaves empty names at the
// end of the list.
constexpr std::array<std::string_view, 4> kMetaKeys = {"author", "description", "generator", "keywords"};
constexpr std::array<std::string_view, 2> kTemplateKeys = {"package", "version"};
constexpr std::array<std::string_view, 2> kSidebarKeys = {"items", "operation_item_layout"};
// A custom sidebar item is a link or, with "type": "group", a group of links.
constexpr std::array<std::string_view, 4> kSidebarItemKeys = {"type", "text", "href", "items"};
// The links inside a group have no "type" or "items" of their own, so groups nest one level deep
// only.
constexpr std::array<std::string_view, 2> kLinkKeys = {"text", "href"};
constexpr std::array<std::string_view, 3> kI18nKeys = {"locales", "default_locale", "prefix_default_locale"};

// The components the site imports from the template package, by name, in
// the order of their names: the map of them is then filled at its end.
constexpr std::pair<std::string_view, std::string_view> kComponents[] = {
    {"Body", "src/components/operation/Body.astro"},
    {"CodeBlock", "src/components/code/CodeBlock.astro"},
    {"Contact", "src/components/overview/Contact.astro"},
    {"CustomItem", "src/components/sidebar/CustomItem.astro"},
    {"CustomItemGroup", "src/components/sidebar/CustomItemGroup.astro"},
    {"ExternalLink", "src/components/ExternalLink.astro"},
    {"Group", "src/components/Group.astro"},
    {"Header", "src/components/Header.astro"},
    {"Layout", "src/layouts/Layout.astro"},
    {"License", "src/components/overview/License.astro"},
    {"NestedProperties", "src/components/parts/NestedProperties.astro"},
    {"Operation", "src/components/Operation.astro"},
    {"OperationItem", "src/components/sidebar/OperationItem.astro"},
    {"OperationItemGroup", "src/components/sidebar/OperationItemGroup.astro"},
    {"OperationUsageEntry", "src/components/operation/UsageEntry.astro"},
    {"OperationUsageList", "src/components/operation/UsageList.astro"},
    {"OperationsWrapper", "src/components/sidebar/OperationsWrapper.astro"},
    {"Overview", "src/components/Overview.astro"},
    {"OverviewItem", "src/components/sidebar/OverviewItem.astro"},
    {"Parameter", "src/components/operation/Parameter.astro"},
    {"Property", "src/components/schema/Property.astro"},
    {"RequestBody", "src/components/operation/RequestBody.astro"},
    {"RequestExample", "src/components/operation/RequestExample.astro"},
    {"RequestExamples", "src/components/operation/RequestExamples.astro"},
    {"Resource", "src/components/Resource.astro"},
    {"ResourceItem", "src/components/sidebar/ResourceItem.astro"},
    {"ResourceUsageEntry", "src/components/schema/UsageEntry.astro"},
    {"ResourceUsageList", "src/components/schema/UsageList.astro"},
    {"ResourcesWrapper", "src/components/sidebar/ResourcesWrapper.astro"},
    {"Response", "src/components/operation/Response.astro"},
    {"ResponseExamples", "src/components/operation/ResponseExamples.astro"},
    {"Responses", "src/components/operation/Responses.astro"},
    {"SearchEntry", "src/components/search/SearchEntry.astro"},
    {"SearchForm", "src/components/search/SearchForm.astro"},
    {"SearchResults", "src/components/search/SearchResults.astro"},
    {"SecurityRequirement", "src/components/operation/SecurityRequirement.astro"},
    {"SecurityRequirements", "src/components/operation/SecurityRequirements.astro"},
    {"SecurityScheme", "src/components/overview/SecurityScheme.astro"},
    {"Server", "src/components/overview/Server.astro"},
    {"Sidebar", "src/components/Sidebar.astro"},
    {"Tag", "src/components/overview/Tag.astro"},
    {"astroConfig", "astro.config.mjs"},
};
// The order is that of the bytes, as std::map compares its strings, with capitals before small
// letters: "OperationUsageList" comes before "OperationsWrapper" because 'U' is less than 's', and
// "astroConfig" comes after "Tag". Equal neighbours would pass this check, and the map would then
// keep only the first of them.
static_assert(std::ranges::is_sorted(kComponents, {}, [](const auto& component) { return component.first; }),
              "in the order of the map of them");

// Serves as the list of words a sidebar may name, as the default sidebar in its order, and as the
// list of items a sidebar must hold. A new enumerator has to be added here as well as to the
// switch in predefinedSidebarItemWord().
constexpr PredefinedSidebarItem kPredefinedItems[] = {
    PredefinedSidebarItem::Overview, PredefinedSidebarItem::Operations, PredefinedSidebarItem::Resources};

// Compares with the words predefinedSidebarItemWord() gives, so that reading and error messages
// share one spelling. The match is exact: "Overview" with a capital finds nothing, and
// readSidebarItem() makes an error of that.
std::optional<PredefinedSidebarItem> predefinedItemOf(const std::string& word) {
  for (PredefinedSidebarItem item : kPredefinedItems) {
    if (word == predefinedSidebarItemWord(item)) return item;
  }
  return std::nullopt;
}

/// The string of an optional member: absent clears the target.
void readOptionalString(const jv::JV& object, const char* key, std::optional<std::string>& target) {
  const jv::JV* value = object.findString(key);
  target = value != nullptr ? std::optional<std::string>(value->asString()) : std::nullopt;
}

// Unlike readOptionalString(), an absent member leaves the target as it is, so the default in the
// class stands.
void readBoolean(const jv::JV& object, const char* key, bool& target) {
  if (const jv::JV* value = object.findBoolean(key)) target = value->asBoolean();
}

// Reads a link at the top of the sidebar as well as one inside a group. Both members are required.
CustomSidebarItem readLink(const jv::JV& object) {
  const char* hrefKey = jv::listedKey(kLinkKeys, "href");
  CustomSidebarItem link{std::string(object.requireStringValue(jv::listedKey(kLinkKeys, "text"))),
                         std::string(object.requireStringValue(hrefKey))};
  // The link is written into every page: one that runs something when
  // followed (javascript:, data:) must not get there.
  if (!markdown::isSafeLinkUrl(link.href)) {
    // The member is looked up again because the error takes the value itself, not the link object
    // around it.
    throw ConfigError("'href' must be an http:, https: or mailto: address or a relative link",
                      object.findMember(hrefKey));
  }
  return link;
}

/// The first C0 or C1 control character or DEL of the UTF-8 text, if any.
std::optional<unsigned> controlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A byte-by-byte scan is enough here: in UTF-8 the bytes of a longer sequence are all 0x80 or
    // above, so a byte below 0x20 or equal to 0x7F is a character by itself.
    if (c < 0x20 || c == 0x7F) return c;
    // U+0080 to U+009F are encoded as 0xC2 followed by a byte equal to the code point, so that
    // second byte can be returned as it is: C2 85 gives 0x85. C2 A0, the no-break space, lies past
    // the range and passes.
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return next;
    }
  }
  return std::nullopt;
}

/// The path with a slash at its end: a path from the root of segments of
/// unreserved characters and percent escapes; none for anything else (an
/// empty, "." or ".." segment included: "//host" would leave the site).
std::optional<std::string> basePathOf(std::string_view text) {
  if (text.empty() || text.front() != '/') return std::nullopt;
  std::string path(text);
  // With a slash at the end, the search for the end of a segment below finds one for each segment,
  // the last included.
  if (path.back() != '/') path += '/';
  // Starts after the leading slash. For "/" the loop does not run and the path comes back
  // unchanged; "/docs" becomes "/docs/", whose one segment runs from 1 to 5, and the next start,
  // 6, is the size and ends the loop.
  std::size_t start = 1;
  while (start < path.size()) {
    const std::size_t end = path.find('/', start);
    const std::string_view segment = std::string_view(path).substr(start, end - start);
    // An empty segment comes from two slashes in a row, at the end too: "/docs//" is refused,
    // while "/docs/" is not.
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    for (std::size_t i = 0; i < segment.size(); ++i) {
      const char c = segment[i];
      const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                              c == '.' || c == '_' || c == '~';
      // The bound is that of the segment, so an escape cannot reach across a slash.
      const auto hex = [&](std::size_t at) {
        return at < segment.size() && std::isxdigit(static_cast<unsigned char>(segment[at]));
      };
      // Steps over the two digits of a whole escape, so "a%20b" passes. In a cut one such as "a%2"
      // the '%' falls to the next branch and, not being unreserved, refuses the path.
      if (c == '%' && hex(i + 1) && hex(i + 2)) {
        i += 2;
      } else if (!unreserved) {
        return std::nullopt;
      }
    }
    start = end + 1;
  }
  return path;
}

/// Refuses a control character in any key or string of the section: they
/// reach the pages' markup, their titles and meta data, and package.json.
void checkNoControlCharacters(const jv::JV& section) {
  // A value still to be checked, with the member name to report for it. Elements of an array carry
  // the name of the array, having none themselves.
  struct Pending {
    const jv::JV* value;
    std::string_view key;
  };
  // The values wait in a list of their own instead of in recursive calls, so deep nesting does not
  // use up the call stack. The last one added is taken first, so where several values are bad, the
  // one reported need not be the first in the section.
  std::vector<Pending> pending{{&section, "doc_html"}};
  // Throws, so the walk ends at the first character found. The code point is written with at least
  // four hexadecimal digits: a tab is U+0009.
  const auto refuse = [](unsigned character, std::string_view key, const jv::JV* value) {
    throw ConfigError(fmt::format("A control character (U+{:04X}) is not allowed in '{}'", character, key), value);
  };
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    switch (next.value->kind()) {
      case jv::JVKind::String:
        if (const auto character = controlCharacter(next.value->asString())) refuse(*character, next.key, next.value);
        break;
      case jv::JVKind::Array:
        for (const jv::JV* element : next.value->elements()) pending.push_back({element, next.key});
        break;
      case jv::JVKind::Object:
        for (const auto& [key, member] : next.value->members()) {
          // A key has no value of its own to point at, so the error carries the object that holds
          // it.
          if (const auto character = controlCharacter(key)) refuse(*character, key, next.value);
          pending.push_back({member, key});
        }
        break;
      // The other kinds hold neither text nor further values.
      default: break;
    }
  }
}

// A string has to be one of the predefined words; an object is a link or a group. The item is only
// built here: whether it may be added is decided in addSidebarItem().
SidebarItem readSidebarItem(const jv::JV& element) {
  switch (element.kind()) {
    case jv::JVKind::String: {
      if (auto item = predefinedItemOf(std::string(element.asString()))) return *item;
      throw ConfigError("Unrecognized predefined sidebar item", &element);
    }
    case jv::JVKind::Object: {
      const jv::JV* type = element.findMember(jv::listedKey(kSidebarItemKeys, "type"));
      // Without the "type" "group" the object is read as a link and so has to have an "href"; a
      // group needs only its "text".
      if (type == nullptr || type->kind() != jv::JVKind::String || type->asString() != "group") {
        return readLink(element);
      }
      CustomSidebarGroup group{std::string(element.requireStringValue(jv::listedKey(kSidebarItemKeys, "text"))), {}};
      // A group without "items" is kept as a heading with no links.
      if (const jv::JV* items = element.findArray(jv::listedKey(kSidebarItemKeys, "items"))) {
        for (const jv::JV* link : items->elements()) {
          if (link->kind() != jv::JVKind::Object) throw ConfigError("Custom navigation item must be an object", link);
          group.items.push_back(readLink(*link));
        }
      }
      return group;
    }
    default: throw ConfigError("Invalid sidebar item", &element);
  }
}

}  // namespace

// The paths are relative to the section, and "[]" stands for the elements of an array. Members of
// "samples" are taken from GeneratorConfig, which also reads that object, so they need no list
// here.
std::vector<jv::ConfigSection> configurationSections() {
  return {{"", jv::keyList(kSectionKeys)},
          {"html_meta", jv::keyList(kMetaKeys)},
          {"template", jv::keyList(kTemplateKeys)},
          {"sidebar", jv::keyList(kSidebarKeys)},
          {"sidebar.items[]", jv::keyList(kSidebarItemKeys)},
          {"sidebar.items[].items[]", jv::keyList(kLinkKeys)},
          {"i18n", jv::keyList(kI18nKeys)},
          {"samples", jv::keyList(jv_generator::GeneratorConfig::keys)}};
}

// The switch has no default, so that a compiler can warn of an enumerator without a word. The
// throw after it is reached only by a value outside the enumeration.
const char* predefinedSidebarItemWord(PredefinedSidebarItem item) {
  switch (item) {
    case PredefinedSidebarItem::Overview: return "overview";
    case PredefinedSidebarItem::Operations: return "operations";
    case PredefinedSidebarItem::Resources: return "resources";
  }
  throw std::logic_error("unknown sidebar item");
}

// Fills the two members whose defaults come from the tables above. As the components are sorted,
// the end of the map is the right hint each time and no search is needed.
Configuration::Configuration() {
  for (const auto& [name, path] : kComponents) components.emplace_hint(components.end(), name, path);
  for (PredefinedSidebarItem item : kPredefinedItems) sidebarItems.emplace_back(item);
}

// Only predefined items have to be unique; the same link or group may be added twice. The check
// comes before the insertion, so a refused item leaves the list as it was.
void Configuration::addSidebarItem(SidebarItem item) {
  if (const auto* predefined = std::get_if<PredefinedSidebarItem>(&item)) {
    if (std::find(sidebarItems.begin(), sidebarItems.end(), item) != sidebarItems.end()) {
      throw std::runtime_error(std::string("Duplicate predefined sidebar item: ") +
                               predefinedSidebarItemWord(*predefined));
    }
  }
  sidebarItems.push_back(std::move(item));
}

// The position of the items does not matter, and links may stand between them. A list of
// "overview" and "resources" alone fails with "operations".
void Configuration::checkPredefinedSidebarItems() const {
  for (PredefinedSidebarItem item : kPredefinedItems) {
    if (std::find(sidebarItems.begin(), sidebarItems.end(), SidebarItem(item)) == sidebarItems.end()) {
      throw std::runtime_error(std::string("Missing predefined sidebar item: ") + predefinedSidebarItemWord(item));
    }
  }
}

bool Configuration::hasLocale(const std::string& locale) const {
  return std::find(locales.begin(), locales.end(), locale) != locales.end();
}

// Any value other than Curl is answered with the flag of the vanilla JavaScript example, so a
// third enumerator would need a branch of its own.
bool Configuration::hasRequestCodeExample(RequestCodeExample example) const {
  return example == RequestCodeExample::Curl ? curl_ : vanillaJs_;
}

void Configuration::setAllRequestCodeExamples(bool on) {
  curl_ = on;
  vanillaJs_ = on;
}

// Settings are stored as they are read, so an exception leaves those before it changed: a
// configuration whose read() threw is a mix of old and new values.
void Configuration::read(const jv::JV& section) {
  // Comes first, so that no text with a control character is stored by the reading below.
  checkNoControlCharacters(section);
  readOptionalString(section, jv::listedKey(kSectionKeys, "html_title_prefix"), htmlTitlePrefix);
  // Without "html_meta" the four texts stay as they are. With it, each one it does not name is
  // cleared, so an object with only "author" removes an earlier "description".
  if (const jv::JV* meta = section.findObject(jv::listedKey(kSectionKeys, "html_meta"))) {
    readOptionalString(*meta, jv::listedKey(kMetaKeys, "author"), author);
    readOptionalString(*meta, jv::listedKey(kMetaKeys, "description"), description);
    readOptionalString(*meta, jv::listedKey(kMetaKeys, "generator"), generator);
    readOptionalString(*meta, jv::listedKey(kMetaKeys, "keywords"), keywords);
  }
  readBoolean(section, jv::listedKey(kSectionKeys, "pages"), pages);
  // An absent word keeps the present granularity; an unknown one is an error instead of falling
  // back to the default.
  if (const jv::JV* value = section.findString(jv::listedKey(kSectionKeys, "operations"))) {
    const std::string_view word = value->asString();
    if (word == "merge") {
      operationGranularity = OperationGranularity::Merge;
    } else if (word == "group") {
      operationGranularity = OperationGranularity::Group;
    } else if (word == "separate") {
      operationGranularity = OperationGranularity::Separate;
    } else {
      throw ConfigError("Unrecognized operation granularity", value);
    }
  }
  if (const jv::JV* value = section.findString(jv::listedKey(kSectionKeys, "resources"))) {
    const std::string_view word = value->asString();
    if (word == "merge") {
      resourceGranularity = ResourceGranularity::Merge;
    } else if (word == "separate") {
      resourceGranularity = ResourceGranularity::Separate;
    } else {
      throw ConfigError("Unrecognized resource granularity", value);
    }
  }
  readBoolean(section, jv::listedKey(kSectionKeys, "search"), search);
  readBoolean(section, jv::listedKey(kSectionKeys, "changelog"), changelog);
  if (const jv::JV* value = section.findString(jv::listedKey(kSectionKeys, "base_path"))) {
    // What is stored is the returned path, not the text of the file, so basePath has its closing
    // slash whichever way it was written.
    const std::optional<std::string> path = basePathOf(value->asString());
    if (!path) {
      throw ConfigError(
          "base_path must be a path from the root such as /docs/, of letters, digits, '-', '.', '_', '~' "
          "and percent escapes",
          value);
    }
    basePath = *path;
  }
  // Looked up without asking for a kind, since the setting may be a boolean or a string.
  openapi_generator::readDocumentCopySetting(section.findMember(jv::listedKey(kSectionKeys, "openapi_schema")),
                                             openapiSchema);
  if (const jv::JV* templateSection = section.findObject(jv::listedKey(kSectionKeys, "template"))) {
    if (const jv::JV* package = templateSection->findString(jv::listedKey(kTemplateKeys, "package")))
      templatePackageName = package->asString();
    if (const jv::JV* version = templateSection->findString(jv::listedKey(kTemplateKeys, "version")))
      templatePackageSpec = version->asString();
    // A named package sets both the name and the directory, which keeps the two equal. "version"
    // alone changes only the spec and leaves templatePackageConfigured false.
    if (const jv::JV* package = templateSection->findString(jv::listedKey(kTemplateKeys, "package"))) {
      templatePackageDir = package->asString();
      templatePackageConfigured = true;
    }
  }
  if (const jv::JV* sidebar = section.findObject(jv::listedKey(kSectionKeys, "sidebar"))) readSidebar(*sidebar);
  if (const jv::JV* i18n = section.findObject(jv::listedKey(kSectionKeys, "i18n"))) readI18n(*i18n);
  if (const jv::JV* value = section.findMember(jv::listedKey(kSectionKeys, "request_code_examples")))
    readRequestCodeExamples(*value);
  readBoolean(section, jv::listedKey(kSectionKeys, "use_request_body_examples"), useRequestBodyExamples);
  readBoolean(section, jv::listedKey(kSectionKeys, "generate_response_schema"), generateResponseSchema);
  readBoolean(section, jv::listedKey(kSectionKeys, "use_response_examples"), useResponseExamples);
  readBoolean(section, jv::listedKey(kSectionKeys, "fail_on_generator_error"), failOnGeneratorError);
  if (const jv::JV* bounds = section.findObject(jv::listedKey(kSectionKeys, "samples"))) samples.read(*bounds);
}

// Called only where the section has a "sidebar" object; otherwise the default items stay.
void Configuration::readSidebar(const jv::JV& sidebar) {
  if (const jv::JV* items = sidebar.findArray(jv::listedKey(kSidebarKeys, "items"))) {
    // The default list already holds the three predefined items, so without this a file that names
    // "overview" would fail as a duplicate.
    clearSidebarItems();
    for (const jv::JV* element : items->elements()) addSidebarItem(readSidebarItem(*element));
  }
  // Has to wait until the whole list is read, since items are added one at a time. An empty
  // "items" array fails here, with "overview" as the missing item.
  checkPredefinedSidebarItems();
  if (const jv::JV* value = sidebar.findString(jv::listedKey(kSidebarKeys, "operation_item_layout"))) {
    constexpr std::pair<const char*, OperationItemLayout> kLayouts[] = {
        {"method_url_summary", OperationItemLayout::MethodUrlSummary},
        {"url_method_summary", OperationItemLayout::UrlMethodSummary},
        {"method_url", OperationItemLayout::MethodUrl},
        {"url_method", OperationItemLayout::UrlMethod},
        {"summary", OperationItemLayout::Summary},
    };
    const auto found = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                    [&](const auto& layout) { return value->asString() == layout.first; });
    // Must come before the layout is taken from the result, which points past the table when no
    // word matched.
    if (found == std::end(kLayouts)) throw ConfigError("Invalid operation item layout", value);
    operationItemLayout = found->second;
  }
}

void Configuration::readI18n(const jv::JV& i18n) {
  // Both start from nothing, so an "i18n" object without "locales" ends up with no locale and no
  // default.
  locales.clear();
  defaultLocale.reset();
  if (const jv::JV* list = i18n.findArray(jv::listedKey(kI18nKeys, "locales"))) {
    // A list that is present has to name a locale; to have none, the member is left out.
    if (list->elements().empty()) throw ConfigError("Locales array cannot be empty", list);
    for (const jv::JV* element : list->elements()) {
      if (element->kind() != jv::JVKind::String) throw ConfigError("Locale must be a string", element);
      const std::string locale(element->asString());
      if (!foundation::isLanguageCode(locale)) throw ConfigError("Not a valid ISO 639-1 language code", element);
      // A repeated locale is dropped without an error, and the first one keeps its place: "en",
      // "de", "en" gives "en", "de".
      if (!hasLocale(locale)) locales.push_back(locale);
    }
  }
  if (const jv::JV* value = i18n.findString(jv::listedKey(kI18nKeys, "default_locale"))) {
    // Relies on the locales having been read above. Without a "locales" array the list is empty,
    // so any "default_locale" is refused.
    if (!hasLocale(std::string(value->asString()))) {
      throw ConfigError("Value of the default_locale is not in the locales array", value);
    }
    defaultLocale = value->asString();
  } else if (!locales.empty()) {
    // The first locale listed is the default when none is named, so the order in the file matters.
    defaultLocale = locales.front();
  }
  if (const jv::JV* value = i18n.findBoolean(jv::listedKey(kI18nKeys, "prefix_default_locale"))) {
    // A list of locales has set a default by now, named or taken from its front, so this is
    // reached without one only where "locales" is absent.
    if (!defaultLocale) {
      throw ConfigError("When prefix_defule_locale is used, default_locale must also be set", &i18n);
    }
    prefixDefaultLocale = value->asBoolean();
  }
}

// A boolean switches both examples together; an array names the ones wanted.
void Configuration::readRequestCodeExamples(const jv::JV& value) {
  if (value.kind() == jv::JVKind::Boolean) {
    setAllRequestCodeExamples(value.asBoolean());
    return;
  }
  if (value.kind() != jv::JVKind::Array) {
    throw ConfigError("request_code_examples must be an array or a boolean", &value);
  }
  // Both are on by default, so they are switched off before the words are read: "curl" alone then
  // leaves the other off, and an empty array leaves none.
  setAllRequestCodeExamples(false);
  for (const jv::JV* element : value.elements()) {
    if (element->kind() != jv::JVKind::String) throw ConfigError("Request code example must be a string", element);
    const std::string_view word = element->asString();
    if (word == "curl") {
      curl_ = true;
    } else if (word == "vanilla_js") {
      vanillaJs_ = true;
    } else {
      throw ConfigError("Invalid request body example variant", element);
    }
  }
}

}  // namespace oxbeam::openapi_generator::doc_html
