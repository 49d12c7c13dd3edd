# Shared settings of every target: one set of flags so that all of them can
# reuse a single precompiled header.
add_library(tav_common INTERFACE)
target_include_directories(tav_common INTERFACE ${PROJECT_SOURCE_DIR} ${FIREBIRD_INCLUDE_DIR})
target_link_libraries(tav_common INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network ${FBCLIENT_LIBRARY})
target_compile_options(tav_common INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A unity source includes the .cpp files, and GCC takes an included file for
  # a header: its anonymous-namespace test fixtures would warn for nothing.
  target_compile_options(tav_common INTERFACE -Wno-subobject-linkage)
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Sized deallocation, on in GCC, is off by default in clang 14: the row
  # store's memory resource hands blocks back with their size.
  target_compile_options(tav_common INTERFACE -fsized-deallocation)
endif()
target_compile_definitions(tav_common INTERFACE QT_NO_KEYWORDS
  TAV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

add_library(tav_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(tav_pch PUBLIC tav_common)
target_precompile_headers(tav_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
set_target_properties(tav_pch PROPERTIES AUTOMOC OFF)

# moc reads every header that the header it is given includes and that it
# can find, to learn the macros and which classes are QObjects or gadgets
# (a signal or property with a pointer to a QObject gets its type
# registered). Given the Qt include folders, it read Qt's widget headers
# behind every window: 1.5 s of CPU per header against under 0.1 s through
# the wrapper (28 headers of platform/ui and lookups, machine loaded); 338
# headers have Q_OBJECT.
# AUTOMOC runs it through cmake/moc.sh.in, which passes on only the
# project's own include folders and, in place of Qt's headers, the list of
# Qt's QObject and gadget classes (cmake/moc-qt-classes.py, made at
# configuration). Each moc output was compared with moc given every folder:
# the same but for Qt's Q_MOC_INCLUDE lines, which the project's moc code
# does not use.
find_package(Python3 COMPONENTS Interpreter)
option(TAV_MOC_PROJECT_INCLUDES "Give moc only the project's include folders" ${Python3_Interpreter_FOUND})
if(TAV_MOC_PROJECT_INCLUDES)
  get_target_property(TAV_MOC_REAL Qt6::moc IMPORTED_LOCATION)
  if(NOT TAV_MOC_REAL)
    get_target_property(TAV_MOC_REAL Qt6::moc LOCATION)
  endif()
  get_target_property(tav_qtcore_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  list(FILTER tav_qtcore_dirs INCLUDE REGEX "/QtCore$")
  list(GET tav_qtcore_dirs 0 tav_qtcore_dir)
  get_filename_component(tav_qt_include_root ${tav_qtcore_dir} DIRECTORY)
  set(TAV_MOC_QT_CLASSES ${PROJECT_BINARY_DIR}/tav-moc-qt-classes.h)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/moc-qt-classes.py
      ${TAV_MOC_QT_CLASSES} ${tav_qt_include_root} COMMAND_ERROR_IS_FATAL ANY)
  set(TAV_MOC_SOURCE_DIR ${PROJECT_SOURCE_DIR})
  set(TAV_MOC_BINARY_DIR ${PROJECT_BINARY_DIR})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc.sh.in ${PROJECT_BINARY_DIR}/tav-moc.sh @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_AUTOMOC_EXECUTABLE ${PROJECT_BINARY_DIR}/tav-moc.sh)
endif()

# The moc output of a target (mocs_compilation.cpp) is compiled inside the
# target's last unity source instead of as a translation unit of its own: a
# compile's start and the load of the precompiled header cost more than the
# moc code itself (platform/db's four classes, 631 lines, took as long as a
# unity source of eight windows). A small source of the target's build
# folder includes it and joins the unity batches; the generated file itself
# is only a header to the build. Without unity builds (scripts/check-build.sh
# nopch) that source compiles alone, as the moc output did.
function(tav_moc_in_unity target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(dir ${target} BINARY_DIR)
  set(mocs ${dir}/${target}_autogen/mocs_compilation.cpp)
  set(wrapper ${dir}/${target}_mocs.cpp)
  file(CONFIGURE OUTPUT ${wrapper} CONTENT "// The moc output of ${target}, compiled in its unity batches.\n#include \"${mocs}\"\n")
  set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  set_source_files_properties(${wrapper} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${wrapper})
endfunction()

# The former name (tests/support's CMakeLists): the moc output joins the
# unity source there too.
function(tav_moc_without_pch target)
  tav_moc_in_unity(${target})
endfunction()

set_property(GLOBAL PROPERTY TAV_LIBRARIES "")

# tav_add_library(name sources...): a static library of the system. Each
# directory's CMakeLists names the libraries of the floors below it that its
# code calls (tav_uses), so a program links only what it stands on.
function(tav_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC tav_common)
  target_precompile_headers(${name} REUSE_FROM tav_pch)
  tav_moc_in_unity(${name})
  set_property(GLOBAL APPEND PROPERTY TAV_LIBRARIES ${name})
endfunction()

# tav_forms(library): the Designer forms (*.ui) of the library's directory,
# each compiled by uic on its own (qt_wrap_ui) into the directory's build
# folder, which the library's users see too. AUTOUIC is not used: with Ninja
# its headers count as made anew whenever any source of the target changes
# (CMake 3.25), so an edit of one window recompiled every source that
# includes a form.
function(tav_forms name)
  file(GLOB forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  qt_wrap_ui(headers ${forms})
  target_sources(${name} PRIVATE ${headers})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
  set_target_properties(${name} PROPERTIES AUTOUIC OFF)
endfunction()

# tav_uses(library other...): `library` calls into the others (its floor or
# below; scripts/check-floors.py keeps the includes that way).
function(tav_uses name)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# Links a program against every library of the system as one group: the
# application and the benchmarks.
function(tav_link_all target)
  get_property(libs GLOBAL PROPERTY TAV_LIBRARIES)
  list(JOIN libs "," joined)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>" tav_common)
  target_precompile_headers(${target} REUSE_FROM tav_pch)
  tav_moc_in_unity(${target})
endfunction()

# tav_add_test(<dir>_tests sources...): one test program per directory. It
# links its directory's library (and with it the floors below); an edit
# elsewhere does not relink it. ctest sees each test suite of its sources
# as an entry of its own (tav_add_suites).
#
# The test programs share a precompiled header of their own
# (cmake/pch_tests.h: the shared one, gtest and Qt's test helpers), made
# with the build's flags. Against the libraries' header, which leaves gtest to each unity
# source, it saves about 0.9 s of CPU per test unity source (43 of them)
# for 6.5 s to make it (clang, -O0); Qt's test helpers in it saved 29 s of
# a clean build's CPU more (docs/ARCHITECTURE.md).
function(tav_tests_pch)
  if(TARGET tav_pch_tests)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_library(tav_pch_tests STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(tav_pch_tests PUBLIC tav_common GTest::gtest)
  # Qt's test headers without Qt6::Test's own defines: those name each test
  # program's folders, and a define of the header must be the same in every
  # source that reuses it.
  target_include_directories(tav_pch_tests SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(tav_pch_tests PRIVATE QT_TESTLIB_LIB)
  target_precompile_headers(tav_pch_tests PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_tests.h)
  set_target_properties(tav_pch_tests PROPERTIES AUTOMOC OFF)
endfunction()

# A test program's unity sources hold TAV_TEST_UNITY_BATCH test sources
# (default 16, as the libraries' in scripts/build.sh): each unity source loads the
# tests' precompiled header (Qt and the test framework) and parses again the
# windows' and data modules' headers its tests include, and an edit of a
# window or a data module recompiles none of them. Two unity sources of
# data_tests compiled as one took 22 % less CPU than the two apart
# (user + system, two rounds, machine loaded to about 30 on 8 cores).
set(TAV_TEST_UNITY_BATCH 16 CACHE STRING "Test sources per unity source of a test program")
function(tav_add_test name)
  tav_tests_pch()
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${TAV_TEST_UNITY_BATCH})
  string(REGEX REPLACE "_tests$" "" lib ${name})
  target_link_libraries(${name} PRIVATE ${lib} tav_test_support tav_test_engine_memory GTest::gtest GTest::gmock tav_common)
  target_precompile_headers(${name} REUSE_FROM tav_pch_tests)
  tav_moc_in_unity(${name})
  # Read once the directory is done, so that sources added to the program
  # with target_sources are split into entries as well.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tav_add_suites_of [[${name}]])")
endfunction()

function(tav_add_suites_of name)
  get_target_property(sources ${name} SOURCES)
  tav_add_suites(${name} ${sources})
endfunction()

function(tav_add_tests_of)
  foreach(dir ${ARGN})
    add_subdirectory(${dir}/tests ${CMAKE_BINARY_DIR}/${dir}/tests)
  endforeach()
endfunction()

# Registers a test program's suites with ctest as entries of a few suites
# each (<program>.<Suite>+<Suite>..., whole suites in the order of the
# sources, about TAV_TESTS_PER_ENTRY test cases an entry), so that the suites
# of one program run on several cores and none nears the time limit, while
# each entry's process start is paid for a group of suites: a start of a test
# program (the dynamic loader mapping and relocating about a hundred shared
# libraries) costs 0.3-0.8 s of CPU, and one entry per suite made about 570
# starts. The suites are read from the sources at
# configure time instead of running every program after it is linked; an
# entry <program>.others runs whatever the reading missed (a suite added
# since the last configuration), so no test is left out.
# Default 30: two whole runs (ctest -j4, 119 entries) passed grouped, after
# the PDF list frame stopped hearing its dataset's last notices while being
# destroyed (that had corrupted the heap of the suites after it). A suite
# that fails only grouped meets what an earlier suite left behind: mend
# that, and keep the grouping.
set(TAV_TESTS_PER_ENTRY 30 CACHE STRING "Test cases grouped into one ctest entry (whole suites)")
function(tav_add_suites name)
  set(suites "")
  foreach(src ${ARGN})
    get_filename_component(path ${src} ABSOLUTE)
    if(NOT path MATCHES "_test\\.cpp$")
      continue()
    endif()
    file(STRINGS ${path} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\(")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z0-9_]+).*$" "\\1" suite "${line}")
      list(APPEND suites ${suite})
      if(DEFINED casos_${suite})
        math(EXPR casos_${suite} "${casos_${suite}} + 1")
      else()
        set(casos_${suite} 1)
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(env "QT_QPA_PLATFORM=offscreen;TAV_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
  set(all "")
  set(grupo "")
  set(filtro "")
  set(casos 0)
  list(LENGTH suites restantes)
  foreach(suite IN LISTS suites)
    # Plain, parameterised (Prefix/Suite.Test/N) and typed (Suite/N.Test) tests.
    set(filter "${suite}.*:*/${suite}.*:${suite}/*")
    string(APPEND all ":${filter}")
    if(grupo STREQUAL "")
      set(grupo "${suite}")
      set(filtro "${filter}")
    else()
      string(APPEND grupo "+${suite}")
      string(APPEND filtro ":${filter}")
    endif()
    math(EXPR casos "${casos} + ${casos_${suite}}")
    math(EXPR restantes "${restantes} - 1")
    if(casos GREATER_EQUAL TAV_TESTS_PER_ENTRY OR restantes EQUAL 0)
      add_test(NAME ${name}.${grupo} COMMAND ${name} --gtest_filter=${filtro})
      set_tests_properties(${name}.${grupo} PROPERTIES ENVIRONMENT "${env}" LABELS ${name} TIMEOUT 1200)
      set(grupo "")
      set(filtro "")
      set(casos 0)
    endif()
  endforeach()
  if(all STREQUAL "")
    add_test(NAME ${name}.others COMMAND ${name})
  else()
    string(SUBSTRING "${all}" 1 -1 all)
    add_test(NAME ${name}.others COMMAND ${name} --gtest_filter=-${all})
  endif()
  set_tests_properties(${name}.others PROPERTIES ENVIRONMENT "${env}" LABELS ${name} TIMEOUT 600)
endfunction()

# The moc of every target with AUTOMOC, those made outside the functions
# above too (test helpers, benchmarks): called at the end of the top
# CMakeLists.
function(tav_moc_everywhere dir)
  if(NOT TAV_MOC_PROJECT_INCLUDES)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_AUTOMOC_EXECUTABLE})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tav_moc_everywhere(${subdir})
  endforeach()
endfunction()
