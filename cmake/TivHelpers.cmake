# Adds every immediate subdirectory that has a CMakeLists.txt, in name order.
function(tiv_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tiv_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [PLAIN_MAIN])
# One GoogleTest executable per module. Each gets its own fresh device root
# (wiped by the test main at start), Tokyo local time and a time limit.
function(tiv_add_test name)
  if(NOT TIV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "PLAIN_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Under TIV_PROGRAM_TESTS_ONLY only tests labelled "program" are built and run; the others
  # stay defined (later lines may still name their targets) but are left out of the build.
  if(TIV_PROGRAM_TESTS_ONLY AND NOT "program" IN_LIST T_LABELS)
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
  else()
    add_executable(${name} ${T_SOURCES})
  endif()
  # Under the sanitizers a test's own sources compile unoptimised: they are most of that build's
  # compile time and little of its run time, and they are checked all the same.
  if(TIV_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  if(T_PLAIN_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} tiv_testing GTest::gtest_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} tiv_test_main GTest::gtest GTest::gmock)
  endif()
  if(TIV_PROGRAM_TESTS_ONLY AND NOT "program" IN_LIST T_LABELS)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  tiv_test_environment(${name} "${CMAKE_CURRENT_BINARY_DIR}/${name}.device")
endfunction()

# tiv_build_paths(<target> <PRIVATE|PUBLIC|INTERFACE> NAME VALUE [NAME VALUE ...]): paths
# that the target's code reads at run time as NAME (a const char*, from tivbuildpath.h, which
# the target includes first): a test's data folder, a program or library built for it
# ($<TARGET_FILE:...>). No path is compiled in, so objects are alike in every clone and build
# folder and a compiler cache serves them all. One table for the whole build: a NAME has one
# value, whichever targets use it. Use it, not a -D define, for any path of the checkout or
# of the build.
function(tiv_build_paths target scope)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "tiv_build_paths(${target}): NAME VALUE pairs expected")
  endif()
  while(pairs)
    list(POP_FRONT pairs name value)
    if(NOT value MATCHES "^\\$<")
      cmake_path(ABSOLUTE_PATH value NORMALIZE)
    endif()
    get_property(known GLOBAL PROPERTY TIV_BUILD_PATH_${name} SET)
    if(known)
      get_property(old GLOBAL PROPERTY TIV_BUILD_PATH_${name})
      if(NOT old STREQUAL value)
        message(FATAL_ERROR "tiv_build_paths(${target}): ${name} is ${old} already, not ${value}")
      endif()
    else()
      set_property(GLOBAL PROPERTY TIV_BUILD_PATH_${name} "${value}")
      set_property(GLOBAL APPEND PROPERTY TIV_BUILD_PATH_NAMES ${name})
    endif()
    target_compile_definitions(${target} ${scope} "${name}=tiv_build_path(\"${name}\")")
  endwhile()
  target_link_libraries(${target} ${scope} tiv_buildpath)
  target_compile_options(${target} ${scope} "SHELL:-include tivbuildpath.h")
endfunction()

