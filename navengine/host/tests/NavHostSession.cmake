# What a NavHost console check needs: a session of the script on a fresh device root, with
# what it printed kept beside the root, and a test that a text was printed.
# navhost_session(<var>) runs "${CONSOLE} NavHost --script ${KEYS}" with DEVICE_ROOT as the
# device and sets <var> to what it printed; a failed run stops the check.
function(navhost_session var)
  file(REMOVE_RECURSE "${DEVICE_ROOT}")
  file(MAKE_DIRECTORY "${DEVICE_ROOT}")
  set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
  execute_process(COMMAND "${CONSOLE}" NavHost --script "${KEYS}"
    OUTPUT_VARIABLE printed ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
  file(WRITE "${DEVICE_ROOT}.printed" "${printed}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "NavHost ended with ${rc}: ${errors}")
  endif()
  set(${var} "${printed}" PARENT_SCOPE)
endfunction()

# Stops the check unless the variable printed holds the text.
function(expect text)
  string(FIND "${printed}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${text}\" in ${DEVICE_ROOT}.printed")
  endif()
endfunction()
