# Starts the window program on the default simulated device with a request
# log, lets it dump its state and exit, and checks that the log file holds the
# settings read and the closing of the device, a request a line.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          ${PROGRAM} --simulate --simulation-log ${LOG} --dump-state ${DUMP}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${status}")
endif()
file(READ ${LOG} log)
foreach(expected
    "sim:0 Open ok\n"
    "sim:0 SendFeature ok 00 0A 04 \\+62 zero bytes\n"
    "sim:0 GetFeature ok 00 01 00 40 7D 01 "
    "sim:0 Close ok\n")
  if(NOT log MATCHES "${expected}")
    message(FATAL_ERROR "no line matching '${expected}' in the log:\n${log}")
  endif()
endforeach()
