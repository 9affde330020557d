// A library of the system loaded while the program runs, when what needs it first comes, instead
// of before the program's first line: start-up does not wait for it, and where it is not installed
// only what needs it goes without.
#pragma once

#include <type_traits>

namespace platform {

class LoadedLibrary {
 public:
  /// Loads the library by its file name (its soname) for the rest of the process.
  explicit LoadedLibrary(const char* fileName);

  /// Points the function at the library's function of this name; nothing when it has none.
  template <typename Function>
  void take(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(find(name));
    complete_ = complete_ && function != nullptr;
  }

  /// Whether the library was found with every function taken from it.
  bool complete() const { return complete_; }

 private:
  void* find(const char* name) const;

  void* handle_ = nullptr;
  bool complete_ = false;
};

}  // namespace platform
