# Runs compass under the console shell with the sample sites and a key script, and compares
# what it prints from the near search on with the kept transcript. WKS_DLL.ini names the
# sites' services.
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... -P WebScriptCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
include("${TIV_CMAKE_DIR}/SampleSitesSession.cmake")
set(base "http://127.0.0.1:@HTTP@/compass")
tiv_run_with_sample_sites(actual compass flashdisk/program/WKS_DLL.ini
  "[WEB_SERVICE]\nLOCAL_SEARCH_BASE=${base}\nGENRE_CODE_BASE=${base}\nPLACES_BASE=${base}\nMAP_FEATURE_BASE=${base}\nAPP_ID=sample-app-id-for-the-console\nPLACES_KEY=sample-places-key-for-the-console\n")
# The sensors' start-up texts come in real time; the session is compared from the search on.
string(FIND "${actual}" "braille: 施設検索開始" at)
if(at EQUAL -1)
  message(FATAL_ERROR "The near search did not start:\n${actual}")
endif()
string(SUBSTRING "${actual}" ${at} -1 actual)
tiv_expect_transcript("${actual}" "${EXPECTED}")
# The id and the key were written back protected.
file(READ "${DEVICE_ROOT}/flashdisk/program/WKS_DLL.ini" settings)
if(settings MATCHES "sample-app-id|sample-places-key")
  message(FATAL_ERROR "The settings file holds the id or the key in the clear:\n${settings}")
endif()
