/*
 * Checks the templates built into the generator both as stored data and by what they render. An
 * embedded entry carries a text and a prebuilt image of that text's parse: SameTemplate walks the
 * two trees side by side, and another test loads an image into environments whose callbacks don't
 * match. The rendering tests go through the environment of the fixture's Context, and those that
 * compare whole outputs pass the expected text through crlf, since the output has CRLF line ends.
 * The last test drives a part from configuration to generated file content.
 */
#include "templates.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ast.hpp"
#include "context.hpp"
#include "memory_file_system.hpp"
#include "oxbeam/openapi_generator/template_environment.hpp"
#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// Lets expected texts be written with plain \n: "a\nb" becomes "a\r\nb". The input must not hold
// CRLF already, because a \r is put before every \n and "\r\n" would become "\r\r\n".
std::string crlf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class DocTemplates : public testing::Test {
protected:
  // Declared before context_, which takes its address: members are constructed in this order and
  // destroyed in reverse, so the file system outlives the context.
  test::MemoryFileSystem files_;
  Context context_{&files_};
};

TEST_F(DocTemplates, EveryEntryRendersWithMinimalAndMaximalData) {
  const nlohmann::json minimal = {{"template", context_.templateData()}};
  // Every key a template may test for, each with a value that needs escaping.
  nlohmann::json maximal = minimal;
  // update replaces or adds top-level keys and leaves the others, so the "template" entry copied
  // from minimal stays.
  maximal.update(nlohmann::json{
      {"locales", {"en", "d'e"}},
      {"defaultLocale", "en"},
      {"prefixDefaultLocale", true},
      {"html",
       {{"lang", "en"},
        {"title", "A \"T\" <b>"},
        {"author", "{a}"},
        {"description", "d & e"},
        {"generator", "g"},
        {"keywords", "k"}}},
      {"imports", {{{"name", "Sidebar"}, {"path", "@components/Side'bar.astro"}}}},
      {"name", "site"},
      {"version", "1.0.0"},
      {"localeSelectorData", R"({"options":[]})"},
  });
  const auto templates = embeddedTemplates();
  // Pins the size of the table: adding or removing a template fails here until the number is
  // changed, which is the moment to decide whether the new one belongs in the list of exceptions
  // below.
  ASSERT_EQ(templates.size(), 28u);
  for (std::size_t i = 0; i < templates.size(); ++i) {
    SCOPED_TRACE(templates[i].name);
    // A one-line partial has no line end of its own.
    EXPECT_TRUE(templates[i].text.starts_with("---\r\n---") || templates[i].text.find("\r\n") != std::string::npos ||
                templates[i].text.find('\n') == std::string::npos);
    // Parsed before the exceptions are skipped, so a template whose rendering is left to other
    // tests must still parse here.
    const auto tmpl = context_.environment().parse(templates[i].text);
    // These need the data of their parts, whose golden tests render them.
    static constexpr std::string_view kRenderedByTheirParts[] = {
        "overview.jinja", "overview_page.jinja", "resource.jinja", "resource_index_page.jinja", "resource_page.jinja",
        "sidebar.jinja", "sidebar_resources.jinja",
        // The operation pages, the sidebar's operations and the search,
        // single and changelog pages.
        "operation_index_page.jinja", "operation_group_page.jinja", "ungrouped_operations_page.jinja",
        "operation_page.jinja", "sidebar_operations.jinja", "search_page.jinja", "single_page.jinja",
        "changelog_page.jinja", "operation.jinja", "partial_header.jinja"};
    if (std::find(std::begin(kRenderedByTheirParts), std::end(kRenderedByTheirParts), templates[i].name) !=
        std::end(kRenderedByTheirParts)) {
      continue;
    }
    // With the minimal data a template meets none of the optional keys and must cope with their
    // absence. These two lines check for exceptions, not for the output.
    EXPECT_NO_THROW(context_.environment().render(tmpl, minimal));
    EXPECT_NO_THROW(context_.environment().render(tmpl, maximal));
    // The template built in renders as its text does.
    const auto built = context_.environment().load(*templates[i].image);
    const nlohmann::json* cases[] = {&minimal, &maximal};
    for (const nlohmann::json* data : cases) {
      EXPECT_EQ(context_.environment().render(built, *data), context_.environment().render(tmpl, *data));
    }
  }
}

