# The choice of the Bluetooth GPS receiver at the console: a first run pairs two receivers; the
# type of GPS is then set to Bluetooth in the settings file (the first close saved the type in
# use); the second run chooses the second receiver.
# cmake -DCONSOLE=... -DKEYS=... -DCHOICE_KEYS=... -DDEVICE_ROOT=... -DTIV_CMAKE_DIR=... -P DeviceChoiceCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(compass "${CMAKE_CURRENT_LIST_DIR}")
expect("bt: paired GPS-B at 00000000000b")

set(settings "${DEVICE_ROOT}/flashdisk/program/WKS_DLL.ini")
file(READ "${settings}" text)
string(REGEX REPLACE "GPS_TYPE=[-0-9]+" "GPS_TYPE=0" changed "${text}")
if(changed STREQUAL text)
  message(FATAL_ERROR "no GPS_TYPE in ${settings}")
endif()
file(WRITE "${settings}" "${changed}")

run_sensor_session_again(compass "${CMAKE_CURRENT_LIST_DIR}" "${CHOICE_KEYS}")
expect_in_order(
  "speech: Bluetooth選択\n"
  "speech: デバイスリスト GPS-A\n"
  "speech: GPS-B\n"
  "speech: 設定しました\n"
  "speech: センサ起動中\n"
  "speech: Bluetoothデバイスに接続できませんでした\n"
  "speech: 内蔵GPSを起動します\n"
  "speech: 終了\n")
file(READ "${settings}" text)
string(FIND "${text}" "BT_DEVNAME=GPS-B" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the receiver chosen was not saved in ${settings}")
endif()
