# Runs Transit under the console shell with the sample sites and a key script, and compares
# what it prints with the kept transcript.
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... -P ConsoleScriptCheck.cmake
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
file(READ "${EXPECTED}" expected)
string(REPLACE "\r" "" expected "${expected}")
string(STRIP "${expected}" expected)
string(STRIP "${actual}" actual)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "The console printed:\n${actual}\n\nThe transcript kept:\n${expected}")
endif()