// The pieces of a template built in, compared with those of its text parsed
// now: the same tree, each piece at the same place of the text with the same
// values, the same literals, callbacks and blocks.
class SameTemplate {
public:
  // Keeps references, so both parses must outlive the comparison. In every method a comes from the
  // image and b from the parsed text; swapping them would look up literals and callbacks in the
  // wrong parse.
  SameTemplate(const template_engine::detail::Parsed& image, const template_engine::detail::Parsed& parsed)
      : image_(image), parsed_(parsed) {}

  // A failed ASSERT leaves just the method it is in, so the callers go on with the neighbouring
  // pieces. Here it also keeps the loop from indexing past the end of the shorter body.
  void body(template_engine::detail::Body a, template_engine::detail::Body b) {
    ASSERT_EQ(a.count, b.count);
    for (std::uint32_t i = 0; i < a.count; ++i) node(a.items[i], b.items[i]);
  }

  // Compares a node and, through body and expr, everything below it. The kinds must agree first,
  // as the kind decides whether the children are read as branches or as a body; the traced offset
  // tells where in the template text a difference lies.
  void node(const template_engine::detail::Node& a, const template_engine::detail::Node& b) {
    using Kind = template_engine::detail::Node::Kind;
    SCOPED_TRACE(b.offset);
    ASSERT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.text(), b.text());
    expr(a.expr, b.expr);
    if (a.kind == Kind::If) {
      ASSERT_EQ(a.branches().size(), b.branches().size());
      for (std::size_t i = 0; i < a.branches().size(); ++i) {
        expr(a.branches()[i].condition, b.branches()[i].condition);
        body(a.branches()[i].body, b.branches()[i].body);
      }
    } else {
      body(a.body(), b.body());
    }
  }

  void expr(const template_engine::detail::Expr* a, const template_engine::detail::Expr* b) {
    using Kind = template_engine::detail::Expr::Kind;
    // Passes when both are null or neither is, so the check of a on the next line covers b too.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a == nullptr) return;
    SCOPED_TRACE(b->offset);
    ASSERT_EQ(a->kind, b->kind);
    EXPECT_EQ(a->offset, b->offset);
    EXPECT_EQ(a->path(), b->path());
    if (a->kind == Kind::Compare) {
      EXPECT_EQ(a->op, b->op);
    }
    if (a->kind == Kind::Builtin) {
      EXPECT_EQ(a->builtin, b->builtin);
    }
    if (a->kind == Kind::Literal) {
      EXPECT_EQ(image_.literal(*a), parsed_.literal(*b));
      // The type is compared as well because JSON equality crosses number types: an integer 1
      // equals a floating-point 1.0.
      EXPECT_EQ(image_.literal(*a).type(), parsed_.literal(*b).type());
    }
    if (a->kind == Kind::Callback) {
      // Compares addresses: both sides must refer to the very same entry, which works because the
      // image and the parse are given one callback map.
      EXPECT_EQ(&image_.callback(*a), &parsed_.callback(*b));
    }
    ASSERT_EQ(a->operands().size(), b->operands().size());
    for (std::size_t i = 0; i < a->operands().size(); ++i) expr(a->operands()[i], b->operands()[i]);
  }

private:
  const template_engine::detail::Parsed& image_;
  const template_engine::detail::Parsed& parsed_;
};

