# Compiles every header of the tree on its own (one generated source per
# header, no precompiled header), which proves that each header includes what
# it uses. Built by scripts/check-build.sh (TAV_CHECK_HEADERS=ON); nothing
# links it.
file(GLOB_RECURSE TAV_CHECKED_HEADERS RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/*.h)
# Not the build trees nor the precompiled header itself.
list(FILTER TAV_CHECKED_HEADERS EXCLUDE REGEX "^(build[^/]*|cmake)/")
if(NOT TAV_TESTS)
  list(FILTER TAV_CHECKED_HEADERS EXCLUDE REGEX "(^|/)tests/")
endif()

set(sources "")
foreach(header ${TAV_CHECKED_HEADERS})
  string(MAKE_C_IDENTIFIER "${header}" id)
  set(source ${CMAKE_BINARY_DIR}/header-check/${id}.cpp)
  set(content "#include \"${header}\"\n")
  if(EXISTS ${source})
    file(READ ${source} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${source} "${content}")
  endif()
  list(APPEND sources ${source})
endforeach()

add_library(tav_header_check OBJECT ${sources})
target_link_libraries(tav_header_check PRIVATE tav_common)
if(TAV_TESTS)
  target_link_libraries(tav_header_check PRIVATE GTest::gtest GTest::gmock)
endif()
set_target_properties(tav_header_check PROPERTIES
  AUTOMOC OFF DISABLE_PRECOMPILE_HEADERS ON UNITY_BUILD OFF)
