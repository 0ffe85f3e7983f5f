# cmake [-DEMULATOR=...] -DPROGRAM=... -DARGS=a;b -DINPUT=file -DEXPECTED=file -DSTATUS=n -P expect_output.cmake
# EMULATOR, a command and its arguments, runs PROGRAM where the build is not native (Wine).
# Runs PROGRAM with ARGS and INPUT on its standard input; fails unless it
# exits with STATUS and its standard output is the content of EXPECTED.
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${ARGS} INPUT_FILE "${INPUT}" RESULT_VARIABLE status OUTPUT_VARIABLE out)
file(READ "${EXPECTED}" expected)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: exit status ${status}, expected ${STATUS}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: output\n${out}\nexpected\n${expected}")
endif()
