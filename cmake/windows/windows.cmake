# The Windows build: what every target of it shares. Included from the top-level
# CMakeLists.txt when the target is Windows, before any target is defined.

enable_language(RC) # the version record, icon and manifest

# ctest runs the programs under Wine (the toolchain file's emulator) through a
# script that fails a program that crashed, whatever status it ended with.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR bash "${CMAKE_CURRENT_LIST_DIR}/wine_run.sh" ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()

# The POSIX file calls of the core and the view, on the C runtime (posix_files.h),
# with 64-bit file offsets; and files opened in binary mode, never text mode.
add_compile_definitions(_FILE_OFFSET_BITS=64)
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/posix_files.h")
add_library(posix_files STATIC "${CMAKE_CURRENT_LIST_DIR}/posix_files.cpp")
find_file(GLYPHANE_MINGW_BINMODE binmode.o PATHS "/usr/${CMAKE_CXX_COMPILER_TARGET}/lib"
          /usr/x86_64-w64-mingw32/lib NO_CMAKE_FIND_ROOT_PATH REQUIRED)
link_libraries(posix_files "${GLYPHANE_MINGW_BINMODE}")
