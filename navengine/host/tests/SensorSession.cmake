# For the check scripts of NavHost's sensor sessions (cmake -P): runs NavHost through the
# console executable (CONSOLE) with the script KEYS on a fresh DEVICE_ROOT whose compass is
# calibrated for the simulated chip (it has no hard-iron offset), in the folder given; what
# it printed is left in `printed` and beside the device root. expect(text) fails the check
# when the text was not printed.
macro(run_sensor_session folder)
  file(REMOVE_RECURSE "${DEVICE_ROOT}")
  file(MAKE_DIRECTORY "${DEVICE_ROOT}")
  set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
  file(WRITE "${DEVICE_ROOT}/flashdisk/program/MagSensor.ini" "[OFFSET]\nX=0\nY=0\nZ=0\n[LOG]\nMAKE_FLG=0\n")
  execute_process(COMMAND "${CONSOLE}" NavHost --script "${KEYS}" WORKING_DIRECTORY "${folder}"
    OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
  file(WRITE "${DEVICE_ROOT}.printed" "${printed}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "NavHost ended with ${rc}: ${errors}")
  endif()
endmacro()

function(expect text)
  string(FIND "${printed}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${text}\" in ${DEVICE_ROOT}.printed")
  endif()
endfunction()
