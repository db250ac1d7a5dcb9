# Starts compass through the console executable with the first keys' script on a fresh device
# root (the sample town) and checks that the keys pressed at once after the start are answered
# from the maps: the road at 駅前 and its crossings, never "no road" or "no crossing".
# cmake -DCONSOLE=... -DKEYS=... -DDEVICE_ROOT=... -DTIV_CMAKE_DIR=... -P FirstKeysCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(compass "${CMAKE_CURRENT_LIST_DIR}")
expect_in_order(
  "speech: 内蔵コンパスを起動しました\n"
  "speech: 地図を読み込み中\n"
  "speech: 中央通り\n"
  "交差点"
  "交差点"
  "speech: 終了\n")
foreach(wrong "道路名なし" "交差点が取得出来ませんでした")
  string(FIND "${printed}" "${wrong}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "\"${wrong}\" in ${DEVICE_ROOT}.printed")
  endif()
endforeach()
