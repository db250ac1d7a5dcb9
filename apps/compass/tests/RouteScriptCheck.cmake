# The sample walk at the console: positioning started again with the receiver playing, then the
# road report, the next crossing, the GPS quality, the GPS information screen, the receiver
# lost (no satellites, not moving) and the exit key.
# cmake -DCONSOLE=... -DKEYS=... -DSEED=... -DDEVICE_ROOT=... -DTIV_CMAKE_DIR=... -P RouteScriptCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(compass "${SEED}")
expect_in_order(
  "speech: 接続します\n"
  "speech: センサ起動中\n"
  "speech: GPSデータの受信を開始しました\n"
  "speech: 中央通り\n"
  "speech: 次の交差点(公園前)は東方向へ"
  "speech: 捕捉衛星数"
  "speech: 緯度: 35.6898"
  "speech: 経度: 139.69"
  "speech: 閉じる\n"
  "speech: 内蔵GPSとの通信が切断しました\n"
  "speech: 捕捉衛星数0\n"
  "停止中\n"
  "speech: 終了\n")
