# Runs Airtuner under the console shell with the sample sites and the Bluetooth key script from
# the top of the source tree, and checks the receiver's texts in their order.
# cmake -DSITES=... -DPROGRAM=... -DKEYS=... -DWORKDIR=... -DDEVICE_ROOT=... -P BluetoothScriptCheck.cmake
include("${TIV_CMAKE_DIR}/SampleSitesSession.cmake")
tiv_run_with_sample_sites(printed Airtuner flashdisk/program/airtuner.ini
  "[SERVICE]\nAPI_BASE=https://127.0.0.1:@HTTPS@/airtuner\nSTATIC_BASE=http://127.0.0.1:@HTTP@/airtuner\nLOG_BASE=http://127.0.0.1:@HTTP@/airtuner/log\nAPP_NAME=xKovalin\nKEY_FILE=\\flashdisk\\program\\k20120323_110128_aKovalin.jpg\n")
set(rest "${printed}")
foreach(line
    "note: gps: playing tokyo_walk.nmea into COM6"
    "speech: Bluetoothデバイスに接続中"
    "speech: Bluetooth GPS に接続しました"
    "speech: GPSデータの受信を開始しました"
    "speech: BLUETOOTHとの通信が切断しました")
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    file(WRITE "${DEVICE_ROOT}.printed" "${printed}\n")
    message(FATAL_ERROR "\"${line}\" missing or out of order in what the console printed:\n${printed}")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
string(REGEX MATCHALL "speech: BLUETOOTHとの通信が切断しました" lost "${printed}")
list(LENGTH lost count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the loss was said ${count} times:\n${printed}")
endif()
