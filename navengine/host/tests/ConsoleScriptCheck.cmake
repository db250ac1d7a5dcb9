# Starts NavHost through the console executable with a script on a fresh device root and
# compares all it prints with the kept transcript.
# cmake -DCONSOLE=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... -P ConsoleScriptCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
file(REMOVE_RECURSE "${DEVICE_ROOT}")
file(MAKE_DIRECTORY "${DEVICE_ROOT}")
set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
execute_process(COMMAND "${CONSOLE}" NavHost --script "${KEYS}"
  OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "NavHost ended with ${rc}: ${errors}")
endif()
tiv_expect_transcript("${printed}" "${EXPECTED}")
