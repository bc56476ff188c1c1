#include <initializer_list>

#include <CLI/CLI.hpp>

#include "options.hpp"
#include "oxbeam/cli/command.hpp"
#include "oxbeam/foundation/tracing.hpp"

namespace oxbeam::cli {

namespace {

enum class TargetOption { File, Config, I18n, Output, PackageName, PackageVersion };

std::shared_ptr<CLI::App> makeParser(const char* name, const char* description) {
  auto app = std::make_shared<CLI::App>(description, name);
  app->set_version_flag("-v,--version", "1.0");
  return app;
}

std::shared_ptr<CLI::App> makeGroup(const char* name, const char* description) {
  auto app = makeParser(name, description);
  app->require_subcommand(1);
  return app;
}

void addTargetOptions(CLI::App& app, std::initializer_list<TargetOption> options) {
  for (TargetOption option : options) {
    switch (option) {
      case TargetOption::File:
        app.add_option("file", "Path to the OpenAPI file.")->required()->type_name("INPUT");
        break;
      case TargetOption::Config:
        app.add_option("-c,--config", "Path to the configuration file.")->expected(0, 1)->type_name("CONFIG");
        break;
      case TargetOption::I18n:
        // Unbound so that a repeated option does not swallow the positional.
        app.add_option("--i18n", "Localization file as 'locale=filename'")
            ->expected(0, 1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->type_name("LOCALE=FILE");
        break;
      case TargetOption::Output:
        app.add_option("-o,--output", "Path to the output directory.")->type_name("OUTPUT");
        break;
      case TargetOption::PackageName:
        app.add_option("--package-name", "Name of the generated package.")->expected(0, 1)->type_name("PACKAGE_NAME");
        break;
      case TargetOption::PackageVersion:
        app.add_option("--package-version", "Version of the generated package.")
            ->expected(0, 1)
            ->type_name("PACKAGE_VERSION");
        break;
    }
  }
}

}  // namespace

GenerateCommand::GenerateCommand()
    : Command("generate"),
      data_(makeParser("data", "Generate data from an OpenAPI file.")),
      doc_(makeGroup("doc", "Generate documentation from an OpenAPI file.")),
      html_(makeParser("html", "Generate HTML documentation from an OpenAPI file.")),
      markdown_(makeParser("markdown", "Generate Markdown documentation from an OpenAPI file.")),
      client_(makeGroup("client", "Generate a client from an OpenAPI file.")),
      clientCpp_(makeParser("cpp", "Generate a C++ client using the fetch API.")),
      clientFetch_(makeParser("fetch", "Generate a TypeScript client using the fetch API.")),
      clientPython_(makeParser("python", "Generate a Python client.")),
      clientSwift_(makeParser("swift", "Generate a Swift client.")),
      clientKotlin_(makeParser("kotlin", "Generate a Kotlin client.")),
      clientElixir_(makeParser("elixir", "Generate an Elixir client.")),
      clientRust_(makeParser("rust", "Generate a Rust client.")),
      mock_(makeGroup("mock", "Generate a mock server from an OpenAPI file.")),
      mockMiragejs_(makeParser("miragejs", "Generate a mock server based on Mirage.js.")),
      mockMsw_(makeParser("msw", "Generate a mock server based on MSW.")),
      server_(makeGroup("server", "Generate a server from an OpenAPI file.")),
      serverCpp_(makeParser("cpp", "Generate a C++ server.")),
      serverNestjs_(makeParser("nestjs", "Generate a NestJS server.")),
      serverExpress_(makeParser("express", "Generate an Express server.")),
      serverFastapi_(makeParser("fastapi", "Generate a FastAPI server.")),
      serverFastify_(makeParser("fastify", "Generate a Fastify server.")),
      serverCsharp_(makeParser("csharp", "Generate a C# server.")),
      serverSpring_(makeParser("spring", "Generate a Java Spring server.")),
      serverElixir_(makeParser("elixir", "Generate an Elixir server.")),
      serverRust_(makeParser("rust", "Generate a Rust server.")),
      serverRails_(makeParser("rails", "Generate a Rails server.")),
      serverGo_(makeParser("go", "Generate a Go server.")),
      serverPhp_(makeParser("php", "Generate a PHP server.")) {}

GenerateCommand::~GenerateCommand() = default;

void GenerateCommand::configure(CLI::App& parent) {
  using enum TargetOption;
  CLI::App& app = parser();
  app.description("Generate code and documentation from an OpenAPI file.");
  app.require_subcommand(1);

  data_->add_option("file", "Path to the OpenAPI spec.")->required()->type_name("INPUT");
  data_->add_option("-c,--config", "Path to the configuration file.")->expected(0, 1)->type_name("CONFIG");
  data_->add_option("-p,--pointer", "JSON Pointer to the schema.")->type_name("POINTER");
  data_->add_option("-o,--output", "Path to the output file.")->type_name("OUTPUT");
  data_->add_option("-m,--mime-type", "MIME type of the output.")->expected(0, 1)->type_name("MIME_TYPE");
  data_->add_option("-n,--number", "Number of items to generate.")->expected(0, 1)->type_name("NUMBER");
  app.add_subcommand(data_);

  addTargetOptions(*html_, {File, Config, I18n, Output, PackageName, PackageVersion});
  doc_->add_subcommand(html_);
  addTargetOptions(*markdown_, {File, Output});
  doc_->add_subcommand(markdown_);

  for (const auto& target : {clientCpp_, clientFetch_, clientPython_, clientSwift_, clientKotlin_, clientElixir_,
                             clientRust_}) {
    if (target == clientFetch_) addTargetOptions(*target, {File, Config, Output});
    else addTargetOptions(*target, {File, Output});
    client_->add_subcommand(target);
  }

  for (const auto& target : {mockMiragejs_, mockMsw_}) {
    addTargetOptions(*target, {File, Output});
    mock_->add_subcommand(target);
  }

  for (const auto& target : {serverCpp_, serverNestjs_, serverExpress_, serverFastapi_, serverFastify_,
                             serverCsharp_, serverSpring_, serverElixir_, serverRust_, serverRails_, serverGo_,
                             serverPhp_}) {
    if (target == serverNestjs_ || target == serverFastify_) {
      addTargetOptions(*target, {File, Config, Output});
    } else if (target == serverExpress_) {
      addTargetOptions(*target, {File, Config, Output, PackageName, PackageVersion});
    } else if (target == serverSpring_) {
      addTargetOptions(*target, {File, Output, Config, PackageName, PackageVersion});
    } else {
      addTargetOptions(*target, {File, Output});
    }
    server_->add_subcommand(target);
  }

  app.add_subcommand(doc_);
  app.add_subcommand(client_);
  app.add_subcommand(mock_);
  app.add_subcommand(server_);
  attachTo(parent);
}

int GenerateCommand::run() {
  auto scope = tracing::startActiveSpan("cli_command_generate");
  const std::shared_ptr<CLI::App> targets[] = {
      data_,         html_,          markdown_,      clientFetch_,   clientCpp_,     clientPython_, clientSwift_,
      clientKotlin_, clientElixir_,  clientRust_,    mockMiragejs_,  mockMsw_,       serverCpp_,    serverNestjs_,
      serverExpress_, serverFastapi_, serverFastify_, serverCsharp_, serverSpring_, serverElixir_, serverRust_,
      serverRails_,  serverGo_,      serverPhp_};
  for (const auto& target : targets) {
    if (!target->parsed()) continue;
    // Values without a default are checked before anything is read.
    requiredValue(*target, "--output");
    if (target == data_) requiredValue(*target, "--pointer");
    break;
  }
  return notAvailable(name());
}

}  // namespace oxbeam::cli
