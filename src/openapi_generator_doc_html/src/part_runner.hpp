#pragma once

#include <cstddef>
#include <functional>
#include <span>

namespace oxbeam::openapi_generator::doc_html {

class Context;
class Part;

/// How many threads render `parts` parts, the calling one included: one for
/// each processor the process may run on, at most four, and one for a small
/// site, whose parts take less time than a thread takes to start.
unsigned renderThreads(std::size_t parts);

/// Has each part gather its data, render and let go of its data, and hands
/// it to `finished` once rendered; `finished` is called on the calling
/// thread, in part order. With more than one thread the parts are prepared
/// on the calling thread in their order, a few ahead of those written, and
/// gathered and rendered on all of them, so the site is the same as one made
/// on one thread. The first error in part order passes out, once the
/// other threads have stopped.
void renderParts(const Context& context, std::span<Part* const> parts, unsigned threads,
                 const std::function<void(Part&)>& finished);

}  // namespace oxbeam::openapi_generator::doc_html
