// Reads an OpenAPI document into the model once and optionally writes it
// back: the whole process is what a command pays.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "oxbeam/jv/deser.hpp"
#include "oxbeam/jv/document.hpp"
#include "oxbeam/jv/jv.hpp"
#include "oxbeam/jv/pointer.hpp"
#include "oxbeam/openapi/reader.hpp"
#include "oxbeam/openapi/schema_format.hpp"
#include "oxbeam/openapi/writer.hpp"

namespace {

// Hands back the exit status as well as printing, so that main can leave with a single return: 2
// marks a wrong command line, while 1 is kept for a read or write that threw.
int usage() {
  std::fprintf(stderr,
               "usage: openapi_read_once FILE [--config CONFIG] [--format NAME]... [--no-locations] [--write OUTPUT]\n"
               "  --config  the custom formats of a configuration file\n"
               "  --format  one more string format, for a document that names more than its configuration\n"
               "  --no-locations  the source values without their JSON pointers, as lint reads\n"
               "Without --config or --format the built-in formats are used and problems are not raised.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string config;
  std::vector<std::string> extraFormats;
  std::string output;
  oxbeam::openapi::ReadOptions options;
  // Starts at 2 because argv[1] is the document to read.
  for (int i = 2; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--no-locations") {
      options.locations = false;
      continue;
    }
    // What remains takes a value, so the check for a following argument comes before the name is
    // looked at: a trailing --config ends here, and so does an unknown last option.
    if (i + 1 >= argc) return usage();
    if (option == "--config") {
      config = argv[++i];
    } else if (option == "--format") {
      // Repeated --format options add up, whereas a second --config or --write replaces the value
      // of the first.
      extraFormats.emplace_back(argv[++i]);
    } else if (option == "--write") {
      output = argv[++i];
    } else {
      return usage();
    }
  }
  try {
    using namespace oxbeam;
    // Declared ahead of the document, so the registry whose address the reader receives is
    // destroyed after it.
    openapi::SchemaFormatRegistry formats;
    if (!config.empty()) {
      const auto configuration = jv::load(config);
      jv::JVPointer customFormats;
      customFormats.parse("/openapi/custom_formats");
      formats.loadCustomFormats(configuration->root()->resolve(customFormats));
    }
    for (const std::string& name : extraFormats) formats.addFormat(name, openapi::SchemaType::String);
    // Either source of formats selects the reader that takes the registry; with neither, the
    // registry stays unused and the built-in formats apply.
    const bool configured = !config.empty() || !extraFormats.empty();
    std::unique_ptr<openapi::Document> document;
    if (configured) {
      document = openapi::readDocument(argv[1], &formats, options);
    } else {
      // The file-name form takes no options: load the tree here so that
      // --no-locations holds without a configuration too.
      jv::LoadOptions load;
      load.locations = options.locations;
      load.recycleText = true;
      document = openapi::readDocumentWithBuiltinFormats(jv::load(argv[1], load).document);
    }
    // Inside the try block, so a write that throws also prints its message and gives status 1.
    if (!output.empty()) openapi::writeDocument(*document, output);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
