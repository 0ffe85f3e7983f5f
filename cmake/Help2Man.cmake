# cmake -DPROGRAM=... -DNAME=... -DVERSION=... -DHELP2MAN=... -DGZIP=...
#       -DINCLUDES="a.h2m;b.h2m" [-DSUBCOMMANDS=ON] [-DWINDOW=ON] [-DSOURCE_DATE_EPOCH=s]
#       -DOUTPUT=page.1.gz -P Help2Man.cmake
# Writes the gzipped manual page of PROGRAM from its --help. The program runs
# from a PATH that holds its folder, so that its usage line names it plainly.
get_filename_component(dir "${PROGRAM}" DIRECTORY)
get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
set(ENV{PATH} "${dir}:$ENV{PATH}")
set(ENV{LC_ALL} C.UTF-8)
if(SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${SOURCE_DATE_EPOCH}")
endif()
if(WINDOW)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  # A runtime folder of its own, so that Qt does not warn about a missing one.
  set(runtime "${out_dir}/runtime-${NAME}")
  file(MAKE_DIRECTORY "${runtime}")
  file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(ENV{XDG_RUNTIME_DIR} "${runtime}")
endif()

set(include_args "")
foreach(include IN LISTS INCLUDES)
  list(APPEND include_args "--include=${include}")
endforeach()

if(SUBCOMMANDS)
  # Every command that `--help` lists under "Subcommands:" (up to the next
  # blank line), with its own --help.
  execute_process(COMMAND ${NAME} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "\n[Ss][Uu][Bb][Cc][Oo][Mm][Mm][Aa][Nn][Dd][Ss]:\n(.*)" list "${help}")
  string(REGEX REPLACE "\n\n.*" "" list "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "(^|\n)  [a-z][a-z0-9-]*" names "${list}")
  set(section "[COMMANDS]\n")
  foreach(entry IN LISTS names)
    string(STRIP "${entry}" command)
    execute_process(COMMAND ${NAME} ${command} --help OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    string(APPEND section ".SS ${command}\n.nf\n${text}.fi\n")
  endforeach()
  if(section STREQUAL "[COMMANDS]\n")
    message(FATAL_ERROR "${NAME} --help lists no subcommands")
  endif()
  file(WRITE "${out_dir}/${NAME}.commands.h2m" "${section}")
  list(APPEND include_args "--include=${out_dir}/${NAME}.commands.h2m")
endif()

string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --version-string=${VERSION} ${include_args} --output=${page} ${NAME}
  COMMAND_ERROR_IS_FATAL ANY)
file(READ "${page}" text)
if(NOT text MATCHES "\\.SH OPTIONS" AND NOT text MATCHES "\\.TP")
  message(FATAL_ERROR "${NAME}: help2man found no options in --help")
endif()
execute_process(COMMAND ${GZIP} -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
