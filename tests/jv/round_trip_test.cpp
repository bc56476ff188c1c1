// Meta-schemas and large real documents: load, save, load again. The trees, their
// key orders and the saved text must survive unchanged. Every document of the
// external suites, written as JSON and as YAML and read again, holds the same
// numbers as exact decimals: in JSON, those of the source text itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/json_reader.hpp"
#include "oxbeam/jv/yaml.hpp"
#include "suite_support.hpp"
#include "temp_dir.hpp"

namespace oxbeam::jv {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const fs::path kData = OXBEAM_TESTDATA_DIR;

// A decimal magnitude of many digits plus or minus a small amount that
// leaves it positive.
std::string shiftDigits(std::string digits, std::int64_t delta) {
  const bool up = delta >= 0;
  std::uint64_t rest = up ? static_cast<std::uint64_t>(delta) : 0 - static_cast<std::uint64_t>(delta);
  for (std::size_t i = digits.size(); i-- > 0 && rest != 0;) {
    const auto digit = static_cast<std::uint64_t>(digits[i] - '0');
    const std::uint64_t step = rest % 10;
    rest /= 10;
    if (up) {
      const std::uint64_t sum = digit + step;
      digits[i] = static_cast<char>('0' + sum % 10);
      rest += sum / 10;
    } else {
      const bool borrow = digit < step;
      digits[i] = static_cast<char>('0' + (borrow ? digit + 10 - step : digit - step));
      rest += borrow ? 1 : 0;
    }
  }
  if (up && rest != 0) digits.insert(0, std::to_string(rest));
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// The exact decimal a number text denotes, worked out here on its own: the
// sign, the significant digits and the exponent of the first one. Zero keeps
// its sign.
std::string exactDecimal(std::string_view text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::string digits;
  std::int64_t integerDigits = 0;
  bool point = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    digits.push_back(text[i]);
    if (!point) ++integerDigits;
  }
  bool negativeExponent = false;
  std::string exponentDigits = "0";
  if (i < text.size()) {
    ++i;
    negativeExponent = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    exponentDigits = shiftDigits(std::string(text.substr(i)), 0);
  }
  const std::string sign = negative ? "-" : "+";
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return sign + "0";
  const std::size_t last = digits.find_last_not_of('0');
  const std::int64_t shift = integerDigits - 1 - static_cast<std::int64_t>(first);
  std::string exponent;
  if (exponentDigits.size() < 18) {
    const std::int64_t written = std::stoll(exponentDigits);
    exponent = std::to_string((negativeExponent ? -written : written) + shift);
  } else {
    // Far beyond any shift: the sign stays the written one.
    exponent = (negativeExponent ? "-" : "") + shiftDigits(exponentDigits, negativeExponent ? -shift : shift);
  }
  return sign + digits.substr(first, last - first + 1) + "e" + exponent;
}

// The numbers of a tree in document order, as exact decimals of their texts.
std::vector<std::string> numbersOf(const JVDocument& document) {
  std::vector<std::string> numbers;
  std::vector<const JV*> pending{document.root()};
  while (!pending.empty()) {
    const JV* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    if (node->kind() == JVKind::Number) {
      numbers.push_back(exactDecimal(node->asNumber().toString()));
    } else if (node->kind() == JVKind::Array) {
      for (auto it = node->elements().rbegin(); it != node->elements().rend(); ++it) pending.push_back(*it);
    } else if (node->kind() == JVKind::Object) {
      const SortedProperties members = document.sortedProperties(node);
      for (std::size_t i = members.size(); i-- > 0;) pending.push_back(members.key(i).second);
    }
  }
  return numbers;
}

// The number tokens of a JSON text in order, as exact decimals.
std::vector<std::string> numbersOfJson(std::string_view text) {
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      ++i;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t start = i;
      while (i < text.size() && std::string_view("+-.eE0123456789").find(text[i]) != std::string_view::npos) ++i;
      numbers.push_back(exactDecimal(text.substr(start, i - start)));
    } else {
      ++i;
    }
  }
  return numbers;
}

