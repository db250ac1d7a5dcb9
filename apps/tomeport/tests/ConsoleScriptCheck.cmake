# Runs Tomeport under the console shell with the sample sites and a key script, compares
# what it prints with the kept transcript, and checks the DAISY book the session converted.
# bindery.ini's section SITES points at the sites.
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DPYTHON=... -DCHECKER=... -DDTDS=...
#       -DDEVICE_ROOT=... -P ConsoleScriptCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
include("${TIV_CMAKE_DIR}/SampleSitesSession.cmake")
tiv_run_with_sample_sites(actual Tomeport flashdisk/program/bindery.ini
  "[SETTING]\nUSER_ID=\nPASSWORD=\n[SITES]\nMEMBER_SITE=https://127.0.0.1:@HTTPS@/tomeport/member\nLIBRARY_SITE=https://127.0.0.1:@HTTPS@/tomeport/library\n")
tiv_expect_transcript("${actual}" "${EXPECTED}")

execute_process(COMMAND "${PYTHON}" "${CHECKER}" --dtds "${DTDS}" "${DEVICE_ROOT}/flashdisk/daisy/BOOK"
  OUTPUT_VARIABLE problems RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "The book the session converted:\n${problems}")
endif()
