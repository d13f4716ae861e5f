# Cross-compiles for 32-bit Windows with Debian's mingw-w64 i686 toolchain
# (package g++-mingw-w64-i686). Programs built for the target run under Wine
# when it is installed: ctest starts them through CMAKE_CROSSCOMPILING_EMULATOR.
# REGEXP_MINGW_THREADS picks the compilers of a thread model, win32 or posix
# (i686-w64-mingw32-g++-posix ...); empty, the unsuffixed ones, which Debian
# points at win32.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(REGEXP_MINGW_THREADS "" CACHE STRING "Thread model of the MinGW compilers: win32, posix, or empty for the default")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES REGEXP_MINGW_THREADS)
set(REGEXP_MINGW_TRIPLE i686-w64-mingw32)
set(regexp_mingw_suffix "")
if(REGEXP_MINGW_THREADS)
  set(regexp_mingw_suffix -${REGEXP_MINGW_THREADS})
endif()
set(CMAKE_C_COMPILER ${REGEXP_MINGW_TRIPLE}-gcc${regexp_mingw_suffix})
set(CMAKE_CXX_COMPILER ${REGEXP_MINGW_TRIPLE}-g++${regexp_mingw_suffix})
# Every x86 processor that runs a current Windows has SSE2: the text
# scans use it.
set(CMAKE_C_FLAGS_INIT -msse2)
set(CMAKE_CXX_FLAGS_INIT -msse2)
set(CMAKE_RC_COMPILER ${REGEXP_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${REGEXP_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${REGEXP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(REGEXP_WINE wine)
if(REGEXP_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${REGEXP_WINE})
endif()
