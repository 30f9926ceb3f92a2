# Writes the build-time values into a C++ source: the commit of the checkout, the time of the
# build (RFC 1123, numeric zone) and the version record kept in the repository.
# Run at every build with cmake -P; the source is rewritten only when its text changes.
# Inputs: SOURCE_DIR (the checkout), VERSION_INFO (JSON file), OUTPUT (the source to write).
set(sha "")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} rev-parse HEAD
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE git_sha OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_result ERROR_QUIET)
  if(git_result EQUAL 0)
    set(sha "${git_sha}")
  endif()
endif()

string(TIMESTAMP compiled_on "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(READ ${VERSION_INFO} version_info)
string(STRIP "${version_info}" version_info)

set(content "// Generated at build time by cmake/buildinfo.cmake; do not edit.
#include \"common/app/build_values.h\"

namespace tellora::app {

const BuildValues& CompiledBuildValues() {
  static const BuildValues values{
      \"${sha}\",
      \"${compiled_on}\",
      R\"version_info(${version_info})version_info\",
  };
  return values;
}

}  // namespace tellora::app
")

set(previous "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} previous)
endif()
if(NOT previous STREQUAL content)
  file(WRITE ${OUTPUT} "${content}")
endif()
