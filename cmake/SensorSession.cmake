# For the check scripts of console sessions with the sensors (cmake -P): the sensors' texts
# come in real time, so a check looks for texts, in order where it matters, rather than
# comparing a whole transcript.
#
# run_sensor_session(<program> <folder>): runs the program through the console executable
# (CONSOLE) with the script KEYS, in the folder given, on a fresh DEVICE_ROOT whose compass is
# calibrated for the simulated chip (it has no hard-iron offset); what it printed is left in
# `printed` and beside the device root.
# run_sensor_session_again(<program> <folder> <keys>): a further run on the same device root,
# with another script; `printed` then holds what this run printed.
# expect(<text>): fails the check when the text was not printed.
# expect_in_order(<text>...): fails the check unless each text was printed after the one before.
macro(run_sensor_session program folder)
  file(REMOVE_RECURSE "${DEVICE_ROOT}")
  file(REMOVE "${DEVICE_ROOT}.printed")
  file(MAKE_DIRECTORY "${DEVICE_ROOT}")
  file(WRITE "${DEVICE_ROOT}/flashdisk/program/MagSensor.ini" "[OFFSET]\nX=0\nY=0\nZ=0\n[LOG]\nMAKE_FLG=0\n")
  run_sensor_session_again(${program} "${folder}" "${KEYS}")
endmacro()

macro(run_sensor_session_again program folder keys)
  set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
  execute_process(COMMAND "${CONSOLE}" ${program} --script "${keys}" WORKING_DIRECTORY "${folder}"
    OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
  file(APPEND "${DEVICE_ROOT}.printed" "${printed}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} ended with ${rc}: ${errors}")
  endif()
endmacro()

function(expect text)
  string(FIND "${printed}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${text}\" in ${DEVICE_ROOT}.printed")
  endif()
endfunction()

function(expect_in_order)
  set(from 0)
  foreach(text IN LISTS ARGN)
    string(SUBSTRING "${printed}" ${from} -1 rest)
    string(FIND "${rest}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "missing \"${text}\" (in order) in ${DEVICE_ROOT}.printed")
    endif()
    string(LENGTH "${text}" length)
    math(EXPR from "${from} + ${at} + ${length}")
  endforeach()
endfunction()