TEST_F(DocTemplates, EveryTemplateBuiltInHoldsTheParseOfItsText) {
  namespace detail = template_engine::detail;
  // The site's callbacks by name, as the templates were parsed with them.
  detail::CallbackMap callbacks;
  for (const std::string_view name :
       {"escapeXml", "trimLines", "toJsonLiteral", "toJavaScriptLiteral", "toAstroText", "toAstroAttribute"}) {
    // The last two members stay empty, which is enough because this test compares trees and
    // renders nothing.
    callbacks.emplace(name, std::make_shared<const detail::CallbackEntry>(
                                detail::CallbackEntry{std::string(name), name == "escapeXml" ? 1 : -1, {}, {}}));
  }
  for (const EmbeddedTemplate& entry : embeddedTemplates()) {
    SCOPED_TRACE(entry.name);
    const auto image = detail::loadImage(*entry.image, callbacks);
    // Ends the test on null, since the lines below dereference the image.
    ASSERT_NE(image, nullptr);
    const auto parsed = detail::parseTemplate(entry.text, callbacks, true);
    // Compares pointers, not characters: the image must refer to the embedded text itself rather
    // than to a copy.
    EXPECT_EQ(image->source.data(), entry.text.data());
    SameTemplate(*image, *parsed).body(image->body, parsed->body);
    ASSERT_EQ(image->blocks.size(), parsed->blocks.size());
    for (std::size_t i = 0; i < parsed->blocks.size(); ++i) {
      EXPECT_EQ(image->blocks[i].first, parsed->blocks[i].first);
      // Blocks are matched by index, so their order counts too; the second member is compared by
      // its offset alone.
      EXPECT_EQ(image->blocks[i].second->offset, parsed->blocks[i].second->offset);
    }
    EXPECT_EQ(image->callbacks, parsed->callbacks);
  }
}

TEST_F(DocTemplates, TemplateBuiltInIsParsedFromItsTextWhereTheCallbacksDiffer) {
  const auto& image = templateImage(TemplateId::Overview);
  // Without the site's callbacks the text is parsed, and names the first it
  // lacks, rather than calling what the image was built with.
  const template_engine::Environment plain;
  try {
    plain.load(image);
    FAIL() << "loaded without its callbacks";
  } catch (const template_engine::TemplateError& error) {
    EXPECT_THAT(error.detail(), testing::HasSubstr("unknown function"));
  }
  // A callback of the same name taking another number of arguments is
  // checked as a parse checks it.
  template_engine::Environment other = makeTemplateEnvironment({}, {});
  for (const char* name : {"trimLines", "toJsonLiteral", "toJavaScriptLiteral", "toAstroText", "toAstroAttribute"}) {
    // The body does nothing because load is expected to throw before any rendering could call it.
    other.addStringCallback(name, 2, [](template_engine::CallbackArgs, std::string&) {});
  }
  EXPECT_THROW(other.load(image), template_engine::TemplateError);
}

TEST_F(DocTemplates, TableIsOrderedByNameWithOneSharedText) {
  const auto templates = embeddedTemplates();
  // Strictly less, so a name that occurs twice fails as well as one out of order.
  for (std::size_t i = 1; i < templates.size(); ++i) EXPECT_LT(templates[i - 1].name, templates[i].name);
  EXPECT_EQ(templateText(TemplateId::UngroupedOperationsPage), templateText(TemplateId::OperationGroupPage));
  for (TemplateId blank : {TemplateId::Blank, TemplateId::OperationBlank, TemplateId::ResourceBlank}) {
    // Two frontmatter fences and no line end after the second.
    EXPECT_EQ(templateText(blank), "---\r\n---");
  }
}

