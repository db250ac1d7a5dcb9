# Runs Pagewalk under the console shell with the sample sites and a key script, and compares
# what it prints with the kept transcript.
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... [-DSTART=PATH]
#       [-DSAVE_DIR=DEVICE_FOLDER] -P ConsoleScriptCheck.cmake
# START is the page opened first (/pagewalk/ by default); SAVE_DIR the download folder of a
# settings file written beforehand.
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
file(REMOVE_RECURSE "${DEVICE_ROOT}")
set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
if(NOT START)
  set(START /pagewalk/)
endif()
if(SAVE_DIR)
  file(WRITE "${DEVICE_ROOT}/flashdisk/program/Pagewalk.ini" "[SETTING]\nSAVE_DIR=${SAVE_DIR}\n")
endif()
execute_process(
  COMMAND "${SITES}" --http-port 0 --https-port 0 --shortcut /temp/samplesites.url --start ${START}
          -- "${PROGRAM}" --script "${KEYS}" /temp/samplesites.url
  OUTPUT_VARIABLE actual RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Pagewalk ended with ${rc}:\n${actual}")
endif()
tiv_expect_transcript("${actual}" "${EXPECTED}")
