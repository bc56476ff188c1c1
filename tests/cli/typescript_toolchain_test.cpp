// The generated TypeScript projects under the real tools: every fetch client
// builds with `tsc -p` and its own tsconfig.json, every Express project builds with its own
// package.json and tsconfig.json, and the built fixture server answers each of
// its routes over plain HTTP/1.1.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "npm_project.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using oxbeam::test::BackgroundProcess;
using oxbeam::test::linkNodeModules;
using oxbeam::test::readFile;
using oxbeam::test::runCommand;
using oxbeam::test::runOxbeam;
using oxbeam::test::TempDir;

const std::string examples = std::string(OXBEAM_TESTDATA_DIR) + "/openapi-spec/examples/";
const std::string githubDocument = std::string(OXBEAM_TESTDATA_DIR) + "/real/api.github.com.json";
const std::string githubConfig = std::string(OXBEAM_REAL_CONFIG_DIR) + "/generate.yaml";
const fs::path fixtures = fs::path(OXBEAM_TEST_SOURCE_DIR) / "generate_typescript";

// The compiler for the fetch clients, pinned; the Express projects bring
// their own through the package.json oxbeam writes.
constexpr const char* kTypeScriptPackage = R"({"private": true, "devDependencies": {"typescript": "5.9.3"}})";

struct Document {
  const char* name;
  std::string path;
  std::string extra;  // further options of the generate command
};

// Every example document of the OpenAPI Specification.
const Document kExamples[] = {
    {"petstore", examples + "v3.0/petstore.yaml", ""},
    {"petstore-expanded", examples + "v3.0/petstore-expanded.yaml", ""},
    {"uspto", examples + "v3.0/uspto.yaml", ""},
    {"tictactoe", examples + "v3.1/tictactoe.yaml", ""},
    {"link-example", examples + "v3.0/link-example.yaml", ""},
    {"webhook-example", examples + "v3.1/webhook-example.yaml", ""},
    {"api-with-examples", examples + "v3.0/api-with-examples.yaml", ""},
    {"callback-example", examples + "v3.0/callback-example.yaml", ""},
    {"non-oauth-scopes", examples + "v3.1/non-oauth-scopes.yaml", ""},
};

void generate(const std::string& target, const Document& document, const fs::path& output) {
  const auto result =
      runOxbeam("generate " + target + " " + document.path + " -o " + output.string() + " " + document.extra);
  ASSERT_EQ(result.status, 0) << document.name << ": " << result.out << result.err;
}

/// The package.json that `generate server express` writes.
std::string expressPackageJson() {
  TempDir dir;
  generate("server express", {"tictactoe", examples + "v3.1/tictactoe.yaml", ""}, dir.path() / "out");
  return readFile(dir.path() / "out/package.json");
}

// Run first (as the CTest fixtures of the kinds "typescript" and "express"):
// one install of each per build directory.
TEST(NpmInstall, TypeScript) {
  OXBEAM_SKIP_WITHOUT_NODE();
  oxbeam::test::installNpmProject("typescript", kTypeScriptPackage);
}

TEST(NpmInstall, Express) {
  OXBEAM_SKIP_WITHOUT_NODE();
  oxbeam::test::installNpmProject("express", expressPackageJson());
}

// Each client compiles as docs/generate.md shows, with its own tsconfig.json
// (strict, isolated modules) and nothing but the compiler installed.
TEST(TypeScriptToolchain, FetchClientsPassTheStrictCompiler) {
  OXBEAM_SKIP_WITHOUT_NODE();
  oxbeam::test::installNpmProject("typescript", kTypeScriptPackage);
  TempDir dir;
  std::string commands;
  auto add = [&](const Document& document) {
    generate("client fetch", document, dir.path() / document.name);
    commands += std::string(commands.empty() ? "" : " && ") + "node_modules/.bin/tsc -p " + document.name;
  };
  for (const Document& document : kExamples) add(document);
  add({"hostile", (fixtures / "hostile.yaml").string(), ""});
  add({"github", githubDocument, "-c " + githubConfig});
  linkNodeModules(dir.path(), "typescript");
  const auto result =
      runCommand(oxbeam::test::toolEnvironment() + " sh -c '" + commands + "'", dir.str(), std::chrono::minutes(5));
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_TRUE(fs::exists(dir.path() / "petstore/dist/index.js"));
  EXPECT_TRUE(fs::exists(dir.path() / "petstore/dist/index.d.ts"));
}

/// A port that nothing listens on at the moment.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  close(fd);
  return ntohs(address.sin_port);
}

struct Response {
  std::string status;  // the status line
  std::string body;
};

/// One request as plain HTTP/1.1 text: the method and path are sent as they
/// are, which fetch would refuse for TRACE and encode for "{" or "|".
Response request(int port, const std::string& method, const std::string& path) {
  Response response;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return response;
  }
  const std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  if (send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
    close(fd);
    return response;
  }
  std::string received;
  const auto end = std::chrono::steady_clock::now() + 10s;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < end) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    const ssize_t count = recv(fd, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    received.append(buffer, static_cast<std::size_t>(count));
  }
  close(fd);
  const std::size_t lineEnd = received.find("\r\n");
  const std::size_t headEnd = received.find("\r\n\r\n");
  if (lineEnd == std::string::npos || headEnd == std::string::npos) return response;
  response.status = received.substr(0, lineEnd);
  response.body = received.substr(headEnd + 4);
  return response;
}