// Each attribute has its own line, and an absent one leaves its four spaces behind: with lang and
// title given, four such lines follow; without html there are six. The newline in the description
// comes out as a backslash and an n, so crlf, which changes real line ends, leaves it alone.
TEST_F(DocTemplates, PartialsWriteAttributesAndImports) {
  struct Case {
    const char* name;
    bool imports;  // else the attributes
    nlohmann::json data;
    std::string expected;
  };
  const Case cases[] = {
      {"lang and title only",
       false,
       {{"html", {{"lang", "de"}, {"title", "<API>"}}}},
       crlf("<Layout\n    lang=\"de\"\n    title=\"&lt;API&gt;\"\n    \n    \n    \n    \n>")},
      {"no html object", false, nlohmann::json::object(), crlf("<Layout\n    \n    \n    \n    \n    \n    \n>")},
      {"every member",
       false,
       {{"html",
         {{"lang", "en"},
          {"title", "t"},
          {"author", "{a}"},
          {"description", "\"d\"\n"},
          {"generator", "g"},
          {"keywords", "k"}}}},
       crlf("<Layout\n    lang=\"en\"\n    title=\"t\"\n    author=\"&lcub;a&rcub;\"\n"
            "    description=\"&quot;d&quot;\\n\"\n    generator=\"g\"\n    keywords=\"k\"\n>")},
      {"imports",
       true,
       {{"imports", {{{"name", "A"}, {"path", "@components/A.astro"}}, {{"name", "B"}, {"path", "it's"}}}}},
       crlf("---\nimport A from '@components/A.astro';\nimport B from 'it\\'s';\n---")},
      {"no imports", true, nlohmann::json::object(), crlf("---\n---")},
  };
  const auto attributes =
      context_.parseTemplate(std::string_view("<Layout\r\n{% include \"partial_html_attributes.jinja\" %}>"));
  // The closing fence follows the include directly, so the partial must end each import with its
  // own line end and write nothing at all without imports; a stray line end would show in the "no
  // imports" case.
  const auto imports = context_.parseTemplate(std::string_view("---\r\n{% include \"partial_imports.jinja\" %}---"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(context_.environment().render(c.imports ? imports : attributes, c.data), c.expected);
  }
}

// The type_error of the JSON library must leave render as it is, neither wrapped in a
// TemplateError nor avoided by turning 3 into "3".
TEST_F(DocTemplates, NumberGivenToJsonLiteralEndsTheRendering) {
  const auto tmpl = context_.parseTemplate(std::string_view("name: {{ toJsonLiteral(version) }}"));
  try {
    context_.environment().render(tmpl, {{"version", 3}});
    ADD_FAILURE() << "rendered";
  } catch (const nlohmann::json::type_error& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("type must be string, but is number"));
  }
}

// A single locale is enough for the i18n block; without locales both the block and the import of
// defineConfig are gone.
TEST_F(DocTemplates, AstroConfigWithAndWithoutLocales) {
  struct Case {
    const char* name;
    std::vector<std::string> locales;
    bool prefix;
    std::string expected;
  };
  const std::string import = "import baseConfig from '@tarnwell/oxbeam-doc-html-template/astro.config.mjs';\n\n";
  const Case cases[] = {
      {"without locales", {}, false, crlf(import + "export default baseConfig;\n")},
      {"en and de, not prefixed",
       {"en", "de"},
       false,
       crlf("import { defineConfig } from 'astro/config';\n" + import +
            "export default defineConfig({\n  ...baseConfig,\n  i18n: {\n    locales: ['en', 'de'],\n"
            "    defaultLocale: 'en',\n    routing: {\n      prefixDefaultLocale: false,\n    },\n  },\n});\n")},
      {"one locale, prefixed",
       {"fr"},
       true,
       crlf("import { defineConfig } from 'astro/config';\n" + import +
            "export default defineConfig({\n  ...baseConfig,\n  i18n: {\n    locales: ['fr'],\n"
            "    defaultLocale: 'fr',\n    routing: {\n      prefixDefaultLocale: true,\n    },\n  },\n});\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MemoryFileSystem files;
    // A fresh context for each case, because the configuration and the generated file belong to it
    // and would otherwise carry over from the case before.
    Context context(&files);
    context.configuration().locales = c.locales;
    // Guarded because front() on an empty vector is undefined. The first locale serves as the
    // default, hence 'en' for the pair and 'fr' for the single one.
    if (!c.locales.empty()) context.configuration().defaultLocale = c.locales.front();
    context.configuration().prefixDefaultLocale = c.prefix;
    AstroConfig part(context, context.project().astroConfigFile());
    // The configuration is complete by now, and the data is collected before the code is generated
    // from it. The result is then read from the project's source file, with nothing written to the
    // file system by this test.
    part.collectData();
    part.generateCode();
    EXPECT_EQ(context.project().astroConfigFile()->content(), c.expected);
  }
}

}  // namespace
}  // namespace oxbeam::openapi_generator::doc_html
