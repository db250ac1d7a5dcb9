# For the check scripts of console sessions against the sample sites (cmake -P), with SITES,
# PROGRAM, KEYS and DEVICE_ROOT defined.
# tiv_run_with_sample_sites(<out-var> <name> <settings file> <settings text>): writes the
# program's settings file (a path under the device root) with @HTTPS@ and @HTTP@ in its text
# replaced by the sites' ports, then runs the program's key script with the sites beside it
# (a free pair of ports is looked for). What the program printed goes to <out-var>; an exit
# status other than 0 fails the script. With WORKDIR defined, the session runs there (a script
# that names files of the source tree).
function(tiv_run_with_sample_sites out name settingsFile settingsText)
  set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
  foreach(attempt RANGE 1 8)
    file(REMOVE_RECURSE "${DEVICE_ROOT}")
    string(RANDOM LENGTH 4 ALPHABET 0123456789 n)
    math(EXPR https "20000 + (${n} % 20000) * 2")
    math(EXPR http "${https} + 1")
    string(REPLACE "@HTTPS@" "${https}" text "${settingsText}")
    string(REPLACE "@HTTP@" "${http}" text "${text}")
    file(WRITE "${DEVICE_ROOT}/${settingsFile}" "${text}")
    set(where)
    if(DEFINED WORKDIR)
      set(where WORKING_DIRECTORY "${WORKDIR}")
    endif()
    execute_process(
      COMMAND "${SITES}" --http-port ${http} --https-port ${https} -- "${PROGRAM}" --script "${KEYS}"
      ${where} OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
    if(NOT errors MATCHES "cannot both be served")
      break()
    endif()
  endforeach()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} ended with ${rc}:\n${actual}\n${errors}")
  endif()
  set(${out} "${actual}" PARENT_SCOPE)
endfunction()
