# cmake -DPROGRAM=... -DFOLDER=dir -DINSTALLED=file -P expect_without_hidapi_module.cmake
# Copies PROGRAM alone into FOLDER, where it finds no hidapi module beside it,
# then puts a file there that is no module. Each time a command on the real
# bus must end with status 1 and say why, in text and in JSON; never crash.
# INSTALLED is the installed module the program would look for next: where it
# exists, the first case cannot be made and the test is skipped.
if(EXISTS "${INSTALLED}")
  message("skipped: ${INSTALLED} is installed")
  return()
endif()
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(COPY "${PROGRAM}" DESTINATION "${FOLDER}")
get_filename_component(name "${PROGRAM}" NAME)
set(program "${FOLDER}/${name}")

function(expect_failure why)
  set(message "the HID devices cannot be used: the hidapi module cannot be loaded: ${why}")
  execute_process(COMMAND "${program}" list RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT err STREQUAL "quorvel-cli: ${message}\n")
    message(FATAL_ERROR "list: exit status ${status}, output '${out}', error '${err}'; expected 1 and '${message}'")
  endif()
  execute_process(COMMAND "${program}" show --json RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_QUIET)
  set(expected "{\"ok\":false,\"error\":{\"kind\":\"device_failed\",\"message\":\"${message}\"}}\n")
  if(NOT status EQUAL 1 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "show --json: exit status ${status}, output '${out}'; expected 1 and '${expected}'")
  endif()
endfunction()

expect_failure("none of ${FOLDER}/quorvel-hidapi.so ${INSTALLED} exists")
file(WRITE "${FOLDER}/quorvel-hidapi.so" "")
expect_failure("${FOLDER}/quorvel-hidapi.so: file too short")
