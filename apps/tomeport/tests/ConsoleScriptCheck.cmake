# Runs Tomeport under the console shell with the sample sites and a key script, and compares
# what it prints with the kept transcript. bindery.ini is written first, its section SITES
# pointing at the sites' HTTPS port (a free pair is looked for).
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... -P ConsoleScriptCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
foreach(attempt RANGE 1 8)
  file(REMOVE_RECURSE "${DEVICE_ROOT}")
  string(RANDOM LENGTH 4 ALPHABET 0123456789 n)
  math(EXPR https "20000 + (${n} % 20000) * 2")
  math(EXPR http "${https} + 1")
  file(WRITE "${DEVICE_ROOT}/flashdisk/program/bindery.ini"
    "[SETTING]\nUSER_ID=\nPASSWORD=\n[SITES]\nMEMBER_SITE=https://127.0.0.1:${https}/tomeport/member\n"
    "LIBRARY_SITE=https://127.0.0.1:${https}/tomeport/library\n")
  execute_process(
    COMMAND "${SITES}" --http-port ${http} --https-port ${https} -- "${PROGRAM}" --script "${KEYS}"
    OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT errors MATCHES "cannot both be served")
    break()
  endif()
endforeach()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Tomeport ended with ${rc}:\n${actual}\n${errors}")
endif()
tiv_expect_transcript("${actual}" "${EXPECTED}")
