# Starts NavHost through the console executable with the route walk script on a fresh device
# root and checks that the route is found and that the guidance texts follow the played walk:
# the route taken up, then the corner at 駅前 passed.
# cmake -DCONSOLE=... -DKEYS=... -DTOP=... -DDEVICE_ROOT=... -P RouteWalkScriptCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(NavHost "${TOP}")

expect_in_order(
  "note: route: status 1 (route found)\n"
  "note: route guidance 2: 交差点,右折。"
  "note: start: sensor ONHAND, GPS type 2, result 0\n"
  "note: guide: ルートに乗りました。ルートガイダンスを開始します。次は右折。"
  "note: guide: 分岐を通過しました。南"
  "note: stop: result 0\n")
