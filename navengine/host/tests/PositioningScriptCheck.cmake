# Starts NavHost through the console executable with the positioning script on a fresh
# device root and checks that the positioning lines give the walk's positions snapped onto
# 中央通り with its name.
# cmake -DCONSOLE=... -DKEYS=... -DSEED=... -DDEVICE_ROOT=... -P PositioningScriptCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(NavHost "${SEED}")
expect("note: mm: on, result 0\n")
expect("note: start: sensor ONHAND, GPS type 2, result 0\n")
expect("note: near: result 0, ")
if(NOT printed MATCHES "note: near 1: 35\\.68986[5-7],139\\.69[0-9]+ azimuth 89 kind 4 one-way 0 中央通り\n")
  message(FATAL_ERROR "中央通り is not the first road near the walk in ${DEVICE_ROOT}.printed")
endif()

# The walk runs east along 中央通り at 35.689866 N: every snapped position lies on it, east
# of 駅前 (139.691679 E), and moves on.
string(REGEX MATCHALL "on road [0-9.]+,[0-9.]+ [^\n]*" snapped "${printed}")
list(LENGTH snapped count)
if(count LESS 3)
  message(FATAL_ERROR "${count} snapped positions in ${DEVICE_ROOT}.printed")
endif()
set(last 0)
foreach(line IN LISTS snapped)
  if(NOT line MATCHES "^on road 35\\.68986[5-7],139\\.69([0-9]+) 中央通り$")
    message(FATAL_ERROR "not on 中央通り: ${line}")
  endif()
  set(east "${CMAKE_MATCH_1}")
  if(east LESS 1678 OR east LESS last)
    message(FATAL_ERROR "not along the walk: ${line}")
  endif()
  set(last ${east})
endforeach()
