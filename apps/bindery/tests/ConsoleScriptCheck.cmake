# Runs Bindery under the console shell with a key script that converts the sample book,
# compares what it prints with the kept transcript, and checks the book it wrote: the book
# checker's verdict, and its files against the golden copy of the sample book.
# cmake -DPROGRAM=... -DKEYS=... -DEXPECTED=... -DPYTHON=... -DCHECKER=... -DDTDS=... -DGOLDEN=...
#       -DDEVICE_ROOT=... -P ConsoleScriptCheck.cmake
include("${TIV_CMAKE_DIR}/TranscriptCompare.cmake")
set(ENV{TIV_DEVICE_ROOT} "${DEVICE_ROOT}")
file(REMOVE_RECURSE "${DEVICE_ROOT}")
execute_process(COMMAND "${PROGRAM}" --script "${KEYS}"
  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Bindery ended with ${rc}:\n${actual}\n${errors}")
endif()
tiv_expect_transcript("${actual}" "${EXPECTED}")

set(book "${DEVICE_ROOT}/flashdisk/daisy/samplebook")
execute_process(COMMAND "${PYTHON}" "${CHECKER}" --dtds "${DTDS}" "${book}"
  OUTPUT_VARIABLE problems RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "The converted sample book:\n${problems}")
endif()
file(GLOB golden RELATIVE "${GOLDEN}" "${GOLDEN}/*")
foreach(name ${golden})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${GOLDEN}/${name}" "${book}/${name}"
    RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${book}/${name} differs from the golden copy")
  endif()
endforeach()
