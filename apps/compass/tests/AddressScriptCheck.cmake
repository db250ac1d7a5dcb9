# The address entry while the sample walk plays, at the console: an address of the sample town
# typed and searched, set as the destination, and the route searched from the walker.
# cmake -DCONSOLE=... -DKEYS=... -DSEED=... -DDEVICE_ROOT=... -DTIV_CMAKE_DIR=... -P AddressScriptCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(compass "${SEED}")
expect_in_order(
  "speech: GPSデータの受信を開始しました\n"
  "speech: 住所入力 \n"
  "speech: 検索中\n"
  "speech: 住所検索結果 中央１丁目２－２\n"
  "speech: 目的地を中央１丁目２－２に設定しました\n"
  "speech: 閉じる\n"
  "speech: ルート検索完了\n"
  "speech: ルートモードを開始します\n"
  "speech: 終了\n")
