# Runs FeedView under the console shell with the sample sites, follows a headline into
# Pagewalk and compares what both print with the kept transcript: the keys typed while
# Pagewalk runs reach it alone, and FeedView takes the keys again once it has ended.
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DDEVICE_ROOT=... -P HandOffCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
include("${TIV_CMAKE_DIR}/SampleSitesSession.cmake")
tiv_run_with_sample_sites(actual FeedView flashdisk/program/RSSList.dat
  "[RSS_LIST]\nLIST_SIZE=1\nTITLE_0=news\nURL_0=http://127.0.0.1:@HTTP@/feedview/news.xml\n")
tiv_expect_transcript("${actual}" "${EXPECTED}")
