# The build of the Debian package (the deb preset): the layout a package
# needs, and the flags a Debian package is built with (dpkg-buildflags, every
# hardening feature on) added to the project's own.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "QUORVEL_DEB_PACKAGE needs CMAKE_INSTALL_PREFIX=/usr (cmake --preset deb)")
endif()
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(QUORVEL_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(quorvel_deb_flag out name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${QUORVEL_DPKG_BUILDFLAGS} --get ${name}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
quorvel_deb_flag(quorvel_deb_cppflags CPPFLAGS)
quorvel_deb_flag(quorvel_deb_cxxflags CXXFLAGS)
quorvel_deb_flag(quorvel_deb_ldflags LDFLAGS)
string(APPEND CMAKE_CXX_FLAGS " ${quorvel_deb_cppflags} ${quorvel_deb_cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${quorvel_deb_ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${quorvel_deb_ldflags}")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${quorvel_deb_ldflags}")
