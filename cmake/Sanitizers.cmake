# Instrumented builds: the whole program, its tests and its fuzz targets with AddressSanitizer and
# UndefinedBehaviorSanitizer, so that a memory fault or undefined behaviour ends the run at once.
option(QUIZMERE_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUIZMERE_BUILD_FUZZERS "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)

set(quizmere_sanitizers -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

if(QUIZMERE_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang: configure with CC=clang CXX=clang++")
  endif()
  # Coverage feedback for libFuzzer in all of the program's code; the fuzz targets link the driver.
  add_compile_options(${quizmere_sanitizers} -fsanitize=fuzzer-no-link)
  add_link_options(${quizmere_sanitizers})
elseif(QUIZMERE_SANITIZE)
  add_compile_options(${quizmere_sanitizers})
  add_link_options(${quizmere_sanitizers})
endif()

# What every instrumented test runs with: stop at the first report, leaks included.
set(QUIZMERE_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0")
