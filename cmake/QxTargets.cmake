# Helpers that keep every folder's CMakeLists.txt to a few lines.
#
# qx_library(<name> [QT] DEPS <libs...> [SOURCES <extra...>])
#   A static library of the .cpp files of the calling folder (not of its
#   sub-folders: a sub-folder is a library of its own). Headers are included
#   as "<folder>/<File>.h" from src/. QT turns on moc for the library.
#
# qx_test(<name> [UI] [LABELS <label>] LIBS <libs...>)
#   One test executable of the .cpp files of the calling folder, registered
#   test by test with CTest. UI tests start a QApplication on the offscreen
#   platform; the others do not link Qt Widgets. Every test of the
#   executable carries the CTest label, and the target qx_label_<label>
#   builds the executables of a label (and only the libraries they link):
#   the ThreadSanitizer build of CI builds qx_label_concurrency and runs
#   ctest -L concurrency.
#
# qx_fuzz_target(<name> SOURCE <file> LIBS <libs...>)
#   A libFuzzer target, built only with -DQX_FUZZ=ON and clang. In every
#   other build the same file links into <name>_replay, a program that feeds
#   each file of the folders it is given to the target once; CTest replays
#   the checked-in inputs of fuzz/<name>/seeds and fuzz/<name>/regressions
#   (beside the target's source) through it.
#
# With -DQX_UNITY=ON the .cpp files of each library and test are compiled in
# batches of QX_UNITY_BATCH (one translation unit per batch), so names that
# are local to a file (anonymous namespaces, static functions, using
# declarations) must not clash within a folder. A file that cannot share a
# translation unit sets SKIP_UNITY_BUILD_INCLUSION before qx_library().

option(QX_UNITY "Compile each library and test in batches of sources" OFF)
set(QX_UNITY_BATCH 8 CACHE STRING "Sources per batch of a unity build")

# -DQX_PCH=ON precompiles GoogleTest, the standard containers and, for UI
# tests, Qt Widgets for each test executable. Measured 2026-12-17 over the
# unity-built tests with the compiler cache off: 16.2 CPU minutes with it,
# 13.9 without (a batch of eight already parses those headers once), so it
# stays off.
option(QX_PCH "Precompiled headers for the test executables" OFF)

# The batch files include their sources by paths relative to themselves, so
# two checkouts of one commit compile the same text (compiler-cache hits
# across clones). Batches follow the sorted file list.
function(qx_unity name files)
  if(NOT QX_UNITY)
    return()
  endif()
  set(batch "")
  set(batches "")
  set(n 0)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity)
  list(SORT files)
  foreach(f ${files})
    if(NOT f MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(skip ${f} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    list(APPEND batch ${f})
    list(LENGTH batch count)
    if(count EQUAL QX_UNITY_BATCH)
      qx_unity_write(${dir}/unity_${n}.cpp "${batch}")
      list(APPEND batches ${dir}/unity_${n}.cpp)
      math(EXPR n "${n} + 1")
      set(batch "")
    endif()
  endforeach()
  list(LENGTH batch count)
  if(count GREATER 0)
    qx_unity_write(${dir}/unity_${n}.cpp "${batch}")
    list(APPEND batches ${dir}/unity_${n}.cpp)
  endif()
  if(batches)
    target_sources(${name} PRIVATE ${batches})
  endif()
  # GCC takes a type of an anonymous namespace used by a type outside it (a
  # test fixture and its TEST classes) for a header fault once the file is
  # included; within one batch it is none.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(qx_unity_write file sources)
  get_filename_component(dir ${file} DIRECTORY)
  set(text "// Generated: one translation unit of several sources.\n")
  foreach(s ${sources})
    file(RELATIVE_PATH rel ${dir} ${s})
    string(APPEND text "#include \"${rel}\"\n")
    set_source_files_properties(${s} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endfunction()

function(qx_library name)
  cmake_parse_arguments(A "QT" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(A_QT)
    qx_enable_moc(${name} "${srcs}")
  endif()
  qx_unity(${name} "${srcs}")
endfunction()

# moc for a target whose sources come from a glob. AUTOMOC alone does not
# rerun when the glob brings a new header, so a changed file list drops the
# moc step's time stamp and the next build runs moc again.
function(qx_enable_moc name files)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL "${files}")
    file(WRITE ${list_file} "${files}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

function(qx_test name)
  cmake_parse_arguments(A "UI" "" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${srcs})
  if(A_UI)
    target_link_libraries(${name} PRIVATE ${A_LIBS} qxtest_ui)
    qx_enable_moc(${name} "${srcs}")
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} qxtest_core)
  endif()
  qx_unity(${name} "${srcs}")
  if(QX_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <filesystem> <string> <vector> <map>)
    if(A_UI)
      target_precompile_headers(${name} PRIVATE <QtWidgets/QWidget> <QtWidgets/QApplication> <QtTest/QTest>)
    endif()
  endif()
  # Tests find their checked-in data through QX_TEST_SOURCE_DIR (see
  # tests/support/TestSource.h), set here rather than compiled in.
  set(label_props "")
  if(A_LABELS)
    list(GET A_LABELS 0 first_label)
    list(LENGTH A_LABELS label_count)
    if(label_count GREATER 1)
      message(FATAL_ERROR "qx_test(${name}): one label per test executable")
    endif()
    set(label_props LABELS ${first_label})
    foreach(label ${A_LABELS})
      if(NOT TARGET qx_label_${label})
        add_custom_target(qx_label_${label})
      endif()
      add_dependencies(qx_label_${label} ${name})
    endforeach()
  endif()
  # Every property value is a single item: a list value would shift the
  # name-value pairs after it (the discovered tests' properties are passed
  # on as one flat list), so the source folder comes as a modification.
  # NO_PRETTY_VALUES: parameterised tests are named by their generators (or
  # index), not by a dump of the parameter's bytes, which would put pointer
  # values into the test names.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "QX_TEST_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}"
               TIMEOUT 300 ${label_props})
endfunction()

function(qx_fuzz_target name)
  cmake_parse_arguments(A "" "SOURCE" "LIBS" ${ARGN})
  get_filename_component(here ${A_SOURCE} DIRECTORY)
  set(inputs "")
  foreach(kind seeds regressions)
    if(IS_DIRECTORY ${here}/${name}/${kind})
      list(APPEND inputs ${here}/${name}/${kind})
    endif()
  endforeach()
  if(NOT inputs)
    set(inputs ${here}/${name}/seeds)  # the replay then fails, naming it
  endif()
  if(QX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "QX_FUZZ needs clang (CXX=clang++)")
    endif()
    add_executable(${name} ${A_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    if(QX_BUILD_TESTS)
      add_test(NAME ${name}_replay COMMAND ${name} -runs=0 ${inputs})
    endif()
  elseif(QX_BUILD_TESTS)
    add_executable(${name}_replay ${A_SOURCE})
    target_link_libraries(${name}_replay PRIVATE ${A_LIBS} qxfuzz_replay)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${inputs})
    set_tests_properties(${name}_replay PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# With QX_FUZZ every library is instrumented for coverage.
if(QX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
