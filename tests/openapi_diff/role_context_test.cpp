/*
 * Checks how a context byte packs a role together with a swapped flag, and how RolesMet collects
 * such bytes for component entries. Entries of the old and the new document are registered first,
 * then contexts are noted against node pointers, and contextFor joins what the two sides of a pair
 * were met in. The order matters because a note for a node that was not registered is dropped. The
 * nodes are raw pointers into the documents, which must outlive the RolesMet queries.
 */
#include "oxbeam/openapi_diff/role_context.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diff_test_support.hpp"
#include "oxbeam/openapi/components.hpp"
#include "oxbeam/openapi/openapi.hpp"

namespace oxbeam::openapi_diff {
namespace {

constexpr std::uint8_t swapped = RoleContext::swappedBit;

TEST(RoleContextTest, RoleAndSwapAreSetApart) {
  // withRole replaces the role and keeps the flag, while withRolesSwapped flips the flag. Starting
  // from 0 the first flip sets it; the second flip, two lines down, clears it again.
  const std::uint8_t context = RoleContext::withRole(RoleContext::withRolesSwapped(0), Role::Response);
  EXPECT_EQ(RoleContext::roleOf(context), Role::Response);
  EXPECT_TRUE(RoleContext::swapped(context));
  const std::uint8_t back = RoleContext::withRolesSwapped(RoleContext::withRole(context, Role::Request));
  EXPECT_EQ(RoleContext::roleOf(back), Role::Request);
  EXPECT_FALSE(RoleContext::swapped(back));
}

constexpr const char* documentText = R"(openapi: 3.1.0
info: {title: T, version: '1'}
paths: {}
components:
  schemas:
    A: {type: string}
    B: {type: integer}
)";

TEST(RoleContextTest, EntriesAreComparedInTheRolesTheyWereMetIn) {
  const auto oldDocument = test::readYaml(documentText, "old.yaml");
  const auto newDocument = test::readYaml(documentText, "new.yaml");
  const openapi::Node* oldA = oldDocument->openapi()->components()->schemas().at("A").get();
  const openapi::Node* newA = newDocument->openapi()->components()->schemas().at("A").get();
  const openapi::Node* newB = newDocument->openapi()->components()->schemas().at("B").get();
  const auto request = static_cast<std::uint8_t>(Role::Request);
  const auto response = static_cast<std::uint8_t>(Role::Response);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> metOld;
    std::vector<std::uint8_t> metNew;
    std::uint8_t expected;
  };
  // A swapped context survives only when no unswapped one was noted: request joined with request |
  // swapped gives plain request.
  const std::vector<Case> cases = {
      {"never met", {}, {}, 0},
      {"met in a request", {request}, {}, request},
      {"roles of both sides join", {request}, {response}, static_cast<std::uint8_t>(Role::Both)},
      {"met only with roles swapped", {}, {static_cast<std::uint8_t>(response | swapped)}, response | swapped},
      {"met both ways is compared unswapped", {request}, {static_cast<std::uint8_t>(request | swapped)}, request},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh RolesMet for each case, since notes add up and would leak into the next row.
    RolesMet met;
    met.addEntries(*oldDocument);
    met.addEntries(*newDocument);
    for (const std::uint8_t context : c.metOld) met.note(oldA, context);
    for (const std::uint8_t context : c.metNew) met.note(newA, context);
    EXPECT_EQ(met.contextFor(oldA, newA), c.expected);
    // What one entry was met in says nothing of another.
    EXPECT_EQ(met.contextFor(nullptr, newB), 0);
  }
}

TEST(RoleContextTest, NodesThatAreNoComponentEntryAreNotNoted) {
  const auto document = test::readYaml(documentText);
  const openapi::Node* info = document->openapi()->info();
  RolesMet met;
  // Registering the document does not make its info node an entry, so both notes below are dropped
  // and the context stays 0.
  met.addEntries(*document);
  met.note(info, static_cast<std::uint8_t>(Role::Request));
  met.note(nullptr, static_cast<std::uint8_t>(Role::Request));
  EXPECT_EQ(met.contextFor(info, nullptr), 0);
}

}  // namespace
}  // namespace oxbeam::openapi_diff
