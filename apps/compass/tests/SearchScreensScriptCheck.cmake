# The search and landmark screens at the console over two runs on one device root: a near
# search in the virtual mode, a spot registered as a landmark under an edited name, set as the
# destination from the landmark list and the route searched; after the restart the landmark is
# listed still, and a city is chosen. The virtual walker stands still and no receiver plays, so
# all that is printed is kept as a transcript.
# cmake -DCONSOLE=... -DKEYS=... -DAGAIN_KEYS=... -DSEED=... -DEXPECTED=... -DDEVICE_ROOT=...
#       -DTIV_CMAKE_DIR=... -P SearchScreensScriptCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
run_sensor_session(compass "${SEED}")
set(first "${printed}")
run_sensor_session_again(compass "${SEED}" "${AGAIN_KEYS}")
tiv_expect_transcript("${first}${printed}" "${EXPECTED}")
