# Builds target ALLOWED, which must build, then REFUSED, which must fail because the compiler finds
# no HEADER, in the build tree BUILD_TREE (tests/layers/CMakeLists.txt).
function(build target)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_TREE} --target ${target}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(result ${result} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

build(${ALLOWED})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} does not build even where its layer is linked:\n${output}")
endif()
build(${REFUSED})
if(result EQUAL 0)
  message(FATAL_ERROR "${HEADER} builds in a layer that does not link its own")
endif()
# As g++ and clang say it.
string(FIND "${output}" "${HEADER}: No such file or directory" gcc_at)
string(FIND "${output}" "'${HEADER}' file not found" clang_at)
if(gcc_at EQUAL -1 AND clang_at EQUAL -1)
  message(FATAL_ERROR "${REFUSED} failed to build, but not for want of ${HEADER}:\n${output}")
endif()
message(STATUS "${HEADER}: builds in ${ALLOWED}, not in ${REFUSED}")
