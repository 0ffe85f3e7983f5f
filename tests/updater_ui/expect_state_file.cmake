# cmake -DPROGRAM=... -DSTATE=... -DDUMP=... -P expect_state_file.cmake
# Runs the window program on the default simulated device with a state file
# and fails unless it wrote the state (the device's mode and serial) at exit.
file(REMOVE "${STATE}")
execute_process(COMMAND "${PROGRAM}" --simulate --simulation-state "${STATE}" --dump-state "${DUMP}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM}: exit status ${status}")
endif()
file(READ "${STATE}" text)
if(NOT text MATCHES "\"mode\": \"application\"" OR NOT text MATCHES "\"serial\": \"SIM001\"")
  message(FATAL_ERROR "${STATE} does not hold the device's state:\n${text}")
endif()
