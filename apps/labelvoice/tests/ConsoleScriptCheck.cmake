# Runs LabelVoice under the console shell with the sample sites and a key script, and compares
# what it prints with the kept transcript. LabelVoice.ini points at the sites.
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... -P ConsoleScriptCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
include("${TIV_CMAKE_DIR}/SampleSitesSession.cmake")
tiv_run_with_sample_sites(actual LabelVoice flashdisk/program/LabelVoice.ini
  "[SETTING]\nUSER_ID=\nPASSWORD=\n[SERVICE]\nAPP_ID=3c7f2a90b16e4d58a0c9e7f31b2d6a84\nSERVICE_BASE=https://127.0.0.1:@HTTPS@/labelvoice\nTRIAL_USER_ID=trial\nWEB_SEARCH_BASE=http://127.0.0.1:@HTTP@/labelvoice\n")
tiv_expect_transcript("${actual}" "${EXPECTED}")
