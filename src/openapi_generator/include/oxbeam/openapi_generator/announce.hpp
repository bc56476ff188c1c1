/*
 * Gives a family of generation targets their plugin classes without writing each out. One base
 * class holds the line to print and implements the run, and a macro stamps out a thin final
 * subclass per target that supplies only its text. Since each subclass is named Plugin, its
 * namespace alone tells the targets apart.
 */
#pragma once

#include "oxbeam/openapi_generator/plugin.hpp"

namespace oxbeam::openapi_generator {

/// A target that accepts its command line but generates nothing: it prints
/// the line naming it to the driver's output, then runs the empty stages.
class AnnouncingPlugin : public Plugin {
public:
  AnnouncingPlugin(GenerationDriver& driver, const char* line) : Plugin(driver), line_(line) {}
  // The first virtual member without a body here, so under the Itanium ABI the vtable is emitted
  // only in the source file that defines it.
  ~AnnouncingPlugin() override;
  std::vector<Issue> run(const openapi::OpenAPI* document) override;

private:
  // Not owned or copied: the text must outlive the plugin, which the string literals passed below
  // do.
  const char* line_;
};

// With client_cpp as space this yields client_cpp::Plugin, which hides the outer Plugin inside
// that namespace. Uses take no semicolon, as the expansion ends with the namespace's brace.
#define OXBEAM_ANNOUNCING_PLUGIN(space, line)                                     \
  namespace space {                                                               \
  class Plugin final : public AnnouncingPlugin {                                  \
  public:                                                                         \
    explicit Plugin(GenerationDriver& driver) : AnnouncingPlugin(driver, line) {} \
  };                                                                              \
  }

// The lines are the program's own texts, the misspelt one included.
OXBEAM_ANNOUNCING_PLUGIN(client_cpp, "Running ClientCPPPlugin")
OXBEAM_ANNOUNCING_PLUGIN(client_elixir, "Running ClientElixirPlugin")
OXBEAM_ANNOUNCING_PLUGIN(client_kotlin, "Running ClientKotlinPlugin")
OXBEAM_ANNOUNCING_PLUGIN(client_python, "Running ClientPythonPluin")
OXBEAM_ANNOUNCING_PLUGIN(client_rust, "Running ClientRustPlugin")
OXBEAM_ANNOUNCING_PLUGIN(client_swift, "Running ClientSwiftPlugin")
OXBEAM_ANNOUNCING_PLUGIN(doc_markdown, "Running DocMarkdownPlugin")
OXBEAM_ANNOUNCING_PLUGIN(mock_miragejs, "Running MockMirageJS plugin")
OXBEAM_ANNOUNCING_PLUGIN(mock_msw, "Running MockMSW plugin")
OXBEAM_ANNOUNCING_PLUGIN(server_cpp, "Running ServerCPPPlugin")
OXBEAM_ANNOUNCING_PLUGIN(server_csharp, "Running ServerCSharpPlugin")
OXBEAM_ANNOUNCING_PLUGIN(server_elixir, "Running ServerElixirPlugin")
OXBEAM_ANNOUNCING_PLUGIN(server_fastapi, "Running ServerFastAPIPlugin")
OXBEAM_ANNOUNCING_PLUGIN(server_fastify, "Running ServerFastifyPlugin")
OXBEAM_ANNOUNCING_PLUGIN(server_go, "Running ServerGoPlugin")
OXBEAM_ANNOUNCING_PLUGIN(server_php, "Running ServerPHPPlugin")
OXBEAM_ANNOUNCING_PLUGIN(server_rails, "Running ServerRailsPlugin")
OXBEAM_ANNOUNCING_PLUGIN(server_rust, "Running ServerRustPlugin")

#undef OXBEAM_ANNOUNCING_PLUGIN

}  // namespace oxbeam::openapi_generator
