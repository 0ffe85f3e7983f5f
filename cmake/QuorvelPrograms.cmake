# Programs register themselves here; the package, the manual pages, the
# desktop files and the AppStream metadata pick them up from the register.
#
#   quorvel_install_program(<target> [WINDOW] [SUBCOMMANDS]
#                           [DESKTOP_ENTRY file.desktop] [ICON file.svg]
#                           [MAN_INCLUDE file.h2m.in])
#
# installs <target> into the bin directory and, on Linux:
#   - a manual page, section 1, made at build time by help2man from
#     `<target> --help`, with the hand-written sections of MAN_INCLUDE
#     (default packaging/man/<target>.h2m.in, configured with @ONLY: it may
#     use @QUORVEL_UDEV_RULES_DIR@ and @CMAKE_INSTALL_FULL_DOCDIR@), and a SEE
#     ALSO section naming every other registered program; installed gzipped;
#   - SUBCOMMANDS: the page gains a COMMANDS section with `<target> CMD --help`
#     of every subcommand that `<target> --help` lists;
#   - WINDOW: the desktop entry (default packaging/desktop/<target>.desktop),
#     installed as <target>.desktop, and the icon (default
#     packaging/icons/<target>.svg) into the hicolor theme as the scalable SVG
#     and as 48 and 256 px PNGs rendered at build time; the program becomes a
#     launchable of the AppStream metadata.
# Window programs run their --help under QT_QPA_PLATFORM=offscreen.

set(QUORVEL_ICON_SIZES 48 256)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(QUORVEL_DEB_PACKAGE)
    set(required REQUIRED)
  endif()
  find_program(QUORVEL_HELP2MAN help2man ${required})
  find_program(QUORVEL_RSVG_CONVERT rsvg-convert ${required})
  find_program(QUORVEL_GZIP gzip ${required})
  if(NOT QUORVEL_HELP2MAN OR NOT QUORVEL_GZIP)
    message(WARNING "help2man or gzip not found: no manual pages (./setup.sh installs them)")
  endif()
  if(NOT QUORVEL_RSVG_CONVERT)
    message(WARNING "rsvg-convert not found: the icons are installed as SVG only (./setup.sh installs it)")
  endif()
endif()

# In the Debian package, the installed file `path` (under the prefix) is
# stripped as Debian strips: no symbols, no .comment and .note sections.
function(quorvel_strip_installed path)
  if(QUORVEL_DEB_PACKAGE)
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                  --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${path}\"
                  COMMAND_ERROR_IS_FATAL ANY)")
  endif()
endfunction()

function(quorvel_install_program target)
  cmake_parse_arguments(ARG "WINDOW;SUBCOMMANDS" "DESKTOP_ENTRY;ICON;MAN_INCLUDE" "" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvel_install_program(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  quorvel_strip_installed(${CMAKE_INSTALL_BINDIR}/${target})
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()

  set(packaging ${PROJECT_SOURCE_DIR}/packaging)
  if(NOT ARG_MAN_INCLUDE)
    set(ARG_MAN_INCLUDE ${packaging}/man/${target}.h2m.in)
  endif()
  get_filename_component(ARG_MAN_INCLUDE "${ARG_MAN_INCLUDE}" ABSOLUTE)
  if(NOT EXISTS "${ARG_MAN_INCLUDE}")
    message(FATAL_ERROR "quorvel_install_program(${target}): no manual page sections at ${ARG_MAN_INCLUDE}")
  endif()
  set_property(GLOBAL APPEND PROPERTY QUORVEL_PROGRAMS ${target})
  set_property(GLOBAL PROPERTY QUORVEL_PROGRAM_${target}_MAN_INCLUDE "${ARG_MAN_INCLUDE}")
  set_property(GLOBAL PROPERTY QUORVEL_PROGRAM_${target}_SUBCOMMANDS ${ARG_SUBCOMMANDS})
  set_property(GLOBAL PROPERTY QUORVEL_PROGRAM_${target}_WINDOW ${ARG_WINDOW})

  if(NOT ARG_WINDOW)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY QUORVEL_WINDOW_PROGRAMS ${target})
  if(NOT ARG_DESKTOP_ENTRY)
    set(ARG_DESKTOP_ENTRY ${packaging}/desktop/${target}.desktop)
  endif()
  if(NOT ARG_ICON)
    set(ARG_ICON ${packaging}/icons/${target}.svg)
  endif()
  foreach(file ARG_DESKTOP_ENTRY ARG_ICON)
    get_filename_component(${file} "${${file}}" ABSOLUTE)
    if(NOT EXISTS "${${file}}")
      message(FATAL_ERROR "quorvel_install_program(${target} WINDOW): ${${file}} does not exist")
    endif()
  endforeach()

  install(FILES ${ARG_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${target}.desktop)
  set_property(GLOBAL APPEND PROPERTY QUORVEL_DESKTOP_ENTRIES "${ARG_DESKTOP_ENTRY}")
  set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${ARG_ICON} DESTINATION ${hicolor}/scalable/apps RENAME ${target}.svg)
  if(QUORVEL_RSVG_CONVERT)
    set(pngs "")
    foreach(size IN LISTS QUORVEL_ICON_SIZES)
      set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${target}.png)
      add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${QUORVEL_RSVG_CONVERT} --width=${size} --height=${size} --keep-aspect-ratio --output=${png}
                ${ARG_ICON}
        DEPENDS ${ARG_ICON}
        COMMENT "Rendering the ${size} px icon of ${target}"
        VERBATIM)
      install(FILES ${png} DESTINATION ${hicolor}/${size}x${size}/apps)
      list(APPEND pngs ${png})
    endforeach()
    add_custom_target(${target}_icons ALL DEPENDS ${pngs})
  endif()
