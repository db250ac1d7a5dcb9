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
  if(TIV_LENIENT_TESTS)
    # While several people write the tree at once, a test whose files are not
    # all there yet is left out instead of failing the whole configure.
    foreach(src ${T_SOURCES})
      if(NOT IS_ABSOLUTE "${src}")
        set(src "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
      endif()
      if(NOT EXISTS "${src}")
        message(WARNING "${name}: ${src} is missing; test left out")
        return()
      endif()
    endforeach()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_PLAIN_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} tiv_test_main GTest::gtest GTest::gmock)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "TIV_DEVICE_ROOT=${CMAKE_CURRENT_BINARY_DIR}/${name}.device;TIV_DEVICE_SEED=${TIV_DEVICE_SEED_DIR};TZ=Asia/Tokyo")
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

# tiv_add_program(<Name> LIB <static library>): the program's console executable,
# installed with the others in bin/ beside tivconsole.
function(tiv_add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS} tiv_shell)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
endfunction()
