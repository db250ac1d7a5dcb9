# The braille map while the sample walk plays, at the console: the map opened, its roads shown,
# the walker's cell read twice, a move and a zoom, the scale chosen from the map's menu, closed.
# cmake -DCONSOLE=... -DKEYS=... -DSEED=... -DDEVICE_ROOT=... -DTIV_CMAKE_DIR=... -P MapScriptCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(compass "${SEED}")
expect_in_order(
  "speech: GPSデータの受信を開始しました\n"
  "speech: 点字マップ:施設のみ\n"
  "speech: 点字マップ:道路のみ\n"
  "speech: 現在地\n"
  "伸びる道 1/"
  "speech: 1マス20メートル"
  "speech: 地図の中心\n"
  "speech: 1マス20メートル"
  "speech: 閉じる\n"
  "speech: 終了\n")