endfunction()

# Runs at the end of the top-level CMakeLists.txt, once every program has
# registered: the manual pages (each names the others) and the AppStream file.
function(quorvel_finish_programs)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  get_property(programs GLOBAL PROPERTY QUORVEL_PROGRAMS)
  get_property(windows GLOBAL PROPERTY QUORVEL_WINDOW_PROGRAMS)
  set(man_dir ${PROJECT_BINARY_DIR}/man)

  # Not in the sanitizer build, where a leak report at exit would fail --help.
  if(QUORVEL_HELP2MAN AND QUORVEL_GZIP AND NOT QUORVEL_SANITIZE)
    get_property(epoch GLOBAL PROPERTY QUORVEL_RELEASE_EPOCH)
    set(pages "")
    foreach(target IN LISTS programs)
      get_property(include GLOBAL PROPERTY QUORVEL_PROGRAM_${target}_MAN_INCLUDE)
      get_property(subcommands GLOBAL PROPERTY QUORVEL_PROGRAM_${target}_SUBCOMMANDS)
      get_property(window GLOBAL PROPERTY QUORVEL_PROGRAM_${target}_WINDOW)
      configure_file(${include} ${man_dir}/${target}.h2m @ONLY)
      set(see_also "")
      foreach(other IN LISTS programs)
        if(NOT other STREQUAL target)
          string(APPEND see_also ".BR ${other} (1),\n")
        endif()
      endforeach()
      string(APPEND see_also ".BR udev (7)\n")
      file(WRITE ${man_dir}/${target}.see-also.h2m "[SEE ALSO]\n${see_also}")
      set(page ${man_dir}/${target}.1.gz)
      add_custom_command(
        OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND}
                -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target} -DVERSION=${PROJECT_VERSION}
                -DHELP2MAN=${QUORVEL_HELP2MAN} -DGZIP=${QUORVEL_GZIP} -DSUBCOMMANDS=${subcommands}
                -DWINDOW=${window} -DSOURCE_DATE_EPOCH=${epoch} -DINCLUDES=${man_dir}/${target}.h2m$<SEMICOLON>${man_dir}/${target}.see-also.h2m
                -DOUTPUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/Help2Man.cmake
        DEPENDS ${target} ${include} ${man_dir}/${target}.h2m ${man_dir}/${target}.see-also.h2m
                ${PROJECT_SOURCE_DIR}/cmake/Help2Man.cmake
        COMMENT "Writing the manual page of ${target}"
        VERBATIM)
      install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
      list(APPEND pages ${page})
    endforeach()
    add_custom_target(manual_pages ALL DEPENDS ${pages})
  endif()

  # AppStream: one component, the package, launched from each window program.
  set(QUORVEL_APPSTREAM_LAUNCHABLES "")
  foreach(target IN LISTS windows)
    string(APPEND QUORVEL_APPSTREAM_LAUNCHABLES "  <launchable type=\"desktop-id\">${target}.desktop</launchable>\n")
  endforeach()
  set(QUORVEL_APPSTREAM_BINARIES "")
  foreach(target IN LISTS programs)
    string(APPEND QUORVEL_APPSTREAM_BINARIES "    <binary>${target}</binary>\n")
  endforeach()
  # The device in application and bootloader mode, as the kernel's modalias
  # spells it, so that software centres can offer the package for it.
  set(QUORVEL_APPSTREAM_MODALIASES "")
  foreach(pair "${DeviceVendorId};${DeviceProductId}" "${QUORVEL_BOOTLOADER_VID};${BootloaderProductId}")
    list(GET pair 0 vid)
    list(GET pair 1 pid)
    quorvel_udev_hex(vid "${vid}")
    quorvel_udev_hex(pid "${pid}")
    string(TOUPPER "${vid}" vid)
    string(TOUPPER "${pid}" pid)
    set(modalias "usb:v${vid}p${pid}d*")
    string(APPEND QUORVEL_APPSTREAM_MODALIASES "    <modalias>${modalias}</modalias>\n")
  endforeach()
  get_property(QUORVEL_RELEASE_DATE GLOBAL PROPERTY QUORVEL_RELEASE_DATE)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/metainfo/${QUORVEL_APPSTREAM_ID}.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/metainfo/${QUORVEL_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/metainfo/${QUORVEL_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

endfunction()

set(QUORVEL_APPSTREAM_ID "org.quorvel.quorvel")
# Included from the top-level CMakeLists.txt: runs at its end.
cmake_language(DEFER CALL quorvel_finish_programs)
