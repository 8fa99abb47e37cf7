# Cross-builds the 32-bit Windows program with Debian's mingw-w64 for i686
# (packages g++-mingw-w64-i686 and binutils-mingw-w64-i686):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake
#   cmake --build build-win
# The win32 thread model is preferred: the program starts no threads, and with it a
# static libstdc++ needs no winpthread DLL. The posix model is the fallback.
# No stack flag is needed for SSE2 code that Windows calls back (the window procedure)
# on a 4-byte aligned stack: this compiler realigns the stack where SSE2 needs it
# (-mstackrealign is its default for SSE-enabled mingw targets).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(_mingw_prefix i686-w64-mingw32)
find_program(_mingw_cxx NAMES ${_mingw_prefix}-g++-win32 ${_mingw_prefix}-g++-posix ${_mingw_prefix}-g++
             REQUIRED)
find_program(_mingw_cc NAMES ${_mingw_prefix}-gcc-win32 ${_mingw_prefix}-gcc-posix ${_mingw_prefix}-gcc)
find_program(_mingw_rc NAMES ${_mingw_prefix}-windres)
set(CMAKE_CXX_COMPILER ${_mingw_cxx})
if(_mingw_cc)
  set(CMAKE_C_COMPILER ${_mingw_cc})
endif()
if(_mingw_rc)
  set(CMAKE_RC_COMPILER ${_mingw_rc})
endif()

# Headers and libraries come from the mingw sysroot only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
