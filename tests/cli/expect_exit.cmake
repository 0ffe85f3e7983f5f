# cmake -DPROGRAM=... -DARGS=a;b -DSTATUS=n -P expect_exit.cmake
# Runs PROGRAM with ARGS and fails unless it exits with STATUS.
execute_process(COMMAND "${PROGRAM}" ${ARGS} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: exit status ${status}, expected ${STATUS}")
endif()
