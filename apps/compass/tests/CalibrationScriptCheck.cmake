# The internal compass's calibration at the console, from the sensor settings screen back to
# the main screen with positioning started again.
# cmake -DCONSOLE=... -DKEYS=... -DDEVICE_ROOT=... -DTIV_CMAKE_DIR=... -P CalibrationScriptCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(compass "${CMAKE_CURRENT_LIST_DIR}")
expect_in_order(
  "speech: 内蔵コンパスを起動しました\n"
  "speech: GPSデバイス選択"
  "speech: 校正\n"
  "speech: 校正を開始します\n"
  "speech: 水平に設定しました\n"
  "speech: 磁気校正を行いますENTERを押した後、機器を水平にして時計回りに一周してください\n"
  "speech: 磁気校正中\n"
  "speech: 機器を裏返してください\n"
  "speech: 校正が完了しました\n"
  "speech: キャンセル\n"
  "speech: センサ起動中\n"
  "speech: 内蔵コンパスを起動しました\n"
  "speech: 終了\n")
