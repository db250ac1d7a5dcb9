# Runs Transit under the console shell with the sample sites and a key script, and compares
# what it prints with the kept transcript.
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... -P ConsoleScriptCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
file(REMOVE_RECURSE "${DEVICE_ROOT}")
set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
execute_process(
  COMMAND "${SITES}" --http-port 0 --https-port 0
          --url-setting "Software\\Local AppWizard-Generated Applications\\Transit\\Settings" StartPage /transit/
          -- "${PROGRAM}" --script "${KEYS}"
  OUTPUT_VARIABLE actual RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Transit ended with ${rc}:\n${actual}")
endif()
tiv_expect_transcript("${actual}" "${EXPECTED}")
