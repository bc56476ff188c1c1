// Parses the input as a URI template and expands it with values of every kind.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "oxbeam/uri_template/uri_template.hpp"

namespace tpl = oxbeam::URI::Template;

namespace {

const tpl::Variables& variables() {
  // Built at the first call and then shared by every later input.
  static const tpl::Variables vars = [] {
    tpl::Variables v = {
        {"var", "value"}, {"hello", "Hello World!"}, {"pct", "%41%4"}, {"empty", ""}, {"utf", "\xCE\xB1\xCE\xB2"}};
    tpl::VarValue list(tpl::VarValue::List);
    // An empty member and one that already holds a percent triplet beside a bare slash.
    list.list() = {"red", "", "%2F/"};
    v.emplace("list", list);
    tpl::VarValue map(tpl::VarValue::Map);
    // A comma in a key and a semicolon in a value. Templates reach this map as "keys".
    map.map() = {{"a", "1"}, {"b", ""}, {"c,d", "e;f"}};
    v.emplace("keys", map);
    return v;
  }();
  return vars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Standard exceptions from parsing or expanding are a normal end of the input.
  try {
    tpl::expand(tpl::parse(text), variables());
  } catch (const std::exception&) {
  }
  return 0;
}
