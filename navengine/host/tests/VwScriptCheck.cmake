# Starts NavHost through the console executable with the virtual walk script on a fresh
# device root and checks that the walker, placed west of 駅前 and walking east on the real
# clock, moves along 中央通り and stops at the crossing, however many ticks the wait held.
# cmake -DCONSOLE=... -DKEYS=... -DDEVICE_ROOT=... -P VwScriptCheck.cmake
include("${TIV_CMAKE_DIR}/SensorSession.cmake")
run_sensor_session(NavHost "${CMAKE_CURRENT_LIST_DIR}")
expect("note: vw start: result 0\n")
expect("note: vw take: result 0\n")
expect("note: vw speed: 10000 mm/s\n")
expect("note: vw links: result 0, 4 roads\n")
expect("note: vw end: result 0\n")

# Each line east of the one before, on the street's latitude, the last at 駅前.
string(REGEX MATCHALL "note: vw: walking[^\n]*" lines "${printed}")
list(LENGTH lines count)
if(count LESS 3)
  message(FATAL_ERROR "${count} walking lines:\n${printed}")
endif()
set(previous 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "at 35\\.68986[56],(139\\.69[0-9]+), ")
    message(FATAL_ERROR "off the street: ${line}")
  endif()
  if(NOT CMAKE_MATCH_1 GREATER previous)
    message(FATAL_ERROR "not eastward: ${line}")
  endif()
  set(previous ${CMAKE_MATCH_1})
endforeach()
list(GET lines -1 last)
if(NOT last MATCHES "at 35\\.68986[56],139\\.6916[78][0-9], .*end of the road$")
  message(FATAL_ERROR "the walk did not end at the crossing: ${last}")
endif()
