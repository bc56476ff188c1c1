// A fix rewrites the document's file changing nothing but what the fix
// changed: on every example document and fixture of the OpenAPI corpus and on
// a large real document, each fixable rule's fix gives a saved file that
// equals the source as data except at the members where the model's rendering
// changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "corpus_documents.hpp"
#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/document.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi/writer.hpp"
#include "oxbeam/openapi_lint/registry.hpp"
#include "oxbeam/openapi_lint/result.hpp"
#include "oxbeam/openapi_lint/rule.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using oxbeam::jv::JV;
using oxbeam::jv::JVKind;

const fs::path kData(OXBEAM_TESTDATA_DIR);
// Declares the schema formats the real documents use beyond the built-in ones.
const fs::path kFormats = fs::path(OXBEAM_TEST_SOURCE_DIR) / ".." / "real_documents" / "lint-recommended.yaml";

// The pointers of the smallest places where two trees differ as data.
std::vector<std::string> differences(const JV& a, const JV& b) {
  std::vector<std::string> out;
  // An explicit stack takes the place of recursion, so a deeply nested document can't exhaust the
  // call stack. The newest pair is taken first, so the pointers don't come out in document order.
  std::vector<std::tuple<const JV*, const JV*, std::string>> work{{&a, &b, ""}};
  while (!work.empty()) {
    auto [x, y, pointer] = std::move(work.back());
    work.pop_back();
    if (x->equals(*y)) continue;
    if (x->kind() == JVKind::Object && y->kind() == JVKind::Object) {
      for (const auto& [key, value] : x->members()) {
        std::string child;
        oxbeam::jv::childPointer(child, pointer, key);
        if (const JV* other = y->findMember(key)) {
          work.emplace_back(value, other, child);
        } else {
          // A member that only one side has is reported itself, not its parent: {"a":1,"b":2}
          // against {"a":1,"c":2} gives "/b" and "/c".
          out.push_back(child);
        }
      }
      for (const auto& [key, value] : y->members()) {
        if (x->hasMember(key)) continue;
        std::string child;
        oxbeam::jv::childPointer(child, pointer, key);
        out.push_back(child);
      }
    } else if (x->kind() == JVKind::Array && y->kind() == JVKind::Array &&
               x->elements().size() == y->elements().size()) {
      // Only arrays of equal length are matched by index: [1,2] against [1,3] gives "/1". With
      // unequal lengths one insertion would shift all later elements, so the else branch reports
      // the array as a whole.
      for (size_t i = 0; i < x->elements().size(); ++i) {
        std::string child;
        oxbeam::jv::childPointer(child, pointer, i);
        work.emplace_back(x->elements()[i], y->elements()[i], child);
      }
    } else {
      out.push_back(pointer);
    }
  }
  return out;
}

// Tries the pointer and then its ancestors up to the root: "/a/b", "/a", "". A non-empty pointer
// must begin with a slash, or rfind finds none and resize throws.
bool atOrUnder(std::string pointer, const std::set<std::string>& places) {
  for (;;) {
    if (places.count(pointer) != 0) return true;
    if (pointer.empty()) return false;
    pointer.resize(pointer.rfind('/'));
  }
}

// Writing the model out and parsing it again gives a separate tree that later changes to the model
// can't touch, so the state before the fix can be kept and compared with the one after.
std::unique_ptr<oxbeam::jv::JVDocument> rendering(const oxbeam::openapi::Document& document) {
  return oxbeam::jv::parse(writeDocumentText(document, oxbeam::jv::DocumentFormat::Json),
                           oxbeam::jv::DocumentFormat::Json);
}

class FixRewrite : public testing::Test {
public:
  explicit FixRewrite(fs::path input) : input_(std::move(input)) {}

  void TestBody() override {
    const std::unique_ptr<oxbeam::jv::JVDocument> source = oxbeam::jv::load(input_);
    oxbeam::openapi::SchemaFormatRegistry formats;
    formats.loadCustomFormats(oxbeam::jv::load(kFormats)->findByPointer("/openapi/custom_formats"));
    size_t fixed = 0;
    for (const auto& entry : oxbeam::openapi_lint::ruleTable()) {
      if (!entry.fixable) continue;
      SCOPED_TRACE(std::string(entry.id));
      // A fresh copy for each rule keeps one rule's changes out of the next rule's comparison, and
      // the input file itself is never written.
      oxbeam::test::TempDir dir;
      const fs::path copy = dir.path() / input_.filename();
      fs::copy_file(input_, copy);
      std::unique_ptr<oxbeam::openapi::Document> document;
      try {
        document = oxbeam::openapi::readDocument(copy, &formats);
      } catch (const std::runtime_error&) {
        // A refused document is never fixed; the real one must be read.
        ASSERT_NE(input_.parent_path().filename(), "real");
        return;
      }
      // The first rendering and the rewrite both have to be made before the rule runs, because the
      // fix changes this same document in place.
      const auto before = rendering(*document);
      oxbeam::openapi::InPlaceRewrite rewrite(*document);
      auto rule = entry.create(oxbeam::openapi_lint::Severity::error);
      oxbeam::openapi_lint::LintResult result;
      result.setDocument(document.get());
      rule->fix(result);
      if (!result.documentChanged()) continue;
      ++fixed;
      const auto after = rendering(*document);
      rewrite.save(*document, copy);

      const std::vector<std::string> changed = differences(*before->root(), *after->root());
      const std::set<std::string> places(changed.begin(), changed.end());
      const auto saved = oxbeam::jv::load(copy);
      // First direction: whatever differs in the saved file must lie at or below a place where the
      // model's rendering changed.
      for (const std::string& pointer : differences(*source->root(), *saved->root())) {
        EXPECT_TRUE(atOrUnder(pointer, places)) << pointer << " changed, the fix did not change it";
      }
      // Second direction: each change of the model must have reached the file. Kinds ordered
      // before Array are compared by value, the others only for being present.
      for (const std::string& pointer : changed) {
        const JV* want = after->findByPointer(pointer);
        const JV* got = saved->findByPointer(pointer);
        if (want == nullptr) {
          EXPECT_EQ(got, nullptr) << pointer << " should be gone";
        } else if (got == nullptr) {
          ADD_FAILURE() << pointer << " is missing";
        } else if (want->kind() < JVKind::Array) {
          EXPECT_TRUE(want->equals(*got)) << pointer << " differs from the fixed model";
        }
      }
    }
    // Every document lacks an "x-id" at least.
    EXPECT_GT(fixed, 0u);
  }

private:
  fs::path input_;
};

void registerAll() {
  for (const auto& [path, name] : oxbeam::test::corpusAndRealDocuments(kData)) {
    // Registration has to happen after InitGoogleTest and before RUN_ALL_TESTS. The factory is
    // called long after this loop has ended, so it holds its own copy of the path; GoogleTest
    // deletes the test it returns.
    testing::RegisterTest("FixRewrite", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [path = path]() -> testing::Test* { return new FixRewrite(path); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  registerAll();
  return RUN_ALL_TESTS();
}
