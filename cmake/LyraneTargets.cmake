# Helpers every folder uses to declare its tests, fuzzers and benchmarks. Each helper does
# nothing in a preset where its kind of target does not belong.

# GoogleTest: Debian's library natively; compiled from Debian's sources inside MinGW builds.
if(WIN32)
  if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
  endif()
  set(LYRANE_GTEST_MAIN gtest_main)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(LYRANE_GTEST_MAIN GTest::gtest_main)
  find_package(benchmark QUIET)
endif()

# lyrane_layer(FOLDER [SOURCES portable...] [WIN_SOURCES win32...] [LINKS lyrane_<lower>...])
# The folder's one static library, lyrane_<FOLDER>: its portable sources in every preset, its
# Win32 sources in the Windows presets. LINKS names only layers below it, so a call upward has no
# library to resolve it and fails to link.
function(lyrane_layer folder)
  cmake_parse_arguments(A "" "" "SOURCES;WIN_SOURCES;LINKS" ${ARGN})
  set(srcs ${A_SOURCES})
  if(WIN32)
    list(APPEND srcs ${A_WIN_SOURCES})
  endif()
  set(lib lyrane_${folder})
  if(srcs)
    add_library(${lib} STATIC ${srcs})
    target_link_libraries(${lib} PUBLIC ${A_LINKS})
  else()
    add_library(${lib} INTERFACE)
    target_link_libraries(${lib} INTERFACE ${A_LINKS})
  endif()
endfunction()

# lyrane_native_test(NAME SOURCES src... [LIBS lib...]) — a GoogleTest program of the portable
# core, built and run natively on Linux; every test case is its own ctest test.
function(lyrane_native_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} ${LYRANE_GTEST_MAIN})
  target_compile_definitions(${name} PRIVATE LYRANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# lyrane_win_test(NAME SOURCES src... [LIBS lib...] [PLUGINS target=file ...] [TIMEOUT s]
#                 [ARGS arg...])
# A GoogleTest program run under Wine: wine64 in the win64 build, the emulated 32-bit Wine in the
# win32 build (see scripts/wine-exec). It lives in a folder of its own, bin/NAME/, which plays the
# Winamp folder: each PLUGINS entry copies the named DLL target into bin/NAME/Plugins/ under the
# given file name, so tests never share a Plugins folder.
function(lyrane_win_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;PLUGINS;ARGS" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/bin/${name})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  target_link_libraries(${name} PRIVATE ${A_LIBS} gtest_main)
  target_compile_definitions(${name} PRIVATE LYRANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The copies depend on the libraries themselves, so a rebuilt library is copied again even
  # when the test program does not relink.
  set(copies)
  foreach(p IN LISTS A_PLUGINS)
    string(REPLACE "=" ";" pair "${p}")
    list(GET pair 0 tgt)
    list(GET pair 1 file)
    get_filename_component(fdir ${dir}/Plugins/${file} DIRECTORY)
    add_custom_command(OUTPUT ${dir}/Plugins/${file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${fdir}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${tgt}> ${dir}/Plugins/${file}
      DEPENDS ${tgt} $<TARGET_FILE:${tgt}>
      VERBATIM)
    list(APPEND copies ${dir}/Plugins/${file})
  endforeach()
  if(copies)
    add_custom_target(${name}_plugins ALL DEPENDS ${copies})
    add_dependencies(${name} ${name}_plugins)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # The 32-bit Wine runs under emulation, several times slower.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 3")
  endif()
  add_test(NAME ${name} COMMAND ${name} ${A_ARGS} WORKING_DIRECTORY ${dir})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} RUN_SERIAL ON)
endfunction()

# lyrane_fuzz_target(NAME SOURCES src... [LIBS lib...] [SEEDS dir] [SECONDS n])
# A libFuzzer target with ASan and UBSan (native build with clang). The ctest test runs it for
# a short, bounded time on a copy of its seeds; longer runs are started by hand.
function(lyrane_fuzz_target name)
  cmake_parse_arguments(A "" "SEEDS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  set(san -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  # The sources under test are compiled again into the fuzzer, instrumented.
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${san} -g -O1)
  target_link_options(${name} PRIVATE ${san})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
  if(NOT A_SECONDS)
    set(A_SECONDS 20)
  endif()
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  add_test(NAME fuzz_${name}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/run-fuzzer $<TARGET_FILE:${name}> ${corpus} ${A_SECONDS} ${A_SEEDS})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 600)
endfunction()

# lyrane_benchmark(NAME SOURCES src... [LIBS lib...]) — Google Benchmark program, never a test.
function(lyrane_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
endfunction()

# lyrane_check_exports(NAME DLL-target SYMBOL...) — the i686 build checks that a release
# library is a PE32 for i386 exporting each symbol by exactly that name.
function(lyrane_check_exports name tgt)
  if(NOT WIN32 OR NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    return()
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-exports ${CMAKE_OBJDUMP} $<TARGET_FILE:${tgt}> ${ARGN})
endfunction()

# lyrane_version_resource(target "description" file-name) — the Windows version resource,
# filled from the project's one version.
function(lyrane_version_resource tgt description filename)
  if(NOT WIN32)
    return()
  endif()
  set(LYRANE_RC_DESCRIPTION "${description}")
  set(LYRANE_RC_FILENAME "${filename}")
  get_target_property(type ${tgt} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(LYRANE_RC_FILETYPE VFT_APP)
  else()
    set(LYRANE_RC_FILETYPE VFT_DLL)
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${tgt}_version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/package/version.rc.in ${rc} @ONLY)
  target_sources(${tgt} PRIVATE ${rc})
endfunction()
