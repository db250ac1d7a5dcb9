# Runs Skytuner under the console shell with the sample sites and a key script, and compares what
# it prints with the kept transcript. skytuner.ini's section SERVICE points at the sites. The
# console runs on the real clock: the year, the programme on air and the row a list opens on
# (the programme on air now) are written as "…", and "読み込み中" is left out (it is said only
# when the first tick comes before the station's first segments).
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... -P ConsoleScriptCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
include("${TIV_CMAKE_DIR}/SampleSitesSession.cmake")
set(service "[SERVICE]\nR2HLS=https://127.0.0.1:@HTTPS@/skytuner/live/r2.m3u8\n")
set(index 0)
foreach(key 010 040 130 230 270 340 380 400)
  string(APPEND service "R1HLS_${index}=https://127.0.0.1:@HTTPS@/skytuner/live/r1-${key}.m3u8\n")
  string(APPEND service "FMHLS_${index}=https://127.0.0.1:@HTTPS@/skytuner/live/fm-${key}.m3u8\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND service "GUIDE_BASE=http://127.0.0.1:@HTTP@/skytuner/guide\nWEB_BASE=http://127.0.0.1:@HTTP@/skytuner/web\n")
tiv_run_with_sample_sites(actual Skytuner flashdisk/program/skytuner.ini "${service}")
string(REGEX REPLACE "(braille|speech): 読み込み中\n" "" actual "${actual}")
string(REGEX REPLACE "(braille|speech): 年 [0-9]+" "\\1: 年 …" actual "${actual}")
string(REGEX REPLACE "(braille|speech): ([^\n:]*放送): [^\n]*" "\\1: \\2: …" actual "${actual}")
string(REGEX REPLACE "(speech: 番組表を取得中\n)braille: 第1放送 [^\n]*\nspeech: 第1放送 [^\n]*"
  "\\1braille: 第1放送 …\nspeech: 第1放送 …" actual "${actual}")
tiv_expect_transcript("${actual}" "${EXPECTED}")
