# cmake [-DEMULATOR=...] -DPROGRAM=... -DARGS=a;b -DLOG=file -DEXPECTED=file -DEXPECTED_LOG=file -P expect_run.cmake
# EMULATOR, a command and its arguments, runs PROGRAM where the build is not native (Wine).
# Runs PROGRAM with ARGS and --simulation-log LOG; fails unless it exits with
# 0, its standard output is the content of EXPECTED, and the request log, each
# line's time taken off, is the content of EXPECTED_LOG. An input read's bytes
# are left out: how many reports wait in a read depends on the machine's pace.
file(REMOVE "${LOG}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${ARGS} --simulation-log "${LOG}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: exit status ${status}, expected 0")
endif()
file(READ "${EXPECTED}" expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: output\n${out}\nexpected\n${expected}")
endif()
file(READ "${LOG}" log)
string(REGEX REPLACE "(^|\n)[0-9]+\\.[0-9]+ ms " "\\1" log "${log}")
string(REGEX REPLACE "ReadInput ok [^\n]*" "ReadInput ok" log "${log}")
file(READ "${EXPECTED_LOG}" expected_log)
if(NOT log STREQUAL expected_log)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: request log\n${log}\nexpected\n${expected_log}")
endif()
