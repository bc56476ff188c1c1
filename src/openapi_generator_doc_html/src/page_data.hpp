#pragma once

#include <functional>
#include <optional>
#include <string>

#include "context.hpp"

namespace oxbeam::openapi_generator::doc_html {

/// The address of a page in another locale, for the locale selector.
using PageUrlOf = std::function<std::string(const std::string&)>;

/// The data every page starts with: "html" with the title (the document's
/// title, then the page's own when given), "header", "localeSelectorData" when
/// the site has several locales, and "imports" holding the sidebar.
void startPageData(nlohmann::json& data, const Context& context, const std::optional<std::string>& title,
                   const PageUrlOf& urlOf, const Locale& locale);

/// Appends the import of the operation's component to the page's "imports"
/// and returns the name the page writes it by.
std::string importOperation(nlohmann::json& data, const Context& context, const openapi::OperationEntry& entry,
                            const Locale& locale);

/// "operationGroups" (name, anchor and component names per group, in name
/// order) and "operations" (those in no group), each operation imported once.
void listOperationsByGroup(nlohmann::json& data, const Context& context, const Locale& locale);

/// The same for the operations of one of Context::operationPages: a group
/// whose operations go on over pages is on each of them with its own there.
/// Also "sidebarGroups", the slugs of the groups on the page.
void listOperationsOfPage(nlohmann::json& data, const Context& context, std::size_t page, const Locale& locale);

}  // namespace oxbeam::openapi_generator::doc_html