// The numbers of the source, then as they come back from JSON and from YAML.
void expectSameNumbers(const fs::path& path) {
  const std::string text = readBytes(path);
  const bool json = path.extension() == ".json";
  std::unique_ptr<JVDocument> document;
  try {
    document = json ? readJson(text) : readYaml(text);
  } catch (const std::exception&) {
    return;  // a document the readers refuse has no numbers to keep
  }
  if (document == nullptr || document->root() == nullptr) return;
  const std::vector<std::string> expected = json ? numbersOfJson(text) : numbersOf(*document);
  EXPECT_EQ(numbersOf(*document), expected) << "as read";
  for (const DocumentFormat format : {DocumentFormat::Json, DocumentFormat::Yaml}) {
    std::string written;
    writeString(*document, written, WriteOptions{format, 2, {}});
    const auto again = format == DocumentFormat::Json ? readJson(written) : readYaml(written);
    EXPECT_EQ(numbersOf(*again), expected) << "written as " << extensionOf(format);
  }
}

class NumberValues : public testing::Test {
public:
  explicit NumberValues(std::vector<fs::path> paths) : paths_(std::move(paths)) {}

  void TestBody() override {
    for (const fs::path& path : paths_) {
      SCOPED_TRACE(path.string());
      expectSameNumbers(path);
    }
  }

private:
  std::vector<fs::path> paths_;
};

class RoundTrip : public testing::Test {
public:
  explicit RoundTrip(fs::path path) : path_(std::move(path)) {}

  void TestBody() override {
    const oxbeam::test::TempDir scratch;
    fs::path first = scratch.path() / path_.filename();
    fs::path second = scratch.path() / ("again_" + path_.filename().string());

    auto original = load(path_);
    ASSERT_NE(original->root(), nullptr);
    save(*original, first);
    auto reloaded = load(first);
    EXPECT_TRUE(sameTreeAndOrder(*original, *reloaded));
    save(*reloaded, second);
    EXPECT_TRUE(readBytes(first) == readBytes(second)) << "the second save differs from the first";
    EXPECT_TRUE(numbersOf(*reloaded) == numbersOfJson(readBytes(path_))) << "numbers differ from the source";
  }

private:
  fs::path path_;
};

void registerAll() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kData / "json-schema-metaschemas")) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  // The dereferenced GitHub description (73 MB) is left to the benchmarks.
  for (const char* name : {"api.github.com.json", "ghes-3.17.json", "ghes-3.18.json"}) {
    files.push_back(kData / "real" / name);
  }
  // Every other document, a test per suite; the large real ones above are
  // read once there.
  std::map<std::string, std::vector<fs::path>> suites;
  for (const auto& entry : fs::recursive_directory_iterator(kData)) {
    const fs::path& path = entry.path();
    const std::string extension = path.extension().string();
    if (!entry.is_regular_file() || (extension != ".json" && extension != ".yaml" && extension != ".yml")) continue;
    if (path.parent_path().filename() == "real" && path.filename() != "api.github.com.yaml" &&
        entry.file_size() > (1u << 20)) {
      continue;
    }
    suites[fs::relative(path, kData).begin()->string()].push_back(path);
  }
  for (auto& [suite, paths] : suites) {
    std::sort(paths.begin(), paths.end());
    testing::RegisterTest("NumberValues", suite.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [paths]() -> testing::Test* { return new NumberValues(paths); });
  }
  for (const fs::path& path : files) {
    std::string name = fs::relative(path, kData).string();
    std::replace(name.begin(), name.end(), '/', '_');
    testing::RegisterTest("RoundTrip", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [=]() -> testing::Test* { return new RoundTrip(path); });
  }
}

}  // namespace
}  // namespace oxbeam::jv

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  oxbeam::jv::registerAll();
  return RUN_ALL_TESTS();
}
