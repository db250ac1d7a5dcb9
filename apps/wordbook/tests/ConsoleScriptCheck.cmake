# Runs Wordbook under the console shell with a key script, compares what it prints with the kept
# transcript, and checks that the registered book was written to epwingwordbook.ini.
# cmake -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... -P ConsoleScriptCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
file(REMOVE_RECURSE "${DEVICE_ROOT}")
execute_process(COMMAND "${PROGRAM}" --script "${KEYS}"
  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Wordbook ended with ${rc}:\n${actual}\n${errors}")
endif()
tiv_expect_transcript("${actual}" "${EXPECTED}")

file(READ "${DEVICE_ROOT}/flashdisk/program/epwingwordbook.ini" ini)
string(FIND "${ini}" "LIST_SIZE=1\nTITLE_0000=" listed)
string(FIND "${ini}" "PATH_0000=\\SD\\epwing\\eiwa" path)
string(FIND "${ini}" "BOOKNUM_0000=1\n" number)
string(FIND "${ini}" "SYLLABLE_VISIBLE=1\n" option)
if(listed EQUAL -1 OR path EQUAL -1 OR number EQUAL -1 OR option EQUAL -1)
  message(FATAL_ERROR "epwingwordbook.ini after the session:\n${ini}")
endif()
