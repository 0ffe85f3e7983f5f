# cmake [-DEMULATOR=...] -DPROGRAM=... -DARGS=a;b -DSTATUS=n -P expect_exit.cmake
# EMULATOR, a command and its arguments, runs PROGRAM where the build is not native (Wine).
# Runs PROGRAM with ARGS and fails unless it exits with STATUS.
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${ARGS} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: exit status ${status}, expected ${STATUS}")
endif()
