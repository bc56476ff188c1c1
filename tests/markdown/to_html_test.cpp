/*
 * Checks the Markdown renderer against tables that pair an input with its exact HTML, so even a
 * moved line break fails. Separate tests cover ordinary markup, hostile text and single lines of
 * words, and the scheme check for links is also tested directly. The test of plain lines goes
 * beyond its table: it renders many generated texts with and without a final line break and
 * compares the two results. The rendering tables share one case type, and the tests pass no state
 * to each other.
 */
#include "oxbeam/markdown/to_html.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oxbeam::markdown {
namespace {

struct Case {
  const char* name;
  // A std::string rather than a C string, so that a case can hold a NUL in the middle; the last
  // case of the first table passes its length of 3 for that reason.
  std::string markdown;
  std::string html;
};

TEST(ToHtml, RendersBlocksSpansAndReferences) {
  // Text and URLs are escaped by different rules. In text, braces become references; in a
  // destination, a blank becomes %20 and bytes beyond ASCII are percent-encoded. A reference in a
  // destination isn't decoded: its ampersand is escaped again, so &amp; comes out as &amp;amp;.
  // Numeric references to zero, surrogates or values beyond Unicode each give one U+FFFD, hence
  // four of them in that case.
  const Case cases[] = {
      {"empty", "", ""},
      {"paragraph", "Hello *world*", "<p>Hello <em>world</em></p>\n"},
      {"heading", "# Title", "<h1>Title</h1>\n"},
      {"tight list", "- A\n- B", "<ul>\n<li>\nA</li>\n<li>\nB</li>\n</ul>\n"},
      {"ordered list drops its start", "3. a\n4. b", "<ol>\n<li>\na</li>\n<li>\nb</li>\n</ol>\n"},
      {"quote, break and strong", "> **a**\n\n---", "<blockquote>\n<p><strong>a</strong></p>\n</blockquote>\n<hr>\n"},
      {"code block and span", "    x < {y}\n\n`a&b`",
       "<pre tabindex=\"0\"><code>\nx &lt; &lcub;y&rcub;\n</code></pre>\n<p><code>a&amp;b</code></p>\n"},
      {"braces", "a {b}", "<p>a &lcub;b&rcub;</p>\n"},
      {"hard and soft breaks", "a  \nb\nc", "<p>a<br>\nb\nc</p>\n"},
      {"table without alignment", "| h |\n|:-:|\n| d |",
       "<table>\n<thead>\n<tr>\n<th>\nh</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>\nd</td>\n</tr>\n</tbody>\n</"
       "table>\n"},
      {"ampersand in href", "[x](http://h/?a=1&b=2)", "<p><a href=\"http://h/?a=1&amp;b=2\">x</a></p>\n"},
      {"reference in href stays raw", "[x](/a?b&amp;c)", "<p><a href=\"/a?b&amp;amp;c\">x</a></p>\n"},
      {"percent-encoded destination", "[x](<a b/\xC3\xA9>)", "<p><a href=\"a%20b/%C3%A9\">x</a></p>\n"},
      {"link title", "[x](/p \"a \\\"{t}\\\"\")",
       "<p><a href=\"/p\" title=\"a &quot;&lcub;t&rcub;&quot;\">x</a></p>\n"},
      {"image with its alt text", "![the logo](a.png)", "<p><img src=\"a.png\" alt=\"the logo\"></p>\n"},
      {"image without alt text, with a title", "![](a.png \"T\")", "<p><img src=\"a.png\" alt=\"\" title=\"T\"></p>\n"},
      {"alt text is plain text, its quotes escaped", "![*an* \"{x}\" `c`<br>](a.png)",
       "<p><img src=\"a.png\" alt=\"an &quot;&lcub;x&rcub;&quot; c&lt;br&gt;\"></p>\n"},
      {"linked image", "[![logo](a.png)](http://h) after",
       "<p><a href=\"http://h\"><img src=\"a.png\" alt=\"logo\"></a> after</p>\n"},
      {"link in the alt text", "![see [here](http://h)](a.png)", "<p><img src=\"a.png\" alt=\"see here\"></p>\n"},
      {"named and numeric references", "&copy; &#65; &#x41;", "<p>\xC2\xA9 A A</p>\n"},
      {"two code points", "&NotEqualTilde;", "<p>\xE2\x89\x82\xCC\xB8</p>\n"},
      {"unknown name kept", "&foo;", "<p>&foo;</p>\n"},
      {"zero, beyond Unicode and surrogate", "&#0;&#x110000;&#xD800;&#XDFFF;",
       "<p>\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</p>\n"},
      {"NUL character", std::string("a\0b", 3), "<p>a&#x0000;b</p>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toHtml(c.markdown), c.html);
  }
}

// Descriptions come from documents that the site's builder did not write:
// nothing in them may become markup, an Astro expression or a script URL.
TEST(ToHtml, KeepsHostileTextInert) {
  // Two outcomes are pinned. Raw HTML stays visible as escaped text, and a link or image with a
  // refused scheme loses its element but keeps its text, including the markup inside it. A
  // reference that decodes to a markup character is escaped again on output, so &#123; ends up as
  // &lcub; and not as a bare brace.
  const Case cases[] = {
      {"inline HTML", "a <span onclick=\"x\">{process.version}</span>",
       "<p>a &lt;span onclick=&quot;x&quot;&gt;&lcub;process.version&rcub;&lt;/span&gt;</p>\n"},
      {"HTML block", "<script>\nalert(1)\n</script>", "<p>&lt;script&gt;\nalert(1)\n&lt;/script&gt;</p>\n"},
      {"image handler", "<img src=x onerror=alert(1)>", "<p>&lt;img src=x onerror=alert(1)&gt;</p>\n"},
      {"comment", "<!-- {x} -->", "<p>&lt;!-- &lcub;x&rcub; --&gt;</p>\n"},
      {"script link", "[x](javascript:alert(1))", "<p>x</p>\n"},
      {"script autolink", "<javascript:alert(2)>", "<p>javascript:alert(2)</p>\n"},
      {"script image in mixed case", "![i](JaVaScRiPt:x)", "<p>i</p>\n"},
      {"data link", "[d](data:text/html,x)", "<p>d</p>\n"},
      {"link in an unsafe link's text", "[**b** ![i](data:x)](vbscript:y)", "<p><strong>b</strong> i</p>\n"},
      {"allowed schemes", "[a](HTTPS://h) [b](mailto:m@h) <http://h>",
       "<p><a href=\"HTTPS://h\">a</a> <a href=\"mailto:m@h\">b</a> <a href=\"http://h\">http://h</a></p>\n"},
      {"colon after a path", "[p](./a:b) [q](#x:y)", "<p><a href=\"./a:b\">p</a> <a href=\"#x:y\">q</a></p>\n"},
      {"references to markup characters", "&lt;script&gt; &#123;x&#x7D; &lcub; &quot;&amp;",
       "<p>&lt;script&gt; &lcub;x&rcub; &lcub; &quot;&amp;</p>\n"},
      {"quote and brace in URL", "[x](<a\"b{c}>)", "<p><a href=\"a%22b%7Bc%7D\">x</a></p>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toHtml(c.markdown), c.html);
  }
}

// A line of words is rendered without the parser; the parser, handed the
// same line with a line break after it, must agree on every such line, and
// lines that look plain but are not (a list, a heading, an indent, blanks at
// the end) still go through it.
TEST(ToHtml, RendersOneLineOfWordsAsTheParserDoes) {
  // Blanks at the end of the line disappear while two blanks inside it stay, so the two must not
  // be treated alike.
  const Case cases[] = {
      {"words", "The name of the user.", "<p>The name of the user.</p>\n"},
      {"quotes, braces and symbols", "Use \"{id}\" (see /a?b=1%2B2, x@y: 3-4+5).",
       "<p>Use &quot;&lcub;id&rcub;&quot; (see /a?b=1%2B2, x@y: 3-4+5).</p>\n"},
      {"ends with a blank", "Trailing  ", "<p>Trailing</p>\n"},
      {"starts with a digit: a list", "1. One", "<ol>\n<li>\nOne</li>\n</ol>\n"},
      {"starts with a dash: a list", "- One", "<ul>\n<li>\nOne</li>\n</ul>\n"},
      {"indented: code", "    code", "<pre tabindex=\"0\"><code>\ncode\n</code></pre>\n"},
      {"two blanks inside", "a  b", "<p>a  b</p>\n"},
      {"emphasis", "a *b*", "<p>a <em>b</em></p>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toHtml(c.markdown), c.html);
  }
  // Every line of up to three characters of a small alphabet of the bytes
  // that may make a plain line, and of some that may not.
  const std::string alphabet = "aZ0 .-=+(){}\"':/%@;,?#*_`";
  // Grown by length: each round extends the lines of the previous one by every character. With 25
  // characters that makes 1 + 25 + 625 + 15625 = 16276 lines, the empty one included.
  std::vector<std::string> lines = {""};
  for (std::size_t length = 1; length <= 3; ++length) {
    // New lines are gathered apart because appending to lines while looping over it would
    // invalidate the loop's iterators.
    std::vector<std::string> longer;
    for (const std::string& line : lines) {
      // Takes only the lines of the previous round; extending shorter ones again would produce
      // duplicates.
      if (line.size() + 1 != length) continue;
      for (const char c : alphabet) longer.push_back(line + c);
    }
    lines.insert(lines.end(), longer.begin(), longer.end());
  }
  for (const std::string& line : lines) {
    // The first form puts the characters at the end of the line, where trailing blanks matter, the
    // second in the middle. Both begin with a letter, so the characters never stand where a list
    // or heading would start.
    for (const std::string& text : {"W" + line, "Wx " + line + " y"}) {
      // ASSERT stops at the first mismatch, as one wrong rule could otherwise report thousands of
      // them.
      ASSERT_EQ(toHtml(text), toHtml(text + "\n")) << text;
    }
  }
}

// A colon ends a scheme only if no slash, question mark or hash comes before it, so "/a/b:c"
// counts as having none. Schemes compare without regard to case and as a whole: "hTTpS" passes,
// "httpsx" doesn't. Control characters before or inside a scheme must not hide it, and a long name
// is refused only when a colon makes it a scheme.
TEST(IsSafeLinkUrl, AcceptsOnlyWebAndMailSchemesOrNone) {
  const struct {
    const char* url;
    bool safe;
  } cases[] = {
      {"", true},
      {"page.html", true},
      {"/a/b:c", true},
      {"?q=a:b", true},
      {"#frag", true},
      {"a-rather-long-relative-name", true},
      {"http://h", true},
      {"hTTpS://h", true},
      {"MAILTO:x@y", true},
      {"javascript:alert(1)", false},
      {" \x01javascript:x", false},
      {"java\tscr\nipt:x", false},
      {"data:text/html,x", false},
      {"ftp://h", false},
      {"httpsx:y", false},
      {"a-rather-long-scheme:x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(isSafeLinkUrl(c.url), c.safe);
  }
}

}  // namespace
}  // namespace oxbeam::markdown
