# Helpers that keep every folder's CMakeLists.txt to a few lines.
#
# qx_library(<name> [QT] DEPS <libs...> [SOURCES <extra...>])
#   A static library of the .cpp files of the calling folder (not of its
#   sub-folders: a sub-folder is a library of its own). Headers are included
#   as "<folder>/<File>.h" from src/. QT turns on moc for the library.
#
# qx_test(<name> [UI] LIBS <libs...>)
#   One test executable of the .cpp files of the calling folder, registered
#   test by test with CTest. UI tests start a QApplication on the offscreen
#   platform; the others do not link Qt Widgets.
#
# qx_fuzz_target(<name> SOURCE <file> LIBS <libs...>)
#   A libFuzzer target, built only with -DQX_FUZZ=ON and clang.

function(qx_library name)
  cmake_parse_arguments(A "QT" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(A_QT)
    qx_enable_moc(${name} "${srcs}")
  endif()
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
  cmake_parse_arguments(A "UI" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${srcs})
  if(A_UI)
    target_link_libraries(${name} PRIVATE ${A_LIBS} qxtest_ui)
    qx_enable_moc(${name} "${srcs}")
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} qxtest_core)
  endif()
  # Tests find their checked-in data through QX_TEST_SOURCE_DIR.
  target_compile_definitions(${name} PRIVATE QX_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 300)
endfunction()

function(qx_fuzz_target name)
  cmake_parse_arguments(A "" "SOURCE" "LIBS" ${ARGN})
  if(NOT QX_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QX_FUZZ needs clang (CXX=clang++)")
  endif()
  add_executable(${name} ${A_SOURCE})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# With QX_FUZZ every library is instrumented for coverage.
if(QX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
