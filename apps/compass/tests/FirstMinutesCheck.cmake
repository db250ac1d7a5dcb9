# Starts compass through the console executable with the first minutes' key script on a fresh
# device root (the sample town) and checks what the newcomer hears, in order.
# cmake -DCONSOLE=... -DKEYS=... -DDEVICE_ROOT=... -DTIV_CMAKE_DIR=... -P FirstMinutesCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(compass "${CMAKE_CURRENT_LIST_DIR}")
expect_in_order(
  "speech: センサ起動中\n"
  "speech: 内蔵GPSの起動に失敗しました\n"
  "speech: 内蔵コンパスを起動しました\n"
  "speech: 東方向停止中\n"
  "speech: 中央通り\n"
  "speech: 駅前大通りと駅への通路の交差点駅前付近です\n"
  "speech: 地図と終了\n"
  "speech: 終了\n"
  "braille: 終了\n")