struct Route {
  const char* method;
  const char* path;  // as sent
  const char* id;    // the route path in the answer, as JSON
};

/// Starts the built server of the project, checks that every route answers
/// with its placeholder, and stops it; the server must close on SIGTERM.
void expectRoutesAnswer(const fs::path& project, std::initializer_list<Route> routes) {
  const int port = freePort();
  ASSERT_GT(port, 0);
  // stop() signals the whole process group, more than once, and reports the
  // status of the deadline's wrapper; the shell outlives the signals (a wait
  // they interrupt is repeated) to report the server's own.
  BackgroundProcess server(oxbeam::test::toolEnvironment() + " PORT=" + std::to_string(port) +
                               " node dist/server.js & child=$!; trap 'kill -TERM $child' TERM; "
                               "while kill -0 $child 2>/dev/null; do wait $child; status=$?; done; "
                               "echo \"server exit status $status\"",
                           project.string(), project.parent_path() / (project.filename().string() + ".log"), 2min);
  ASSERT_TRUE(server.waitForOutput("Server is running on port " + std::to_string(port), 60s)) << server.output();

  EXPECT_EQ(request(port, "GET", "/").body, "Hello World");
  for (const Route& route : routes) {
    SCOPED_TRACE(std::string(route.method) + " " + route.path);
    const Response response = request(port, route.method, route.path);
    EXPECT_EQ(response.status, "HTTP/1.1 200 OK");
    // HEAD answers without a body.
    EXPECT_EQ(response.body, route.id == nullptr ? "" : std::string(R"({"status":"ok","id":)") + route.id + "}");
  }

  server.stop();
  const std::string log = server.output();
  EXPECT_NE(log.find("server exit status 0\n"), std::string::npos) << log;
  const std::size_t received = log.find("SIGTERM signal received: closing HTTP server\n");
  ASSERT_NE(received, std::string::npos) << log;
  EXPECT_NE(log.find("HTTP server closed\n", received), std::string::npos) << log;
}

TEST(TypeScriptToolchain, ExpressProjectsBuildAndTheServerAnswers) {
  OXBEAM_SKIP_WITHOUT_NODE();
  oxbeam::test::installNpmProject("express", expressPackageJson());
  TempDir dir;
  const Document projects[] = {
      kExamples[0],
      kExamples[1],
      kExamples[2],
      kExamples[3],
      {"routes", (fixtures / "express.yaml").string(), ""},
      {"github", githubDocument, "-c " + githubConfig},
  };
  for (const Document& document : projects) {
    SCOPED_TRACE(document.name);
    const fs::path project = dir.path() / document.name;
    generate("server express", document, project);
    linkNodeModules(project, "express");
    const auto result = oxbeam::test::runNpm("run build", project, std::chrono::minutes(5));
    EXPECT_FALSE(result.timedOut);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(fs::exists(project / "dist/server.js"));
  }

  {
    SCOPED_TRACE("routes");
    expectRoutesAnswer(
        dir.path() / "routes",
        {
            {"GET", "/items/42", R"("/items/:item_id")"},
            {"PUT", "/items/42", R"("/items/:item_id")"},
            {"POST", "/items/42", R"("/items/:item_id")"},
            {"DELETE", "/items/42", R"("/items/:item_id")"},
            {"OPTIONS", "/items/42", R"("/items/:item_id")"},
            {"PATCH", "/items/42", R"("/items/:item_id")"},
            {"TRACE", "/items/42", R"("/items/:item_id")"},
            {"HEAD", "/items/42", nullptr},
            {"GET", "/items/5/copies/6", R"("/items/:id/copies/:id2")"},
            {"GET", "/items/7.json", R"("/items/:id\\.json")"},
            {"GET", "/items/8x", R"("/items/:id([^/]+?)x")"},
            {"GET", "/codes/(draft)/{}", R"("/codes/\\(draft\\)/{}")"},
            {"GET", R"(/a+b/c*d/f|g/$h^/[i]/j:k/l\m)", R"("/a\\+b/c\\*d/f\\|g/\\$h\\^/\\[i\\]/j\\:k/l\\\\m")"},
            {"GET", "/letters/alpha", R"("/letters/:______")"},
            // Of two paths that match the same requests, the first answers
            // the method both have; the method only the second has is kept.
            {"GET", "/orders/9", R"("/orders/:OrderID")"},
            {"DELETE", "/orders/9", R"("/orders/:OrderNumber")"},
            // An operation without tags is routed in the module of the tag "default".
            {"GET", "/untagged", R"("/untagged")"},
        });
  }
  // Every operation of the two petstores; petstore-expanded tags none.
  {
    SCOPED_TRACE("petstore");
    expectRoutesAnswer(dir.path() / "petstore", {
                                                    {"GET", "/pets", R"("/pets")"},
                                                    {"POST", "/pets", R"("/pets")"},
                                                    {"GET", "/pets/7", R"("/pets/:petId")"},
                                                });
  }
  {
    SCOPED_TRACE("petstore-expanded");
    expectRoutesAnswer(dir.path() / "petstore-expanded", {
                                                             {"GET", "/pets?tags=a&limit=2", R"("/pets")"},
                                                             {"POST", "/pets", R"("/pets")"},
                                                             {"GET", "/pets/7", R"("/pets/:id")"},
                                                             {"DELETE", "/pets/7", R"("/pets/:id")"},
                                                         });
  }
}

}  // namespace
