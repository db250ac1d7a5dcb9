# Starts NavHost through the console executable with the route walk script on a fresh device
# root and checks that the route is found and that the guidance texts follow the played walk:
# the route taken up, then the corner at 駅前 passed.
# cmake -DCONSOLE=... -DKEYS=... -DTOP=... -DDEVICE_ROOT=... -P RouteWalkScriptCheck.cmake
file(REMOVE_RECURSE "${DEVICE_ROOT}")
file(MAKE_DIRECTORY "${DEVICE_ROOT}")
set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
# A compass calibrated for the simulated chip, which has no hard-iron offset.
file(WRITE "${DEVICE_ROOT}/flashdisk/program/MagSensor.ini" "[OFFSET]\nX=0\nY=0\nZ=0\n[LOG]\nMAKE_FLG=0\n")
execute_process(COMMAND "${CONSOLE}" NavHost --script "${KEYS}" WORKING_DIRECTORY "${TOP}"
  OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
file(WRITE "${DEVICE_ROOT}.printed" "${printed}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "NavHost ended with ${rc}: ${errors}")
endif()

# Each text must come after the one before.
set(from 0)
foreach(text
    "note: route: status 1\n"
    "note: route guidance 2: 交差点,右折。"
    "note: start: sensor ONHAND, GPS type 2, result 0\n"
    "note: guide: ルートに乗りました。ルートガイダンスを開始します。次は右折。"
    "note: guide: 分岐を通過しました。南"
    "note: stop: result 0\n")
  string(SUBSTRING "${printed}" ${from} -1 rest)
  string(FIND "${rest}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${text}\" (in order) in ${DEVICE_ROOT}.printed")
  endif()
  math(EXPR from "${from} + ${at}")
endforeach()
