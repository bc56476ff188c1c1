#include "oxbeam/foundation/shared_library.hpp"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace oxbeam::foundation {

void* sharedLibrarySymbol(const char* library, const char* symbol) {
  // The loader keeps one copy of a library however often it is opened, and
  // the handle is never closed: what it hands out stays valid for the run.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    throw std::runtime_error(std::string("Cannot load ") + library + ": " + (reason != nullptr ? reason : "unknown"));
  }
  void* address = dlsym(handle, symbol);
  if (address == nullptr) throw std::runtime_error(std::string("No ") + symbol + " in " + library);
  return address;
}

}  // namespace oxbeam::foundation
