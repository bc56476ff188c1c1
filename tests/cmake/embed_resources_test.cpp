// Files built into a program by oxbeam_embed_resources come out byte for byte:
// carriage returns, a missing final line end, quotes, backslashes, raw-string
// delimiters and CMake's own syntax included.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "embedded_resources.hpp"
#include "temp_dir.hpp"

namespace {

TEST(EmbedResources, EveryByteOfEachFile) {
  const std::filesystem::path resources = std::filesystem::path(OXBEAM_TEST_SOURCE_DIR) / "resources";
  for (const char* name : {"crlf.txt", "empty.txt", "nested/special.txt"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::is_regular_file(resources / name));
    EXPECT_EQ(oxbeam::test::embeddedResource(name), oxbeam::test::readFile(resources / name));
  }
  EXPECT_EQ(oxbeam::test::embeddedResource("crlf.txt"), "line one\r\nline two\r\n\r\nlast line without end");
}

TEST(EmbedResources, UnknownNameThrows) {
  try {
    oxbeam::test::embeddedResource("missing.txt");
    FAIL() << "no exception";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "No embedded resource: missing.txt");
  }
}

}  // namespace
