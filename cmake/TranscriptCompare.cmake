# For the check scripts of console sessions (cmake -P).
# tiv_expect_transcript(<printed> <file>): fails the script when what a session printed
# differs from the transcript kept in the file, CRs and blank lines at either end aside. The
# printed text is left beside the device root, to be looked at or kept.
function(tiv_expect_transcript printed file)
  file(READ "${file}" kept)
  string(REPLACE "\r" "" kept "${kept}")
  string(STRIP "${kept}" kept)
  string(STRIP "${printed}" printed)
  if(NOT printed STREQUAL kept)
    file(WRITE "${DEVICE_ROOT}.printed" "${printed}\n")
    message(FATAL_ERROR "The console printed:\n${printed}\n\nThe transcript kept in ${file}:\n${kept}")
  endif()
endfunction()
