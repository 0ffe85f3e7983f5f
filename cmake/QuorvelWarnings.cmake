# Warnings for every target of the project; errors where QUORVEL_WERROR is on (CI).
add_library(quorvel_warnings INTERFACE)
target_compile_options(quorvel_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion>
  $<$<CXX_COMPILER_ID:MSVC>:/W4>)
if(QUORVEL_WERROR)
  target_compile_options(quorvel_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Werror>
    $<$<CXX_COMPILER_ID:MSVC>:/WX>)
endif()

if(QUORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# MinGW-w64's GCC 12 warns of overlaps and overflows in libstdc++'s own
# inlined string and vector copies at -O2 that cannot happen (GCC's false
# positives, as its bug reports list them); the warnings stay, as warnings.
if(QUORVEL_WINDOWS_CROSS)
  target_compile_options(quorvel_warnings INTERFACE -Wno-error=restrict -Wno-error=stringop-overflow
                                                    -Wno-error=array-bounds)
endif()
