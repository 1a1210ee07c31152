# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64), the POSIX
# threads flavour (std::thread and std::mutex need it). The test programs run under Wine: CTest
# and gtest_discover_tests start them through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(velno_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${velno_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${velno_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${velno_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${velno_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime libraries: the programs start under Wine without copying MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(VELNO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VELNO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELNO_WINE})
endif()
