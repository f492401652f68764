# Starts the desktop program without any display: it must say so in its own words and exit with 101.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "${EXE}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT status EQUAL 101)
  message(FATAL_ERROR "exit status ${status}, expected 101; stderr: ${err}")
endif()
string(FIND "${err}" "启动维墨桌面端失败: " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "stderr does not start with the start-up failure text: ${err}")
endif()
