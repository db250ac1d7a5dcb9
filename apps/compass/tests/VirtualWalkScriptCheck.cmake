# The virtual walk's key script at the console, in real time: the roads near 駅前, the walk
# north, the crossing chosen, the next crossing and the way back, the walk ended; a destination
# set by address and the route followed to it; the mode ended.
# cmake -DCONSOLE=... -DKEYS=... -DSEED=... -DDEVICE_ROOT=... -DTIV_CMAKE_DIR=... -P VirtualWalkScriptCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(compass "${SEED}")
expect_in_order(
  "speech: 仮想モード"
  "speech: 仮想散歩開始:付近の道路を検索中\n"
  "speech: 道路選択 現在地："
  "speech: 進行方向 北:駅前大通り:国道412号\n"
  "speech: 仮想散歩開始\n"
  "speech: 歩行速度変更：20.0 m/s\n"
  "speech: 北方向へ149m移動:Ｔ字路:"
  "speech: 右:東:けやき通り\n"
  "speech: 東方向へ199m移動:"
  "speech: Uターン\n"
  "speech: 仮想散歩終了\n"
  "speech: 目的地を中央１丁目２－２に設定しました\n"
  "speech: ルートモードを開始します\n"
  "speech: 仮想ルート案内開始\n"
  "speech: 目的地に到着しました\n"
  "speech: 仮想ルート案内終了\n"
  "speech: GPSモード"
  "speech: 終了\n")
