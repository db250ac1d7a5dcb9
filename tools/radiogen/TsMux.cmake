# The radio generator's transport-stream muxer and HLS segmenter over ADTS frames: the sample
# stations' segments and the demultiplexer's test streams. Included from tools/CMakeLists.txt.
add_library(radiogen_ts STATIC ${CMAKE_CURRENT_LIST_DIR}/TsMuxer.cpp ${CMAKE_CURRENT_LIST_DIR}/HlsSegmenter.cpp)
target_include_directories(radiogen_ts PUBLIC ${CMAKE_CURRENT_LIST_DIR})

tiv_add_test(radiogen_ts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/HlsSegmenterTest.cpp
  LIBS radiogen_ts TIMEOUT 120)
if(TARGET radiogen_ts_test)
  find_program(TIV_FFMPEG ffmpeg REQUIRED)
  find_program(TIV_FFPROBE ffprobe REQUIRED)
  target_compile_definitions(radiogen_ts_test PRIVATE RADIOGEN_FFMPEG="${TIV_FFMPEG}" RADIOGEN_FFPROBE="${TIV_FFPROBE}")
endif()
