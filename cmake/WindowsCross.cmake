# What the Windows cross build (cmake/MinGWToolchain.cmake) takes from the
# Linux machine that builds it, since Debian has no MinGW builds of them:
#   - the header-only CLI11 and nlohmann-json, through a folder of links to
#     their headers alone (never the whole of /usr/include, whose C library
#     headers are Linux's);
#   - hidapi's Windows backend, built here from the source that
#     tools/fetch-hidapi put in QUORVEL_HIDAPI_SOURCE_DIR (./setup.sh --with-windows);
#   - GoogleTest and GoogleMock from their Debian source package (libgtest-dev);
#   - Wine as the emulator that runs the programs at build time (the demo
#     image) and the tests, in a prefix of its own in the build folder,
#     with no display.

set(QUORVEL_HIDAPI_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build-deps/hidapi" CACHE PATH
    "hidapi's source tree, as tools/fetch-hidapi unpacks it")
if(NOT EXISTS "${QUORVEL_HIDAPI_SOURCE_DIR}/windows/hid.c")
  message(FATAL_ERROR "No hidapi source in ${QUORVEL_HIDAPI_SOURCE_DIR}: run ./setup.sh --with-windows")
endif()

set(headers ${PROJECT_BINARY_DIR}/linked-headers)
foreach(folder CLI nlohmann)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run ./setup.sh")
  endif()
  file(MAKE_DIRECTORY ${headers})
  file(CREATE_LINK /usr/include/${folder} ${headers}/${folder} SYMBOLIC)
endforeach()
add_library(quorvel_header_only INTERFACE)
target_include_directories(quorvel_header_only SYSTEM INTERFACE ${headers})
add_library(nlohmann_json::nlohmann_json ALIAS quorvel_header_only)
add_library(CLI11::CLI11 ALIAS quorvel_header_only)

enable_language(C)
set(BUILD_SHARED_LIBS OFF)
add_subdirectory(${QUORVEL_HIDAPI_SOURCE_DIR} ${PROJECT_BINARY_DIR}/hidapi EXCLUDE_FROM_ALL)
add_library(quorvel_hidapi_library ALIAS hidapi_winapi)

find_program(QUORVEL_WINE wine REQUIRED)
find_program(QUORVEL_ENV env REQUIRED)
set(QUORVEL_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
# env(1) execs Wine, so that a signal to the test's child reaches Wine, which
# hands SIGINT to the program as Ctrl+C. mscoree and mshtml off: no question
# about installing Mono or Gecko into the prefix. A UTF-8 locale, so that
# Wine reads the arguments and the files' names as UTF-8 whatever the
# machine's locale.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${QUORVEL_ENV} -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 WINEPREFIX=${QUORVEL_WINE_PREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= ${QUORVEL_WINE})