# Warns of a target that compiles in a path of the checkout or of the build: every object of
# it then differs from one clone or build folder to the next, and the compiler cache misses.
function(tiv_check_compiled_paths dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    foreach(property COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS)
      get_property(definitions TARGET ${target} PROPERTY ${property})
      foreach(definition ${definitions})
        string(FIND "${definition}" "${CMAKE_SOURCE_DIR}" in_source)
        string(FIND "${definition}" "${CMAKE_BINARY_DIR}" in_build)
        if(in_source GREATER -1 OR in_build GREATER -1 OR definition MATCHES "\\$<TARGET_FILE")
          message(WARNING "${target} compiles in a path (${definition}): hand it over with "
            "tiv_build_paths() (cmake/TivHelpers.cmake) so that the compiler cache serves other clones")
        endif()
      endforeach()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    tiv_check_compiled_paths("${subdir}")
  endforeach()
endfunction()

# Writes the table of tiv_build_paths() into the build folder, where tiv_build_path() finds
# it above the executable; called once, after every folder is added.
function(tiv_write_build_paths)
  tiv_check_compiled_paths("${CMAKE_SOURCE_DIR}")
  get_property(names GLOBAL PROPERTY TIV_BUILD_PATH_NAMES)
  set(lines "")
  foreach(name ${names})
    get_property(value GLOBAL PROPERTY TIV_BUILD_PATH_${name})
    string(APPEND lines "${name}=${value}\n")
  endforeach()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/tiv-build-paths.txt" CONTENT "${lines}")
endfunction()

# tiv_add_test_program(<test> <name> SOURCES ... DEFINE <macro> [LIBS ...]): a small program
# that a test runs as a child process (a host of a library, a probe), built with the test;
# the test finds it at the path in <macro> (see tiv_build_paths).
function(tiv_add_test_program test name)
  if(NOT TARGET ${test})
    return()
  endif()
  cmake_parse_arguments(P "" "DEFINE" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE tiv_platform ${P_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  tiv_build_paths(${test} PRIVATE ${P_DEFINE} "$<TARGET_FILE:${name}>")
  add_dependencies(${test} ${name})
endfunction()

# tiv_device_files(DEST <device folder> FILES ...): files the suite installs on the
# device, e.g. tiv_device_files(DEST flashdisk/program FILES data/FOO_MSG.lng). They are
# copied into the device seed at configure time (again whenever one changes).
function(tiv_device_files)
  cmake_parse_arguments(D "" "DEST" "FILES" ${ARGN})
  foreach(file ${D_FILES})
    if(NOT IS_ABSOLUTE "${file}")
      set(file "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    endif()
    get_filename_component(leaf "${file}" NAME)
    configure_file("${file}" "${TIV_DEVICE_SEED_DIR}/${D_DEST}/${leaf}" COPYONLY)
  endforeach()
endfunction()

# tiv_generated_device_files(<target> DEST <device folder> COMMAND <command ...> [DEPENDS ...]):
# device files that one of the project's tools makes at build time. The command runs with
# the folder (DEST under the device seed) as its last argument whenever a dependency
# changes; the target is part of ALL, so tests and console runs find the files.
function(tiv_generated_device_files target)
  cmake_parse_arguments(G "" "DEST" "COMMAND;DEPENDS" ${ARGN})
  set(out "${TIV_DEVICE_SEED_DIR}/${G_DEST}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out}"
    COMMAND ${G_COMMAND} "${out}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${G_DEPENDS}
    COMMENT "Generating device files in ${G_DEST}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${stamp}")
endfunction()

# tiv_shared_library(<name> SOURCES ... EXPORTS <version-script> [LIBS ...])
# A suite library loaded by its C exports only; everything else stays hidden.
function(tiv_shared_library name)
  cmake_parse_arguments(L "" "EXPORTS" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  target_link_libraries(${name} PRIVATE ${L_LIBS})
  if(L_EXPORTS)
    target_link_options(${name} PRIVATE "-Wl,--version-script=${L_EXPORTS}")
    set_target_properties(${name} PROPERTIES LINK_DEPENDS "${L_EXPORTS}")
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "lib")
endfunction()

# tiv_device_library(<target>): installs a shared library of the suite into the device
# seed's program folder after each build, where programs load it by file name.
function(tiv_device_library target)
  set(folder "${TIV_DEVICE_SEED_DIR}/flashdisk/program")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:${target}>" "${folder}/$<TARGET_FILE_NAME:${target}>"
    VERBATIM)
endfunction()

# tiv_add_program(<Name> LIB <static library>): the program's console executable,
# installed with the others in bin/ beside tivconsole.
function(tiv_add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS} tiv_shell)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
endfunction()

# Environment of every test: a fresh device root of its own, the device seed, Tokyo time, and
# no sound output (the media player plays to nothing).
function(tiv_test_environment test root)
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "TIV_DEVICE_ROOT=${root};TIV_DEVICE_SEED=${TIV_DEVICE_SEED_DIR};TZ=Asia/Tokyo;TIV_AUDIO_OUTPUT=null")
endfunction()

# tiv_add_script_test(<name> CHECK <script> [TIMEOUT <s>] [DEFINES -DX=... ...])
# A test that runs a check script with `cmake -P` on a device root of its own
# (DEVICE_ROOT, <name>.device in the current binary folder), with the device seed and Tokyo
# time, and no sound output. The script may include TranscriptCompare.cmake from TIV_CMAKE_DIR.
function(tiv_add_script_test name)
  cmake_parse_arguments(ARG "" "CHECK;TIMEOUT" "DEFINES" ${ARGN})
  if(NOT TIV_BUILD_TESTS)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 90)
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} ${ARG_DEFINES} -DDEVICE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/${name}.device
            -DTIV_CMAKE_DIR=${PROJECT_SOURCE_DIR}/cmake -P ${ARG_CHECK})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "TIV_DEVICE_SEED=${TIV_DEVICE_SEED_DIR};TZ=Asia/Tokyo;TIV_AUDIO_OUTPUT=null")
endfunction()

# tiv_add_fuzzer(<name> SOURCES ... [LIBS ...] [INCLUDES ...] CORPUS <folder or file> ...)
# One libFuzzer entry point (LLVMFuzzerTestOneInput) per parser of outside input. With
# TIV_BUILD_FUZZ (clang) it is a fuzzer in build/fuzz; in the test builds the same entry
# point replays its corpus once as a test. A missing corpus fails the configure.
function(tiv_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;INCLUDES;CORPUS" ${ARGN})
  if(NOT F_CORPUS)
    message(FATAL_ERROR "${name}: a fuzz target needs a CORPUS")
  endif()
  set(corpus)
  foreach(item ${F_CORPUS})
    if(NOT IS_ABSOLUTE "${item}")
      set(item "${CMAKE_CURRENT_SOURCE_DIR}/${item}")
    endif()
    if(NOT EXISTS "${item}")
      message(FATAL_ERROR "${name}: corpus ${item} is missing")
    endif()
    list(APPEND corpus "${item}")
  endforeach()
  if(TIV_BUILD_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
    string(REPLACE ";" "\n" lines "${corpus}")
    file(WRITE "${CMAKE_BINARY_DIR}/fuzz/${name}.corpus" "${lines}\n")
  elseif(TIV_BUILD_TESTS AND TIV_PROGRAM_TESTS_ONLY)
    # The corpus replays run in the other suite.
    add_executable(${name} EXCLUDE_FROM_ALL ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS} tiv_fuzz_replay)
  elseif(TIV_BUILD_TESTS)
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS} tiv_fuzz_replay)
    add_test(NAME ${name} COMMAND ${name} ${corpus})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
    tiv_test_environment(${name} "${CMAKE_CURRENT_BINARY_DIR}/${name}.device")
  else()
    return()
  endif()
  if(F_INCLUDES)
    target_include_directories(${name} PRIVATE ${F_INCLUDES})
  endif()
endfunction()

# tiv_add_benchmark(<name> SOURCES ... [LIBS ...]): a Google Benchmark executable in
# build/bench. The test builds run it once, at its smallest size, as a test.
function(tiv_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} tiv_bench)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  if(TIV_BUILD_TESTS)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS bench)
    tiv_test_environment(${name} "${CMAKE_CURRENT_BINARY_DIR}/${name}.device")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TIV_BENCH_SMOKE=1")
  endif()
endfunction()
