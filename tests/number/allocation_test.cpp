// Machine-sized numbers are plain values: reading them allocates nothing.
// Values let go of their trees also when allocation fails, as it does while
// a run that ran out of memory unwinds.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "oxbeam/jv/jv.hpp"
#include "oxbeam/number/number.hpp"

namespace {
std::size_t allocations = 0;
bool failing = false;
}  // namespace

// The replacements pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++allocations;
  if (failing) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace oxbeam::number {
namespace {

TEST(NumberAllocation, IntegersAndDoublesParseWithoutAllocating) {
  const std::vector<std::string> texts = {"0",
                                          "7",
                                          "-42",
                                          "9223372036854775807",
                                          "-9223372036854775808",
                                          "18446744073709551615",
                                          "1.5",
                                          "-2.5e-3",
                                          "1e308",
                                          "1e-310",
                                          "1234567890.1234567",
                                          "0.30000000000000004",
                                          "+5"};
  std::size_t total = 0;
  for (const auto& t : texts) {
    const std::size_t before = allocations;
    const Number n = Number::parse(t);
    const auto tried = Number::tryParse(t);
    const int order = n.compare(*tried);
    const Number difference = n - *tried;
    const bool integral = n.isInteger();
    total += allocations - before;
    EXPECT_EQ(order, 0) << t;
    EXPECT_NE(n.kind(), NumberKind::BigFloat) << t;
    (void)difference;
    (void)integral;
  }
  EXPECT_EQ(total, 0u);
}

}  // namespace
}  // namespace oxbeam::number

namespace oxbeam::jv {
namespace {

// Nested and wide, so that releasing it needs a stack of pending nodes.
JV* makeTree(int depth) {
  auto* node = new JV(depth % 2 == 0 ? JV(ArrayTag{}) : JV(ObjectTag{}));
  for (int i = 0; i < 20; ++i) {
    JV* child = depth > 0 ? makeTree(depth - 1) : new JV(std::string(40, 'x'));
    if (node->kind() == JVKind::Array) {
      node->append(child);
    } else {
      node->setMember("member" + std::to_string(i), child);
    }
  }
  return node;
}

TEST(ValueRelease, ATreeGoesWhenAllocationFails) {
  for (int depth : {0, 1, 2}) {
    JV* tree = makeTree(depth);
    failing = true;
    delete tree;  // a throw here would end the process
    failing = false;
  }
  std::unique_ptr<JV> kept(makeTree(2));
  failing = true;
  kept->setNull();
  failing = false;
  EXPECT_EQ(kept->kind(), JVKind::Null);
}

}  // namespace
}  // namespace oxbeam::jv
