# cmake -DTOOL=<help_shot program> -DOUT=<file.png> -P run_shot.cmake
# Runs one screenshot headless; a failure leaves no picture and is reported,
# but never fails the build.
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{ASAN_OPTIONS} detect_leaks=0)
file(REMOVE ${OUT})
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
if(NOT result EQUAL 0 OR NOT EXISTS ${OUT})
  file(REMOVE ${OUT})
  message(STATUS "help: no screenshot ${OUT} (${result})")
endif()
