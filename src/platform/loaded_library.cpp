#include "platform/loaded_library.h"

#include <dlfcn.h>

namespace platform {

// Never closed: the functions taken from it stay in use until the process ends.
LoadedLibrary::LoadedLibrary(const char* fileName)
    : handle_(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)), complete_(handle_ != nullptr) {}

void* LoadedLibrary::find(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

}  // namespace platform
