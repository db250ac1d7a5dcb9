# Runs Airtuner under the console shell with the sample sites and a key script, and compares
# what it prints with the kept transcript. airtuner.ini points at the sites.
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... -P ConsoleScriptCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
include("${TIV_CMAKE_DIR}/SampleSitesSession.cmake")
tiv_run_with_sample_sites(actual Airtuner flashdisk/program/airtuner.ini
  "[SERVICE]\nAPI_BASE=https://127.0.0.1:@HTTPS@/airtuner\nSTATIC_BASE=http://127.0.0.1:@HTTP@/airtuner\nLOG_BASE=http://127.0.0.1:@HTTP@/airtuner/log\nAPP_NAME=xKovalin\nKEY_FILE=\\flashdisk\\program\\k20120323_110128_aKovalin.jpg\n")
# The year list names the current year: left out of the comparison.
file(READ "${EXPECTED}" kept)
string(REGEX REPLACE "年 [0-9][0-9][0-9][0-9]" "年 YYYY" kept "${kept}")
string(REGEX REPLACE "年 [0-9][0-9][0-9][0-9]" "年 YYYY" actual "${actual}")
file(WRITE "${DEVICE_ROOT}.expected" "${kept}")
tiv_expect_transcript("${actual}" "${DEVICE_ROOT}.expected")
