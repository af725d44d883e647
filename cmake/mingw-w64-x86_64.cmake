# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads
# flavour, which has std::thread and std::mutex). GLYPHANE_WINDOWS_PREFIX lists
# the folders the Windows builds of Qt, FreeType, HarfBuzz, ICU and fontconfig
# are installed in (scripts/windows/build-deps.sh prints the list).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-ranlib CACHE FILEPATH "")

if(NOT GLYPHANE_WINDOWS_PREFIX AND DEFINED ENV{GLYPHANE_WINDOWS_PREFIX})
  set(GLYPHANE_WINDOWS_PREFIX "$ENV{GLYPHANE_WINDOWS_PREFIX}")
endif()
# try_compile projects read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLYPHANE_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
# pkg-config sees only the Windows libraries, never the host's.
set(pkg_config_dirs "")
foreach(prefix IN LISTS GLYPHANE_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
  list(APPEND CMAKE_PREFIX_PATH "${prefix}")
  list(APPEND pkg_config_dirs "${prefix}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" pkg_config_dirs "${pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under Wine (ctest, and Qt's own configure checks never
# run what they build).
find_program(GLYPHANE_WINE NAMES wine64 wine)
if(GLYPHANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${GLYPHANE_WINE}")
endif()
