# cmake -DGAME=path/to/kavrolin -DOUT=folder -P screenshots.cmake
# The metainfo's screenshots, made by the game itself: headless runs with a fixed seed that tap their way
# from the main menu to a screen and save its frame. Taps are in design coordinates (1366 x 768, y up).
cmake_minimum_required(VERSION 3.25)
cmake_minimum_required(VERSION 3.25)
if(NOT GAME OR NOT OUT)
  message(FATAL_ERROR "Say -DGAME=<kavrolin executable> -DOUT=<folder>")
endif()
file(MAKE_DIRECTORY ${OUT}/data)
# name | taps | the second the frame is saved
set(_shots
  "menu|# no taps|12"
  "play-select|13 tap 809 324|16"
  "sorting|13 tap 809 324\n17 tap 297 384|23"
  "memory|13 tap 809 324\n17 tap 550 384|23")
foreach(_shot IN LISTS _shots)
  string(REPLACE "|" ";" _parts "${_shot}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _taps)
  list(GET _parts 2 _at)
  string(REPLACE "\\n" "\n" _taps "${_taps}")
  file(WRITE ${OUT}/${_name}.play "${_taps}\n")
  math(EXPR _end "${_at} + 1")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${OUT}/data --unset=KAVROLIN_CONTENT_SERVER
      --unset=KAVROLIN_PROMO_SERVER
      ${GAME} --headless --seed 20261223 --play ${OUT}/${_name}.play --screenshot-at ${_at}:${OUT}/${_name}.png
      --quit-after ${_end}
    RESULT_VARIABLE _status OUTPUT_QUIET ERROR_VARIABLE _log)
  if(NOT _status EQUAL 0 OR NOT EXISTS ${OUT}/${_name}.png)
    message(FATAL_ERROR "The ${_name} screenshot failed (${_status}):\n${_log}")
  endif()
  message(STATUS "Screenshot ${OUT}/${_name}.png")
endforeach()
