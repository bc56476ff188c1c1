// Model nodes come from the pooled blocks on huge pages: a large document
// makes a few hundred thousand of them, and first touching that many ordinary
// pages costs more than building the nodes.

#include <cstddef>

#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/openapi/node.hpp"

namespace oxbeam::openapi {

void Node::operator delete(void* pointer, std::size_t size) noexcept { foundation::freeBlock(pointer, size); }

}  // namespace oxbeam::openapi
